#pragma once

#include <QLoggingCategory>
#include <QString>

#include <memory>

class QFile;

// The program's own console messages. The program's message handler writes them as
// they are; a command-line run lets no other message through, so that its console
// holds its report and nothing of Qt's own diagnostics.
Q_DECLARE_LOGGING_CATEGORY(programMessages)

// The messages of a command-line run. Every message goes to the console through
// Qt's message handler, as one of the program's own; while command-line mode is on and a log file is open it is
// also appended to the log file, at once, with CR LF line ends.
class RunLog
{
public:
    RunLog();
    ~RunLog();
    RunLog(const RunLog &) = delete;
    RunLog &operator=(const RunLog &) = delete;

    void setCommandLineMode(bool on) { m_commandLineMode = on; }
    bool commandLineMode() const { return m_commandLineMode; }

    // Opens the file for appending, replacing any log file opened before. On failure
    // reports "Could not open log file at '%1'" and keeps no file.
    bool openLogFile(const QString &path);
    bool hasLogFile() const { return m_file != nullptr; }
    void closeLogFile();

    void info(const QString &message);
    void warning(const QString &message);

private:
    void writeToFile(const QString &message);

    bool m_commandLineMode = false;
    std::unique_ptr<QFile> m_file;
};

// Thrown to end the process with an exit code once the run or an error has ended
// it; main() catches it, so the window and the application are still destroyed in
// order.
class RunEnded
{
public:
    explicit RunEnded(int exitCode) : m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};
