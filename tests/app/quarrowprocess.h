#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real quarrow executable in a folder of its own, with no display and no
// platform chosen (so a command-line run must choose one itself) and with a home
// folder of its own, so that no run touches the user's preferences.
class QuarrowProcess
{
public:
    QuarrowProcess()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Runs with the arguments in the folder; false when it did not end in time.
    bool run(const QStringList &arguments, int timeoutMs = 60000)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(QUARROW_EXECUTABLE), arguments);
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
    // The console messages, without what the platform itself prints.
    QStringList messages() const
    {
        QStringList lines;
        for (const QString &line : m_errorLines) {
            if (!line.startsWith(QLatin1String("qt.")) && !line.startsWith(QLatin1String("QStandardPaths:")))
                lines.append(line);
        }
        return lines;
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    bool m_crashed = false;
    int m_exitCode = -1;
    QStringList m_errorLines;
};
