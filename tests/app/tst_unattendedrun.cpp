#include "tests/app/quarrowprocess.h"
#include "tests/app/testdocuments.h"
#include "tests/io/excel/pythontool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QByteArray People = "name,city\r\nAnn,Oslo\r\nBob,\"Rome, Italy\"\r\n";
}

// The program's main job, run as a script runs it: the real executable, with no
// display, on documents made by the document writer.
class TestUnattendedRun : public QObject
{
    Q_OBJECT

private slots:
    void runsTheDocumentFromInputToOutput();
    void anItemInErrorGivesExitCodeOne();
    void theReportNamesTheFileWrittenForPathVariables();
    void outputsSharingAFileAreReportedWithoutAQuestion();
    void aliasedInputFileMustExist();
    void aWorkbookSheetGivenOnTheCommandLine();
    void onlyTheFirstDocumentCounts();
};

void TestUnattendedRun::runsTheDocumentFromInputToOutput()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    // The stored locations are replaced by the aliases given on the command line.
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("stored.csv"), {quarrow.path("stored out.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=data.csv", "-file", "out=result.csv", "-verbose",
                         "-log", "run.log"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);

    QFile result(quarrow.path("result.csv"));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QByteArray written = result.readAll().replace("\r\n", "\n");
    if (written.startsWith("\xEF\xBB\xBF"))
        written.remove(0, 3); // the byte order mark is the output's option
    QCOMPARE(written, QByteArray(People).replace("\r\n", "\n"));
    QVERIFY(!QFile::exists(quarrow.path("stored out.csv")));

    const QString document = quarrow.path("doc.transform");
    const QStringList lines = quarrow.messages();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Start processing '%1' on ").arg(document)), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral(" Input file: %1, OK").arg(quarrow.path("data.csv")));
    QCOMPARE(lines.at(2), QStringLiteral(" Output file: %1, Overwrite, OK").arg(quarrow.path("result.csv")));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Finished processing '%1' on ").arg(document)),
             qPrintable(lines.at(3)));
    // The log holds the same lines, each ended by CR LF.
    QCOMPARE(QString::fromUtf8(quarrow.readFile("run.log")), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TestUnattendedRun::aWorkbookSheetGivenOnTheCommandLine()
{
    QuarrowProcess quarrow;
    QFile script(quarrow.path("book.py"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("import sys, openpyxl\n"
                 "wb = openpyxl.Workbook()\n"
                 "wb.active.append(['Name', 'Score'])\n"
                 "wb.active.append(['Ann', 1])\n"
                 "second = wb.create_sheet('Sheet2')\n"
                 "second.append(['Name', 'Score'])\n"
                 "second.append(['Cy', 3.5])\n"
                 "wb.save(sys.argv[1])\n");
    script.close();
    QVERIFY(runPython(quarrow.path("book.py"), {quarrow.path("book.xlsx")}));

    GraphScene scene;
    auto *input = new InputNode(FileTypeExcelXlsx, quarrow.path("stored.xlsx"), QStringLiteral("Sheet1"),
                                QStringLiteral("in"), 0, QString());
    auto *output = new OutputNode(FileTypeDelimited, quarrow.path("stored.csv"), QString(), QStringLiteral("out"));
    output->setPos(QPointF(300, 0));
    scene.addItem(input);
    scene.addItem(output);
    scene.addItem(new Connection(input, output));
    writeTestDocument(scene, quarrow.path("doc.transform"));

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=book.xlsx[Sheet2]", "-file", "out=result.csv"}));
    QCOMPARE(quarrow.exitCode(), 0);
    QByteArray written = quarrow.readFile("result.csv").replace("\r\n", "\n");
    if (written.startsWith("\xEF\xBB\xBF"))
        written.remove(0, 3);
    QCOMPARE(written, QByteArray("Name,Score\nCy,3.5\n"));
}

void TestUnattendedRun::anItemInErrorGivesExitCodeOne()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {quarrow.path("no folder/result.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 1);
    const QStringList lines = quarrow.messages();
    QVERIFY2(lines.contains(QStringLiteral(" Output file: %1, Overwrite, Error").arg(quarrow.path("no folder/result.csv"))),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral(" Input file: %1, OK").arg(quarrow.path("data.csv"))));
}

void TestUnattendedRun::theReportNamesTheFileWrittenForPathVariables()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"),
                     {quarrow.path("result {time}.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QCOMPARE(quarrow.exitCode(), 0);
    const QRegularExpression outputLine(QStringLiteral("^ Output file: (.*), Overwrite, OK$"));
    QString reported;
    for (const QString &line : quarrow.messages()) {
        const QRegularExpressionMatch match = outputLine.match(line);
        if (match.hasMatch())
            reported = match.captured(1);
    }
    QVERIFY(!reported.contains('{'));
    QVERIFY2(QFileInfo(reported).isFile(), qPrintable(reported));
    QCOMPARE(QDir(quarrow.dir()).entryList({"result *.csv"}).size(), 1);
}

void TestUnattendedRun::outputsSharingAFileAreReportedWithoutAQuestion()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    const QString shared = quarrow.path("shared.csv");
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {shared, shared});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-log", "run.log"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    const QString warning = QStringLiteral("The following files are written to by more than one output:\n\n"
                                           "'%1' (2 times)\n\nThis could cause unpredictable results.")
                                .arg(shared);
    QCOMPARE(quarrow.messages(), warning.split('\n', Qt::SkipEmptyParts));
    QCOMPARE(QString::fromUtf8(quarrow.readFile("run.log")), QString(warning).replace("\n", "\r\n") + "\r\n");
}

void TestUnattendedRun::aliasedInputFileMustExist()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {quarrow.path("result.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "out=other.csv", "-file", "in=missing.csv[Sheet 1]"}));
    QCOMPARE(quarrow.exitCode(), 255);
    QCOMPARE(quarrow.messages(), QStringList({"File 'missing.csv[Sheet 1]' does not exist", "Aborted processing"}));
    QVERIFY(!QFile::exists(quarrow.path("result.csv")));
    QVERIFY(!QFile::exists(quarrow.path("other.csv")));
}

void TestUnattendedRun::onlyTheFirstDocumentCounts()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {quarrow.path("result.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "missing.transform"}));
    QCOMPARE(quarrow.exitCode(), 0);
    QVERIFY(quarrow.messages().isEmpty());
    QVERIFY(QFile::exists(quarrow.path("result.csv")));
}

QTEST_MAIN(TestUnattendedRun)
#include "tst_unattendedrun.moc"
