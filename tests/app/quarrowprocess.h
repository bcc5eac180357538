#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real quarrow executable in a folder of its own, with no display, no
// platform chosen (so a command-line run must choose one itself) and no runtime
// folder (Qt has something to say about that), and with a home folder of its own,
// so that no run touches the user's preferences.
class QuarrowProcess
{
public:
    QuarrowProcess() : m_environment(QProcessEnvironment::systemEnvironment())
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            m_environment.remove(QString::fromLatin1(name));
        setHome();
    }

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Runs with nothing in the environment but the home folder and the variables
    // set after this call.
    void useEmptyEnvironment()
    {
        m_environment.clear();
        setHome();
    }
    void setVariable(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // Runs under a limit on the size of the files it writes, set as a user's shell
    // sets it (ulimit -f), leaving the signal of a write past it as the shell does.
    void setFileSizeLimit(int kilobytes) { m_fileSizeLimitKb = kilobytes; }

    // Runs with the arguments in the folder; false when it did not end in time.
    bool run(const QStringList &arguments, int timeoutMs = 60000)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_dir.path());
        if (m_fileSizeLimitKb > 0) {
            process.start(QStringLiteral("/bin/bash"),
                          QStringList{QStringLiteral("-c"),
                                      QStringLiteral("ulimit -f %1; exec \"$0\" \"$@\"").arg(m_fileSizeLimitKb),
                                      QStringLiteral(QUARROW_EXECUTABLE)}
                              + arguments);
        } else {
            process.start(QStringLiteral(QUARROW_EXECUTABLE), arguments);
        }
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        m_crashed = process.exitStatus() != QProcess::NormalExit;
        m_exitCode = process.exitCode();
        m_errorLines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return true;
    }

    bool crashed() const { return m_crashed; }
    // As the shell sees it: -1 reads 255.
    int exitCode() const { return m_exitCode; }
    // Every line written to the console (standard error).
    QStringList messages() const { return m_errorLines; }

    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void setHome()
    {
        m_environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    int m_fileSizeLimitKb = 0;
    bool m_crashed = false;
    int m_exitCode = -1;
    QStringList m_errorLines;
};
