#include "core/writefailure.h"

#include "core/fileplace.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

QString placeProblem(const QString &path)
{
    const QFileInfo target(path);
    // The folder as the path spells it, so that the system reads it: "s/.." after a
    // linked folder s is not the folder s is in.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    // The folder the system looked for and did not find, the first on the way: the
    // one to make (or the file to move away) before anything below it.
    const QString missing = firstMissingFolder(folder);
    if (!missing.isEmpty()) {
        const QString name = QDir::toNativeSeparators(missing);
        if (QFileInfo::exists(missing))
            return QStringLiteral("'%1' is a file, not a folder").arg(name);
        return QStringLiteral("the folder '%1' does not exist").arg(name);
    }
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
