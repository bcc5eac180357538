#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

// What an independent parser (python3's json, xml.etree and yaml modules) reads
// from written files; see structured_oracle.py. Each file is given as its kind
// ("json", "yaml" or "xml"), path and encoding, and all of them are read by one run
// of the parser, which takes a while to start.
struct OracleFile
{
    QString kind;
    QString path;
    QString encoding;
};

// The system's interpreter, where the Debian packages of the parsers live (a
// python3 found first on the path may lack them).
inline QString oraclePython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                            : QStringLiteral("python3");
}

// The parsed documents in the order of the files; false, with the parser's message
// in *error, when a file does not parse or the parser cannot run.
inline bool parseWithOracle(const QList<OracleFile> &files, QJsonArray *parsed, QString *error)
{
    const QString script = QFINDTESTDATA("structured_oracle.py");
    if (script.isEmpty()) {
        *error = QStringLiteral("structured_oracle.py not found");
        return false;
    }
    QStringList arguments{script};
    for (const OracleFile &file : files)
        arguments << file.kind << file.path << file.encoding;
    QProcess python;
    python.start(oraclePython(), arguments);
    if (!python.waitForFinished(60000)) {
        *error = QStringLiteral("python3 could not run the oracle: %1").arg(python.errorString());
        return false;
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QStringLiteral("rejected: %1").arg(QString::fromUtf8(python.readAllStandardError()).trimmed());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("unreadable oracle output: %1").arg(parseError.errorString());
        return false;
    }
    *parsed = document.array();
    return true;
}

// The document parsed from one file, or a failure of the calling test.
#define QVERIFY_PARSED(kind, path, encoding, parsed)                                                              \
    do {                                                                                                          \
        QJsonArray oracleResults;                                                                                 \
        QString oracleError;                                                                                      \
        QVERIFY2(parseWithOracle({{QStringLiteral(kind), path, encoding}}, &oracleResults, &oracleError),         \
                 qPrintable(oracleError));                                                                        \
        parsed = oracleResults.at(0);                                                                             \
    } while (false)
