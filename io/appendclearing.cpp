#include "io/appendclearing.h"

#include "core/fileplace.h"

#include <QDir>

AppendClearing::AppendClearing(bool clear, Report report)
    : m_clear(clear), m_start(fileClockNow()), m_report(std::move(report))
{
}

QString AppendClearing::fileKey(const QString &path)
{
    const QString resolved = resolvedFilePath(path);
    return resolved.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : resolved;
}

AppendClearing::Decision AppendClearing::decide(const QString &path) const
{
    if (!m_clear)
        return Keep;
    const FileIdentity file = fileIdentity(path);
    // Only a file that has been there, as it is, since before the run started.
    if (!file.exists || !file.regular || file.changedNs >= m_start)
        return Keep;
    if (m_written.contains(file.key()) || m_written.contains(fileKey(path)))
        return Keep;
    return file.links > 1 ? CannotClear : Clear;
}

void AppendClearing::written(const QString &path)
{
    // Only what decides a clearing needs to know.
    if (!m_clear)
        return;
    // Taken once written: a link that led nowhere before now leads to the file.
    m_written.insert(fileKey(path));
    const FileIdentity file = fileIdentity(path);
    if (file.exists)
        m_written.insert(file.key());
}

void AppendClearing::report(const OutputNode *output, const QString &path, Outcome outcome) const
{
    if (m_report)
        m_report(output, QDir::toNativeSeparators(path), outcome);
}

QString AppendClearing::actionText(Outcome outcome)
{
    switch (outcome) {
    case Cleared:
        return QStringLiteral("already exists, cleared before first append");
    case Unable:
        return QStringLiteral("already exists, unable to clear before first append");
    case Appended:
        return QStringLiteral("already exists, append");
    case Created:
        return QStringLiteral("doesn't exist, create");
    }
    return QString();
}
