#include "io/appendclearing.h"

#include <QDir>
#include <QFileInfo>

AppendClearing::AppendClearing(Report report) : m_report(std::move(report)) {}

QString AppendClearing::fileKey(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

bool AppendClearing::shouldClear(const QString &path) const
{
    return QFileInfo(path).isFile() && !m_written.contains(fileKey(path));
}

void AppendClearing::written(const QString &path)
{
    // Taken once written: a link that led nowhere before now leads to the file.
    m_written.insert(fileKey(path));
}

void AppendClearing::report(const OutputNode *output, const QString &path, Outcome outcome) const
{
    if (m_report)
        m_report(output, QDir::toNativeSeparators(path), actionText(outcome));
}

QString AppendClearing::actionText(Outcome outcome)
{
    return outcome == Cleared ? QStringLiteral("already exists, cleared before first append")
                              : QStringLiteral("already exists, unable to clear before first append");
}
