#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace excel {

// The OLE2 compound file that holds a binary workbook, through libgsf.
class OleFile
{
public:
    // The stream with the first of the names present (compared without regard to
    // letter case), read whole; false with a message when the file is no compound
    // file, holds none of the streams, or the stream is larger than maxSize.
    static bool readStream(const QString &path, const QStringList &names, qint64 maxSize, QByteArray *data,
                           QString *error);
    // True when the file is a compound file holding a stream of that name.
    static bool hasStream(const QString &path, const QString &name);
    // A compound file holding the streams, in order, made in memory.
    static bool buildCompoundFile(const QList<QPair<QString, QByteArray>> &streams, QByteArray *file,
                                  QString *error);
    // A new compound file at path holding the streams; false with a message when it
    // cannot be written.
    static bool writeStreams(const QString &path, const QList<QPair<QString, QByteArray>> &streams,
                             QString *error);
};

}
