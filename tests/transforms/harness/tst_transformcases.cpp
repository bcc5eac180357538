// The golden cases of the transforms: every case folder below the root (by default
// tests/transforms, or the folder in QUARROW_TRANSFORM_CASES) is one row. See
// tests/transforms/README.md.
#include "caserun.h"
#include "tablediff.h"
#include "transformcase.h"

#include "core/orderedwork.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

QString casesRoot()
{
    const QString root = qEnvironmentVariable("QUARROW_TRANSFORM_CASES");
    return root.isEmpty() ? QStringLiteral(TRANSFORM_CASES_ROOT) : root;
}

// With QUARROW_WRITE_EXPECTED=1 a missing expected file is written from the run,
// and a differing one gets the run's version beside it as <file>.actual. Either
// way the case fails until a person has read the file and kept it.
bool writeMode()
{
    return qEnvironmentVariableIntValue("QUARROW_WRITE_EXPECTED") == 1;
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

// What differs between expected and actual lines of the file at path, with the
// write mode's files written; empty when nothing does.
QString checkLines(const QString &path, bool exists, const QStringList &expected, const QStringList &actual)
{
    const QString file = QFileInfo(path).fileName();
    const QString actualText = actual.isEmpty() ? QString() : actual.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!exists) {
        if (writeMode()) {
            writeText(path, actualText);
            return QStringLiteral("%1 was missing and has been written from this run: check it line by line").arg(file);
        }
        return QStringLiteral("%1 is missing (QUARROW_WRITE_EXPECTED=1 writes it from a run, to be checked by hand); "
                              "this run gives:\n%2")
            .arg(file, actualText);
    }
    const QString diff = lineDiff(expected, actual);
    if (diff.isEmpty())
        return QString();
    if (writeMode())
        writeText(path + QStringLiteral(".actual"), actualText);
    return QStringLiteral("%1 differs (- expected, + this run):\n%2").arg(file, diff);
}

QString checkTable(const TransformCase &testCase, const CaseResult &result)
{
    const QString path = testCase.expectedTablePath();
    const bool exists = QFile::exists(path);
    // A result in error need not be described.
    if (result.failed && !exists)
        return QString();
    QStringList problems;
    if (result.table.hasHeader() != testCase.resultHeader) {
        problems.append(result.table.hasHeader() ? QStringLiteral("the result has a header (case.txt: result header: yes)")
                                                 : QStringLiteral("the result has no header (case.txt: result header: no)"));
    }
    Dataset expected;
    if (exists)
        readCsvFile(path, testCase.resultHeader, &expected);
    if (exists && expected.columnCount() > 0 && expected.columnCount() != result.table.columnCount()) {
        problems.append(QStringLiteral("the result has %1 columns, expected.csv %2")
                            .arg(result.table.columnCount())
                            .arg(expected.columnCount()));
    }
    const QString lines = checkLines(path, exists, csvLines(expected), csvLines(result.table));
    if (!lines.isEmpty())
        problems.append(lines);
    return problems.join(QLatin1Char('\n'));
}

void addCaseRows(bool commandLineOnly)
{
    QTest::addColumn<QString>("folder");
    const QStringList folders = transformCaseFolders(casesRoot());
    for (const QString &folder : folders) {
        TransformCase testCase;
        QString error;
        // A case that does not load fails in its own row.
        if (commandLineOnly && (!testCase.load(folder, &error) || !testCase.commandLine))
            continue;
        const QString name = QDir(casesRoot()).relativeFilePath(folder);
        QTest::newRow(qPrintable(name)) << folder;
    }
}

} // namespace

class TestTransformCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inProcess_data();
    void inProcess();
    void commandLine_data();
    void commandLine();
};

void TestTransformCases::initTestCase()
{
    QVERIFY2(!transformCaseFolders(casesRoot()).isEmpty(), qPrintable(casesRoot() + QStringLiteral(" holds no case")));
}

void TestTransformCases::inProcess_data()
{
    addCaseRows(false);
}

void TestTransformCases::inProcess()
{
    QFETCH(QString, folder);
    TransformCase testCase;
    QString error;
    QVERIFY2(testCase.load(folder, &error), qPrintable(error));
    const CaseEnvironment environment(testCase);
    // As the loops over rows run on one thread, and in blocks of one row on three.
    for (const int threads : {1, 3}) {
        const RowBlockLimitsScope blocks(threads, threads == 1 ? 0 : 1);
        const CaseResult result = runCase(testCase);
        QVERIFY2(result.setupError.isEmpty(), qPrintable(result.setupError));

        QStringList problems;
        const QString table = checkTable(testCase, result);
        if (!table.isEmpty())
            problems.append(table);
        const QString messages = checkLines(testCase.expectedMessagesPath(),
                                            QFile::exists(testCase.expectedMessagesPath()),
                                            testCase.expectedMessages(), result.messages);
        if (!messages.isEmpty())
            problems.append(messages);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n%1 thread(s):\n").arg(threads)
                                                + problems.join(QLatin1Char('\n'))));
    }
}

void TestTransformCases::commandLine_data()
{
    addCaseRows(true);
}

void TestTransformCases::commandLine()
{
    if (!QTest::currentDataTag())
        QSKIP("No case here runs on the command line");
    QFETCH(QString, folder);
    TransformCase testCase;
    QString error;
    QVERIFY2(testCase.load(folder, &error), qPrintable(error));
    const CaseEnvironment environment(testCase);
    const QString problems = runCaseOnCommandLine(testCase);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems));
}

QTEST_MAIN(TestTransformCases)
#include "tst_transformcases.moc"
