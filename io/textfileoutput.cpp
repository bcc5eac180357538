#include "io/textfileoutput.h"

#include "core/options.h"
#include "core/safesavefile.h"
#include "core/writefailure.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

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
        QFile file(path);
        // A device has no end to seek to: it is simply written.
        if (!file.open(isSpecialFile(path) ? QIODevice::WriteOnly : QIODevice::Append)) {
            result.warning = writeFailureMessage(failed, path, reasonOf(file));
            return result;
        }
        const qint64 previousSize = file.size();
        // Take back what was added, so the file keeps only its earlier content, or
        // is not there when it was not.
        const auto takeBack = [&file, existed, previousSize] {
            if (file.isSequential())
                return;
            if (existed)
                file.resize(previousSize);
            else
                file.remove();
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
            result.warning = writeFailureMessage(failed, path, reason);
        }
        return result;
    }
    case WriteModeNew: {
        const QString failed = QStringLiteral("Unable to create '%1'").arg(path);
        // Reserving the name first means an existing file is never touched, even
        // one that appears while this output is written.
        QFile reserved(path);
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo info(path);
            if (info.exists() || info.isSymLink()) {
                result.ok = true;
                result.warning = newModeKeptWarning(path);
            } else {
                result.warning = writeFailureMessage(failed, path, reasonOf(reserved));
            }
            return result;
        }
        reserved.close();
        QString reason;
        try {
            result.ok = replaceFile(path, write, &reason);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        if (!result.ok) {
            QFile::remove(path);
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
