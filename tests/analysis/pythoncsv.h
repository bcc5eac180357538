#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// Reads CSV text with Python's csv module, the reference reader of RFC 4180 data.
// False when python3 is not installed; no rows, and a warning, when it did not
// answer in time.
inline bool readCsvWithPython(const QString &text, QList<QStringList> *rows)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return false;
    QProcess process;
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv, io, json, sys\n"
                                          "text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')\n"
                                          "print(json.dumps(list(csv.reader(text))))\n")});
    if (!process.waitForStarted())
        return false;
    process.write(text.toUtf8());
    process.closeWriteChannel();
    rows->clear();
    if (!process.waitForFinished(60000)) {
        qWarning("python3 did not answer in 60 s");
        process.kill();
        process.waitForFinished();
        return true;
    }
    const QJsonArray array = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    for (const QJsonValue &row : array) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        rows->append(cells);
    }
    return true;
}
