#pragma once

#include <QIODevice>

// A device that takes every byte written and only counts them: the writers' own
// cost, without a disk.
class CountingDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override { return length; }
};
