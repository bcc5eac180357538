#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

// Runs a Python script of the tests with the system's interpreter, where the
// independent spreadsheet libraries (openpyxl, xlrd) are installed as packages.
inline bool runPython(const QString &script, const QStringList &arguments, QByteArray *output = nullptr)
{
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess process;
    process.start(python, QStringList{script} + arguments);
    if (!process.waitForFinished(180000)) {
        qWarning() << "python did not finish:" << script;
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "python failed:" << script << process.readAllStandardError();
        return false;
    }
    return true;
}
