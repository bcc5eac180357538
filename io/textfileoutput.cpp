#include "io/textfileoutput.h"

#include "core/fileplace.h"
#include "core/options.h"
#include "core/safesavefile.h"
#include "core/writefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The system's reason for the device's failure, when it knows one.
QString reasonOf(const QFileDevice &device)
{
    return device.error() == QFileDevice::NoError ? QString() : device.errorString();
}

// Devices, pipes and sockets cannot be replaced by a renamed temporary file (that
// would put a plain file in their place), so they are written in place.
bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

// A file written straight to the system: every byte, or a failure with the
// system's reason. A write cut short (a full disk, a file size limit) is never
// taken for a whole one, and nothing waits in a buffer to reach the file after it
// was cut back.
class DirectFile : public QFile
{
public:
    using QFile::QFile;

    bool open(OpenMode mode) override { return QFile::open(mode | Unbuffered); }
    // Why a write failed, in the system's words; empty while none did.
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t written = ::write(handle(), data + done, size_t(length - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                if (m_failure.isEmpty())
                    m_failure = QString::fromLocal8Bit(std::strerror(errno));
                return -1;
            }
            done += written;
        }
        return done;
    }

private:
    QString m_failure;
};

// Removes the file that file made at path (through links: the file they lead to),
// when path still leads to that file; the links stay.
void removeCreatedFile(QFile &file, const QString &path)
{
    struct stat made;
    const bool known = file.isOpen() && ::fstat(file.handle(), &made) == 0;
    file.close();
    const QString target = resolvedFilePath(path);
    if (target.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(target);
    struct stat now;
    if (::lstat(name.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return;
    if (known && (now.st_dev != made.st_dev || now.st_ino != made.st_ino))
        return;
    ::unlink(name.constData());
}

// Writes everything, flushes and checks the stream and the device. On failure
// *reason receives the system's reason, when there is one.
bool writeAndCheck(QFileDevice &device, const std::function<void(QTextStream &)> &write, QString *reason)
{
    QTextStream stream(&device);
    write(stream);
    stream.flush();
    const bool ok = stream.status() == QTextStream::Ok && device.flush() && device.error() == QFileDevice::NoError;
    if (!ok)
        *reason = reasonOf(device);
    return ok;
}

// Overwrite, and New once its name is reserved: through a temporary file unless
// the target is a special file.
bool replaceFile(const QString &path, const std::function<void(QTextStream &)> &write, QString *reason)
{
    if (isSpecialFile(path)) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly)) {
            *reason = reasonOf(device);
            return false;
        }
        return writeAndCheck(device, write, reason);
    }
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // Written out and checked first: what failed is dropped, and the file stays.
    if (!writeAndCheck(file, write, reason)) {
        if (reason->isEmpty() && file.writeFailed())
            *reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    *reason = file.errorString();
    return false;
}
} // namespace

TextFileResult writeTextFile(const QString &path, int writeMode, const std::function<void(QTextStream &)> &write)
{
    TextFileResult result;
    switch (writeMode) {
    case WriteModeOverwrite: {
        const QString failed = QStringLiteral("Unable to write '%1'").arg(path);
        QString reason;
        result.ok = replaceFile(path, write, &reason);
        if (!result.ok)
            result.warning = writeFailureMessage(failed, path, reason);
        return result;
    }
    case WriteModeAppend: {
        const QString failed = QStringLiteral("Unable to append to '%1'").arg(path);
        const bool existed = QFileInfo::exists(path);
        DirectFile file(path);
        // A device has no end to seek to: it is simply written.
        if (!file.open(isSpecialFile(path) ? QIODevice::WriteOnly : QIODevice::Append)) {
            result.warning = writeFailureMessage(failed, path, reasonOf(file));
            return result;
        }
        const qint64 previousSize = file.size();
        // Take back what was added, so the file keeps only its earlier content, or
        // is not there when it was not: the file written, which a link leads to,
        // never the link.
        const auto takeBack = [&file, &path, existed, previousSize] {
            if (file.isSequential())
                return;
            if (existed) {
                [[maybe_unused]] const int cut = ::ftruncate(file.handle(), previousSize);
                return;
            }
            removeCreatedFile(file, path);
        };
        QString reason;
        try {
            result.ok = writeAndCheck(file, write, &reason);
        } catch (...) {
            // A write left midway (stopped, or out of memory) adds nothing either.
            takeBack();
            throw;
        }
        if (!result.ok) {
            takeBack();
            if (!file.failure().isEmpty())
                reason = file.failure();
            result.warning = writeFailureMessage(failed, path, reason);
        }
        return result;
    }
    case WriteModeNew: {
        const QString failed = QStringLiteral("Unable to create '%1'").arg(path);
        // The file a link leads to is the one created, as the other modes write it.
        QString reason;
        const QString target = resolvedFilePath(path, &reason);
        if (target.isEmpty()) {
            result.warning = writeFailureMessage(failed, path, reason);
            return result;
        }
        // Reserving the name first means an existing file is never touched, even
        // one that appears while this output is written.
        QFile reserved(target);
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo info(target);
            if (info.exists() && !info.isDir()) {
                result.ok = true;
                result.warning = newModeKeptWarning(path);
            } else {
                result.warning = writeFailureMessage(failed, path, reasonOf(reserved));
            }
            return result;
        }
        try {
            result.ok = replaceFile(target, write, &reason);
        } catch (...) {
            removeCreatedFile(reserved, target);
            throw;
        }
        if (!result.ok) {
            removeCreatedFile(reserved, target);
            result.warning = writeFailureMessage(failed, path, reason);
        }
        return result;
    }
    default:
        return result;
    }
}

bool encodingHasBom(const QString &encoding)
{
    return encoding.contains(QLatin1String("utf"), Qt::CaseInsensitive);
}

bool shouldWriteBom(bool writeBom, const QString &encoding, int writeMode, const QString &path)
{
    if (!writeBom || !encodingHasBom(encoding))
        return false;
    if (writeMode != WriteModeAppend)
        return true;
    const QFileInfo info(path);
    return !info.exists() || info.size() == 0;
}

QString newModeKeptWarning(const QString &path)
{
    return QStringLiteral("Write mode='%1' and '%2' already exists").arg(writeModeName(WriteModeNew), path);
}

bool shouldWriteTextHeader(bool writeHeader, bool onlyIfEmpty, int writeMode, const QString &path)
{
    if (!writeHeader)
        return false;
    if (writeMode != WriteModeAppend || !onlyIfEmpty)
        return true;
    const QFileInfo info(path);
    return !info.exists() || info.size() <= 3;
}
