/*
 * Runs the program on the example documents from the command line and compares the files it writes
 * with stored expected results. Each row gives a document, its input and output files by alias,
 * and lines that the report must contain. Inputs are read from the examples folder, while outputs
 * go to a path supplied by QuarrowProcess. The exit state and the report are checked before the
 * files, so a failed run shows its messages first.
 */
#include "../app/quarrowprocess.h"

#include <QtTest>

namespace {

using Files = QList<QPair<QString, QString>>; // alias and file name

QString examplePath(const QString &name)
{
    // EXAMPLES_DIR must be defined by the build as a string literal, as must EXPECTED_DIR further
    // down.
    return QDir(QStringLiteral(EXAMPLES_DIR)).filePath(name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestExampleDocuments : public QObject
{
    Q_OBJECT

private slots:
    void runsAndWritesTheExpectedFiles_data();
    void runsAndWritesTheExpectedFiles();
};

void TestExampleDocuments::runsAndWritesTheExpectedFiles_data()
{
    QTest::addColumn<QString>("document");
    // The alias Files is needed here: the comma in the full template type would split the macro's
    // argument.
    QTest::addColumn<Files>("inputs");
    QTest::addColumn<Files>("outputs");
    QTest::addColumn<QStringList>("reportLines");

    QTest::newRow("people") << QStringLiteral("people") << Files{{"in", "people.csv"}} << Files{{"out", "result.csv"}}
                            << QStringList();
    // The order entered twice is gone (order numbers unique, no Error), the order of
    // 250 items is flagged and kept.
    QTest::newRow("sales") << QStringLiteral("sales")
                           << Files{{"sales", "sales.csv"}, {"products", "products.csv"}, {"regions", "regions.csv"}}
                           << Files{{"orders", "orders.csv"}, {"pivot", "pivot.csv"}}
                           << QStringList{QStringLiteral(" Transform: Verify, OK"),
                                          QStringLiteral("Column rule: Maximum value: '100', 1 Warning fail(s) "
                                                         "(input row(s)=16)")};
}

void TestExampleDocuments::runsAndWritesTheExpectedFiles()
{
    QFETCH(QString, document);
    QFETCH(Files, inputs);
    QFETCH(Files, outputs);
    QFETCH(QStringList, reportLines);

    QuarrowProcess quarrow;
    QStringList arguments{QStringLiteral("-cli"), examplePath(document + QStringLiteral(".transform")),
                          QStringLiteral("-verbose")};
    for (const auto &input : qAsConst(inputs))
        arguments << QStringLiteral("-file") << input.first + QLatin1Char('=') + examplePath(input.second);
    for (const auto &output : qAsConst(outputs))
        arguments << QStringLiteral("-file") << output.first + QLatin1Char('=') + quarrow.path(output.second);
    QVERIFY(quarrow.run(arguments));
    const QString report = quarrow.messages().join(QLatin1Char('\n'));
    QVERIFY2(!quarrow.crashed() && quarrow.exitCode() == 0, qPrintable(report));
    for (const QString &line : qAsConst(reportLines)) {
        // Looks for the text anywhere in the joined messages, so an expected line may be just part
        // of a longer one.
        QVERIFY2(report.contains(line),
                 qPrintable(QStringLiteral("the report lacks \"%1\":\n%2").arg(line, report)));
    }
    const QDir expected(QStringLiteral(EXPECTED_DIR "/") + document);
    for (const auto &output : qAsConst(outputs)) {
        const QByteArray written = quarrow.readFile(output.second);
        // Needed before the comparison: readAll() returns nothing for a missing expected file,
        // which would equal an output that was not written.
        QVERIFY2(!written.isEmpty(), qPrintable(output.second + QStringLiteral(" was not written")));
        QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(readAll(expected.filePath(output.second))));
    }
}

QTEST_MAIN(TestExampleDocuments)
#include "tst_exampledocuments.moc"
