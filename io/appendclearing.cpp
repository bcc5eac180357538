#include "io/appendclearing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AppendClearing::AppendClearing(Report report) : m_report(std::move(report)) {}

QString AppendClearing::key(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

AppendClearing::Outcome AppendClearing::clear(const QString &path, QString *aside)
{
    aside->clear();
    const QString absolute = key(path);
    if (m_handled.contains(absolute))
        return AlreadyHandled;
    // Also a file that is not there yet: once the run has created it, its later
    // appends add to it.
    m_handled.insert(absolute);
    const QFileInfo info(absolute);
    if (!info.exists())
        return NotThere;
    for (int n = 0; n < 100; ++n) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.cleared%2").arg(info.fileName(), n == 0 ? QString() : QString::number(n)));
        if (QFileInfo::exists(candidate))
            continue;
        if (!QFile::rename(absolute, candidate))
            break;
        *aside = candidate;
        return SetAside;
    }
    return Unable;
}

bool AppendClearing::settle(const QString &path, const QString &aside, bool restoreIfMissing)
{
    if (aside.isEmpty())
        return false;
    if (restoreIfMissing && !QFileInfo::exists(path) && QFile::rename(aside, path)) {
        m_handled.remove(key(path));
        return true;
    }
    QFile::remove(aside);
    return false;
}

void AppendClearing::report(const OutputNode *output, const QString &path, Outcome outcome) const
{
    if (m_report)
        m_report(output, QDir::toNativeSeparators(path), actionText(outcome));
}

QString AppendClearing::actionText(Outcome outcome)
{
    switch (outcome) {
    case SetAside:
        return QStringLiteral("already exists, cleared before first append");
    case Unable:
        return QStringLiteral("already exists, unable to clear before first append");
    case NotThere:
        return QStringLiteral("doesn't exist, create");
    case AlreadyHandled:
        break;
    }
    return QStringLiteral("already exists, append");
}
