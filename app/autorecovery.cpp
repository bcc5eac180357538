/*
 * Keeps one instance's unsaved diagram on disk and finds the copies that ended instances left. The
 * constructor settles the file's path and takes its lock, which m_lock holds until the object is
 * destroyed. From then on save writes to that path, with isDue limiting how often. To take over an
 * old copy, call leftOver and then adopt: the first only probes the lock and lets it go, so the
 * second has to win it again and can fail.
 */
#include "app/autorecovery.h"

#include "document/documentwriter.h"
#include "graph/graphscene.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QtMath>

Q_LOGGING_CATEGORY(autoRecoveryLog, "quarrow.autorecovery")

namespace {
const QString FilePrefix = QStringLiteral("QRWAutoRecovery");
const QString DocumentSuffix = QStringLiteral(".transform");
const QString LockSuffix = QStringLiteral(".lock");

QString lockPathFor(const QString &documentPath)
{
    // The path must end in DocumentSuffix, whose length is cut off without a check:
    // "a-1.transform" gives "a-1.lock".
    return documentPath.left(documentPath.size() - DocumentSuffix.size()) + LockSuffix;
}

std::unique_ptr<QLockFile> makeLock(const QString &documentPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathFor(documentPath));
    // A lock is stale only when its process is gone, however long it has been held.
    lock->setStaleLockTime(0);
    return lock;
}

qint64 roundHalfUp(double value)
{
    return qFloor(value + 0.5);
}
}

AutoRecovery::AutoRecovery(const QString &folder, const QString &instanceId)
    : m_folder(folder.isEmpty() ? QDir::tempPath() : folder)
{
    // A process id can be used again after its process ends; the start time, in base 36 to keep it
    // short, tells the two apart.
    const QString id = instanceId.isEmpty() ? QStringLiteral("%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
                                            : instanceId;
    m_path = QDir(m_folder).filePath(FilePrefix + QLatin1Char('-') + id + DocumentSuffix);
    m_lock = makeLock(m_path);
    // Does not wait. A failure is only logged, and the path stays in use.
    if (!m_lock->tryLock(0))
        qCWarning(autoRecoveryLog) << "Cannot lock" << lockPathFor(m_path);
}

// Defined here because the unique_ptr needs the complete QLockFile. Destroying it releases the
// lock but leaves the document, so a caller that no longer needs the copy calls remove first.
AutoRecovery::~AutoRecovery() = default;

qint64 AutoRecovery::ageSecs() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return -1;
    // Negative when the file's time lies in the future, as after the clock was set back. isDue
    // then treats the file like a missing one and lets it be written.
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

bool AutoRecovery::isRecoveryFile(const QString &path) const
{
    return QFileInfo(path).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath();
}

void AutoRecovery::remove()
{
    QFile::remove(m_path);
}

bool AutoRecovery::isDue(const GraphScene &scene, bool modified) const
{
    if (!modified || scene.nodes(false).isEmpty())
        return false;
    const qint64 age = ageSecs();
    // Strictly older: with a minimum of 60, an age of 60 seconds is not due but 61 is.
    return age < 0 || age > m_minimumAge;
}

bool AutoRecovery::save(const GraphScene &scene, bool modified, const QString &notes, const BatchSettings &batch,
                        bool autoRunOn, bool force)
{
    if (force ? !modified || scene.nodes(false).isEmpty() : !isDue(scene, modified))
        return false;
    QString error;
    if (writeDocument(nullptr, scene, notes, batch, m_path, autoRunOn, &error))
        return true;
    qCWarning(autoRecoveryLog).noquote() << "Error saving auto recovery file " + m_path + " : " + error;
    return false;
}

QString AutoRecovery::leftOver() const
{
    // Sorted newest first, so the first file whose lock is free is the answer. The pattern matches
    // this instance's own file too, which the loop skips.
    const QFileInfoList candidates =
        QDir(m_folder).entryInfoList({FilePrefix + QLatin1Char('*') + DocumentSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &candidate : candidates) {
        const QString path = candidate.absoluteFilePath();
        if (isRecoveryFile(path))
            continue;
        // Taking the lock succeeds only when no running instance holds it.
        const std::unique_ptr<QLockFile> lock = makeLock(path);
        if (lock->tryLock(0))
            return path;
    }
    return QString();
}

bool AutoRecovery::adopt(const QString &leftOverPath)
{
    const std::unique_ptr<QLockFile> lock = makeLock(leftOverPath);
    if (!lock->tryLock(0))
        return false;
    // QFile::rename does not overwrite, so this instance's own copy has to go first. The old
    // file's lock is held until the move is done.
    QFile::remove(m_path);
    return QFile::rename(leftOverPath, m_path);
}

// The unit is chosen before rounding: 90 seconds are 1.5 minutes and give "2 minute(s)", and 36
// hours are 1.5 days and give "2 day(s)".
QString AutoRecovery::formatAge(qint64 secs)
{
    const double seconds = double(secs);
    if (seconds < 60)
        return QCoreApplication::translate("AutoRecovery", "%1 second(s)").arg(roundHalfUp(seconds));
    const double minutes = seconds / 60;
    if (minutes < 60)
        return QCoreApplication::translate("AutoRecovery", "%1 minute(s)").arg(roundHalfUp(minutes));
    const double hours = minutes / 60;
    if (hours < 24)
        return QCoreApplication::translate("AutoRecovery", "%1 hour(s)").arg(roundHalfUp(hours));
    return QCoreApplication::translate("AutoRecovery", "%1 day(s)").arg(roundHalfUp(hours / 24));
}
