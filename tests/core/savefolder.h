#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A test of saves in a folder of its own, made anew for each test function (init()),
// with what the tests read and write there.
class SaveFolderTest : public QObject
{
protected:
    void makeFolder()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QByteArray bytesOf(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    // Every entry of the folder, hidden ones too.
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A failed save left data.csv (and its second name other.csv) with their old
    // content, and nothing else beside them.
    void expectOldFileKept(bool twoNames, const QStringList &before) const
    {
        QCOMPARE(bytesOf("data.csv"), QByteArray("old content\n"));
        if (twoNames)
            QCOMPARE(bytesOf("other.csv"), QByteArray("old content\n"));
        QCOMPARE(entries(), before);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};
