#include "core/writefailure.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

QString placeProblem(const QString &path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("the folder '%1' does not exist").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("'%1' is a file, not a folder").arg(QDir::toNativeSeparators(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("'%1' is a folder, not a file").arg(QDir::toNativeSeparators(target.absoluteFilePath()));
    return QString();
}

QString writeFailureMessage(const QString &failed, const QString &path, const QString &systemReason)
{
    // The place is looked at first: the system's reason for a missing folder ("No
    // such file or directory") does not say which part is missing.
    QString reason = placeProblem(path);
    if (reason.isEmpty())
        reason = systemReason;
    return reason.isEmpty() ? failed : failed + QStringLiteral(": ") + reason;
}
