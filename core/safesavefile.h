#pragma once

#include <QFile>

#include <memory>

// A file written whole or not at all. What is written goes into a temporary file
// beside the target, which takes the target's place only at commit(); a failure, a
// cancel or a crash before it leaves the target as it was, and no temporary file
// behind (where the file system allows an unnamed one).
//
// The target is the file the system resolves the path to (see resolvedFilePath):
// a link keeps being a link, and the file it leads to is written. The temporary
// file's name fits however long the target's name is. A file with several names
// (hard links) keeps them all: the complete temporary file is copied into it in
// place, once room for all of it is reserved, so that each name shows the new
// content.
//
// A large file is on its way to the disk while it is still being written, and the
// file it replaces is freed after the save, on another thread, so that commit()
// waits for little.
//
// Open it WriteOnly; errorString() says why open(), a write or commit() failed, in
// the system's words.
class SafeSaveFile : public QFile
{
    Q_OBJECT
public:
    explicit SafeSaveFile(const QString &path, QObject *parent = nullptr);
    ~SafeSaveFile() override;

    bool open(OpenMode mode) override;
    // Puts what was written in the target's place and closes; false, with the
    // target as it was, after a failed write, a cancel, or when the target cannot
    // be replaced.
    bool commit();
    // What was written is to be dropped: commit() then fails and keeps the target.
    void cancelWriting();

    // Whether a write failed; errorString() says why.
    bool writeFailed() const { return m_failed; }

    QString fileName() const override { return m_path; }
    // The file that commit() writes, once open() has found it.
    QString targetPath() const { return m_target; }

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    class WriteBehind;

    bool failWith(int error);
    bool failWith(const QString &reason);
    bool createTemporary(const QByteArray &folder, const QByteArray &name, bool targetExists);
    bool replaceTarget();
    bool copyIntoTarget();
    void discard();

    QString m_path;
    QString m_target;
    QByteArray m_targetBytes;
    QByteArray m_namedTemporary; // the temporary file's path when it has a name
    int m_descriptor = -1;
    qint64 m_written = 0;
    std::unique_ptr<WriteBehind> m_writeBehind;
    bool m_failed = false;
    bool m_cancelled = false;
};
