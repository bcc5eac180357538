/*
 * Passes each message to the console category first and then to writeToFile(), which drops it
 * unless command-line mode is on and a log file is open.
 */
#include "app/runlog.h"

#include <QFile>
#include <QDebug>

Q_LOGGING_CATEGORY(programMessages, "quarrow")

RunLog::RunLog() = default;

RunLog::~RunLog() = default;

bool RunLog::openLogFile(const QString &path)
{
    // The old file goes before the new one is tried, so the warning after a failed open reaches
    // the console alone.
    closeLogFile();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        warning(QStringLiteral("Could not open log file at '%1'").arg(path));
        return false;
    }
    m_file = std::move(file);
    return true;
}

void RunLog::closeLogFile()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

void RunLog::info(const QString &message)
{
    qCInfo(programMessages).noquote() << message;
    writeToFile(message);
}

void RunLog::warning(const QString &message)
{
    qCWarning(programMessages).noquote() << message;
    writeToFile(message);
}

void RunLog::writeToFile(const QString &message)
{
    if (!m_commandLineMode || !m_file)
        return;
    // The log is read on every system: CR LF ends each line, also inside a message.
    QString text = message;
    // Folding CR LF to LF first keeps the next step from doubling the CR: "a\r\nb" becomes "a\nb",
    // then "a\r\nb" again.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    m_file->write(text.toUtf8());
    m_file->flush();
}
