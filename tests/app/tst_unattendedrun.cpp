#include "core/options.h"
#include "core/texthelpers.h"
#include "graph/transformnode.h"
#include "tests/app/quarrowprocess.h"
#include "tests/app/testdocuments.h"
#include "tests/io/excel/pythontool.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <charconv>
#include <cmath>

namespace {
const QByteArray People = "name,city\r\nAnn,Oslo\r\nBob,\"Rome, Italy\"\r\n";

// Rows of a daily weather table: date, precipitation, temp_max, temp_min, wind, weather.
const QList<QStringList> Weather{{"2012-01-01", "0.0", "12.8", "5.0", "4.7", "drizzle"},
                                 {"2012-06-02", "10.9", "10.6", "2.8", "4.5", "rain"},
                                 {"2012-09-03", "0.0", "20.0", "10.0", "3.0", "rain"},
                                 {"2013-01-03", "0.8", "11.7", "7.2", "2.3", "rain"},
                                 {"2013-07-04", "0.0", "25.6", "12.2", "3.1", "sun"},
                                 {"2014-02-05", "1.3", "8.9", "2.8", "6.1", "rain"}};

// The cells of the files written under those names, as Python's readers of each
// format see them (data/cell_values.py).
bool cellValues(const QuarrowProcess &quarrow, const QStringList &names, QByteArray *seen)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(quarrow.path(name));
    return runPython(QFINDTESTDATA("data/cell_values.py"), paths, seen);
}

// The weather table as CSV, with a location column in front when asked.
QByteArray weatherCsv(bool withLocation)
{
    QStringList lines{QStringLiteral("date,precipitation,temp_max,temp_min,wind,weather")};
    for (const QStringList &row : Weather)
        lines.append(row.join(','));
    if (withLocation) {
        for (int i = 0; i < lines.size(); ++i)
            lines[i].prepend(i == 0 ? QStringLiteral("location,") : QStringLiteral("Seattle,"));
    }
    return (lines.join('\n') + '\n').toUtf8();
}

// Every digit of a whole double, as Python's int() gives it.
QString exactDigits(double value)
{
    char digits[400];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return QString::fromLatin1(digits, int(end.ptr - digits));
}

TransformNode *addTransform(GraphScene &scene, TransformType type, Node *input, double x)
{
    auto *node = new TransformNode(createTransform(type));
    node->setPos(x, 0);
    scene.addItem(node);
    scene.addItem(new Connection(input, node));
    node->transform()->createParameters({input}, false);
    return node;
}

// Options as the pane stores a choice: "Key=text" in the document's text form.
void choose(TransformNode *node, const QStringList &options)
{
    for (const QString &option : options) {
        const int split = option.indexOf('=');
        Parameter *p = node->transform()->parameter(option.left(split));
        QVERIFY2(p, qPrintable(option));
        p->fromText(option.mid(split + 1), 72);
        p->setValue(p->value());
    }
}
}

// The program's main job, run as a script runs it: the real executable, with no
// display, on documents made by the document writer.
class TestUnattendedRun : public QObject
{
    Q_OBJECT

private slots:
    void runsTheDocumentFromInputToOutput();
    void aRunStoresNoHintOfTheWindow();
    void anItemInErrorGivesExitCodeOne();
    void aFileSizeLimitFailsTheWrite_data();
    void aFileSizeLimitFailsTheWrite();
    void excelOutputsSayWhyTheyCouldNotWrite();
    void whatDependsOnAFailedInputSaysWhich();
    void anUnknownAliasListsTheDocumentsAliases();
    void anOutputExtensionOfAnotherTypeIsReported();
    void theReportNamesTheFileWrittenForPathVariables();
    void outputsSharingAFileAreReportedWithoutAQuestion();
    void aliasedInputFileMustExist();
    void aWorkbookSheetGivenOnTheCommandLine();
    void onlyTheFirstDocumentCounts();
    void unknownTransformEndsInErrorWithoutWriting();
    void whatDependsOnAMissingTransformIsNotWritten();
    void unreadableNewPositionsKeepTheJoinSides();
    void columnsThatMovedAreFollowedByName();
    void computedNumbersStayNumbers();
    void largeComputedNumbersStayNumbers();
    void roundedLargeNumbersStayNumbers();
    void workbookNumbersStayNumbers();
    void outputOptionsFollowMovedColumns_data();
    void outputOptionsFollowMovedColumns();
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

// A diagram that the window would teach merging and writing to: a run without a
// window shows no hint, so it stores none in the user's preferences.
void TestUnattendedRun::aRunStoresNoHintOfTheWindow()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, quarrow.path("data.csv"), QString(), QStringLiteral("in"), 0,
                                QString());
    scene.addItem(input);
    auto *second = new InputNode(FileTypeDelimited, quarrow.path("data.csv"), QString(), QStringLiteral("in2"), 0,
                                 QString());
    second->setPos(0, 200);
    scene.addItem(second);
    Node *last = input;
    for (int i = 1; i <= 3; ++i)
        last = addTransform(scene, TransformType::Sort, last, 200 * i);
    auto *output = new OutputNode(FileTypeDelimited, quarrow.path("result.csv"), QString(), QStringLiteral("out"));
    output->setPos(800, 0);
    scene.addItem(output);
    scene.addItem(new Connection(last, output));
    writeTestDocument(scene, quarrow.path("doc.transform"));

    QVERIFY(quarrow.run({"-cli", "doc.transform"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    QVERIFY(QFile::exists(quarrow.path("result.csv")));
    QDirIterator files(quarrow.path("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(!text.contains("tip_"), qPrintable(file.fileName() + QLatin1Char('\n') + QString::fromUtf8(text)));
        ++read;
    }
    // The run kept its preferences in the home folder: there was a file to look in.
    QVERIFY(read > 0);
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
    const QString report = quarrow.messages().join('\n');
    // An output that could not write failed: its line says why, as an error.
    QVERIFY2(report.contains(QStringLiteral(" Output file: %1, Overwrite, Error\n"
                                            "  Error: Unable to write '%1': the folder '%2' does not exist")
                                 .arg(quarrow.path("no folder/result.csv"), quarrow.path("no folder"))),
             qPrintable(report));
    QVERIFY(report.contains(QStringLiteral(" Input file: %1, OK").arg(quarrow.path("data.csv"))));
}

void TestUnattendedRun::aFileSizeLimitFailsTheWrite_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("failed");

    QTest::newRow("overwrite") << int(WriteModeOverwrite) << "old.csv" << "Unable to write '%1'";
    QTest::newRow("append to a file") << int(WriteModeAppend) << "old.csv" << "Unable to append to '%1'";
    QTest::newRow("append through a link to a file not there yet")
        << int(WriteModeAppend) << "link.csv" << "Unable to append to '%1'";
}

// A write past the size limit the shell sets fails as on a full disk, with the
// system's reason and exit code 1, and takes back what it wrote: the program is
// not ended by the system.
void TestUnattendedRun::aFileSizeLimitFailsTheWrite()
{
    QFETCH(int, mode);
    QFETCH(QString, location);
    QFETCH(QString, failed);

    QuarrowProcess quarrow;
    QByteArray rows = "id,text\n";
    for (int i = 0; i < 5000; ++i)
        rows += QByteArray::number(i) + ',' + QByteArray(40, 'x') + '\n';
    writeFile(quarrow.path("data.csv"), rows);
    writeFile(quarrow.path("old.csv"), "id,text\n0,old\n");
    QVERIFY(QDir(quarrow.dir()).mkdir("made"));
    QVERIFY(QFile::link("made/new.csv", quarrow.path("link.csv")));
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {quarrow.path(location)}, mode);

    quarrow.setFileSizeLimit(64);
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose", "-log", "run.log"}));
    QVERIFY2(!quarrow.crashed(), "ended by the system");
    QCOMPARE(quarrow.exitCode(), 1);
    const QString error = QStringLiteral("  Error: %1: File too large").arg(failed.arg(quarrow.path(location)));
    QVERIFY2(quarrow.messages().contains(error), qPrintable(quarrow.messages().join('\n')));
    QVERIFY(QString::fromUtf8(quarrow.readFile("run.log")).contains(error + "\r\n"));

    QCOMPARE(quarrow.readFile("old.csv"), QByteArray("id,text\n0,old\n"));
    QVERIFY(QFileInfo(quarrow.path("link.csv")).isSymLink());
    QVERIFY(!QFileInfo::exists(quarrow.path("made/new.csv")));
}

void TestUnattendedRun::excelOutputsSayWhyTheyCouldNotWrite()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    QVERIFY(QDir(quarrow.dir()).mkpath("d1"));
    const QString missing = quarrow.path("no folder/a.xlsx");
    const QString folder = quarrow.path("d1");
    const QString blocked = quarrow.path("run.bat");
    {
        GraphScene scene;
        auto *input = new InputNode(FileTypeDelimited, quarrow.path("data.csv"), QString(), QStringLiteral("in"), 0,
                                    QString());
        scene.addItem(input);
        const QList<QPair<int, QString>> outputs{
            {FileTypeExcelXlsx, missing}, {FileTypeExcelXls, folder}, {FileTypeDelimited, blocked}};
        for (int i = 0; i < outputs.size(); ++i) {
            auto *output = new OutputNode(outputs.at(i).first, outputs.at(i).second, QString(),
                                          QStringLiteral("out%1").arg(i + 1));
            output->setPos(QPointF(300, 100 * i));
            scene.addItem(output);
            scene.addItem(new Connection(input, output));
        }
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 1);
    const QStringList lines = quarrow.messages();
    const QString report = lines.join('\n');
    // Each reason is one line under its item, with no advice for a window; a
    // message of several lines keeps every line under the item.
    for (const QString &expected :
         {QStringLiteral(" Output file: %1, Overwrite, Error\n"
                         "  Error: Unable to save to '%1': the folder '%2' does not exist\n")
              .arg(missing, quarrow.path("no folder")),
          QStringLiteral(" Output file: %1, Overwrite, Error\n"
                         "  Error: Unable to save to '%1': '%1' is a folder, not a file\n")
              .arg(folder),
          QStringLiteral(" Output file: %1, Overwrite, Error\n"
                         "  Error: The extension for this file is blocked in 'Preferences>Output Extensions':\n"
                         "         %1\n")
              .arg(blocked)})
        QVERIFY2(report.contains(expected), qPrintable(report));
    QCOMPARE(lines.size(), 10);
    for (int i = 1; i + 1 < lines.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(' '), qPrintable(lines.at(i)));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(quarrow.path("no folder")));
}

void TestUnattendedRun::whatDependsOnAFailedInputSaysWhich()
{
    // Two inputs joined, one of them missing: the join and the output below it are
    // in error, each naming the input that failed; the other input is read.
    QuarrowProcess quarrow;
    TestSettings settings;
    writeFile(quarrow.path("left.csv"), "id,a\n1,x\n");
    writeFile(quarrow.path("right.csv"), "id,b\n1,y\n");
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *left = new InputNode(FileTypeDelimited, quarrow.path("left.csv"), QString(), QStringLiteral("left"), 0,
                                   QString());
        auto *right = new InputNode(FileTypeDelimited, quarrow.path("right.csv"), QString(), QStringLiteral("right"),
                                    0, QString());
        right->setPos(0, 200);
        scene.addItem(left);
        scene.addItem(right);
        auto *join = new TransformNode(createTransform(TransformType::Join));
        join->setPos(200, 0);
        scene.addItem(join);
        scene.addItem(new Connection(left, join));
        scene.addItem(new Connection(right, join));
        join->transform()->createParameters({left, right}, false);
        auto *output = new OutputNode(FileTypeDelimited, quarrow.path("joined.csv"), QString(), QStringLiteral("out"));
        output->setPos(400, 0);
        scene.addItem(output);
        scene.addItem(new Connection(join, output));
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }
    QVERIFY(QFile::remove(quarrow.path("right.csv")));

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 1);
    const QString report = quarrow.messages().join('\n');
    const QString reason = QStringLiteral("  Error: Not %1: it depends on the input 'right.csv', which failed.");
    for (const QString &expected :
         {QStringLiteral(" Input file: %1, OK").arg(quarrow.path("left.csv")),
          QStringLiteral(" Input file: %1, Error\n  Error: File '%1' not found").arg(quarrow.path("right.csv")),
          QStringLiteral(" Transform: Join, Error\n") + reason.arg("processed"),
          QStringLiteral(" Output file: %1, Overwrite, Error\n").arg(quarrow.path("joined.csv")) + reason.arg("written")})
        QVERIFY2(report.contains(expected), qPrintable(report));
    QVERIFY(!QFile::exists(quarrow.path("joined.csv")));
}

void TestUnattendedRun::anUnknownAliasListsTheDocumentsAliases()
{
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"),
                     {quarrow.path("a.csv"), quarrow.path("b.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "airport=data.csv"}));
    QCOMPARE(quarrow.exitCode(), 255);
    QCOMPARE(quarrow.messages(),
             QStringList({"Alias 'airport' not recognized. The document's aliases: 'in' (input), 'out' (output), 'out2' "
                          "(output).",
                          "Aborted processing"}));
    QVERIFY(!QFile::exists(quarrow.path("a.csv")));
}

void TestUnattendedRun::anOutputExtensionOfAnotherTypeIsReported()
{
    // The file is written as the document's type, with a word about its name.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeCsvDocument(quarrow.path("doc.transform"), quarrow.path("data.csv"), {quarrow.path("result.csv")});
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "out=result.json", "-verbose"}));
    QCOMPARE(quarrow.exitCode(), 0);
    QVERIFY(quarrow.messages().contains(
        QStringLiteral("  Warning: '%1' extension is 'json' but file type is Delimited text.").arg(quarrow.path("result.json"))));
    QVERIFY(quarrow.readFile("result.json").contains("name,city"));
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

void TestUnattendedRun::unknownTransformEndsInErrorWithoutWriting()
{
    // The document stores the name the transform is shown by instead of its type
    // name: the transform cannot be made, so the output gets nothing to write.
    QuarrowProcess quarrow;
    // Nothing in the environment, not even a runtime folder: the console holds the
    // report and nothing else.
    quarrow.useEmptyEnvironment();
    QVERIFY(QFile::copy(QFINDTESTDATA("data/unknown-transform-name.transform"), quarrow.path("doc.transform")));
    writeFile(quarrow.path("input.csv"), "date,v\n2012-01-07,1\n");
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=input.csv", "-file", "out=result.csv", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 1);
    const QStringList lines = quarrow.messages();
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.first().startsWith("Start processing"));
    QVERIFY(lines.last().startsWith("Finished processing"));
    QCOMPARE(lines.mid(1, 5),
             QStringList({"The following unknown transforms were not added:",
                          "'DateTime Format' (1 occurrence) - the type name of the 'DateTime Format' transform is "
                          "'Date_Format'.",
                          " Input file: " + quarrow.path("input.csv") + ", OK",
                          " Output file: " + quarrow.path("result.csv") + ", Overwrite, Error",
                          "  Error: Not written: it depends on the transform 'DateTime Format', which could not be "
                          "made from the document."}));
    QVERIFY(!QFile::exists(quarrow.path("result.csv")));
}

void TestUnattendedRun::whatDependsOnAMissingTransformIsNotWritten()
{
    // The Stack keeps one of its two inputs and could run on it alone: its output
    // would be overwritten with half the rows. It stays in error with everything
    // below it, while the output that does not depend on the missing transform is
    // written.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("data.csv"), People);
    writeFile(quarrow.path("stacked.csv"), "kept\n");
    writeFile(quarrow.path("doc.transform"),
              "<!DOCTYPE Quarrow>\n<root><meta><version value='72'/></meta>"
              "<inputs><input id='1' alias='in' path='data.csv' pos_v12='0^0'/></inputs>"
              "<transforms><transform id='2' name='Nonesuch' pos_v12='200^0'/>"
              "<transform id='3' name='Stack' pos_v12='400^0'/></transforms>"
              "<outputs><output id='4' alias='stacked' path='stacked.csv' pos_v12='600^0'/>"
              "<output id='5' alias='copy' path='copy.csv' pos_v12='200^200'/></outputs>"
              "<connections><connection start_id='1' end_id='2'/><connection start_id='1' end_id='3'/>"
              "<connection start_id='2' end_id='3'/><connection start_id='3' end_id='4'/>"
              "<connection start_id='1' end_id='5'/></connections></root>\n");
    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=data.csv", "-file", "stacked=stacked.csv", "-file",
                         "copy=copy.csv", "-verbose"}));
    QCOMPARE(quarrow.exitCode(), 1);
    QCOMPARE(quarrow.readFile("stacked.csv"), QByteArray("kept\n"));
    QVERIFY(QFile::exists(quarrow.path("copy.csv")));
    const QString reason = "  Error: Not %1: it depends on the transform 'Nonesuch', which could not be made "
                           "from the document.";
    const QString report = quarrow.messages().join('\n');
    for (const QString &expected : {" Transform: Stack, Error\n" + reason.arg("processed"),
                                    " Output file: " + quarrow.path("stacked.csv") + ", Overwrite, Error\n"
                                        + reason.arg("written"),
                                    " Output file: " + quarrow.path("copy.csv") + ", Overwrite, OK"})
        QVERIFY2(report.contains(expected), qPrintable(report));
}

void TestUnattendedRun::unreadableNewPositionsKeepTheJoinSides()
{
    // Every pos_v12 of the second document lost its separator; the items keep their
    // places from pos, and the second Join keeps the first Join as its top input.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("top.csv"), "id,left\n1,L1\n2,L2\n");
    writeFile(quarrow.path("bottom.csv"), "id,right\n1,R1\n3,R3\n");
    writeFile(quarrow.path("third.csv"), "id,west\n1,W1\n");
    for (const QString &document : QStringList{"document-unreadable-pos_v12-good", "document-unreadable-pos_v12"}) {
        const QString stored = QFINDTESTDATA("../document/data/" + document + ".transform");
        QVERIFY(!stored.isEmpty());
        QVERIFY(quarrow.run({"-cli", stored, "-file", "top=top.csv", "-file", "bottom=bottom.csv", "-file",
                             "third=third.csv", "-file", "out=result.csv"}));
        QCOMPARE(quarrow.exitCode(), 0);
        QCOMPARE(quarrow.messages(), QStringList());
        QCOMPARE(quarrow.readFile("result.csv").replace("\r\n", "\n"),
                 QByteArray("id,left,right,west\n1,L1,R1,W1\n2,L2,,\n"));
    }
}

void TestUnattendedRun::columnsThatMovedAreFollowedByName()
{
    // Saved after a run on the weather table; run on the same table with a location
    // column in front: every option reads the column it was saved with.
    QuarrowProcess quarrow;
    TestSettings settings;
    writeFile(quarrow.path("weather.csv"), weatherCsv(false));
    writeFile(quarrow.path("moved.csv"), weatherCsv(true));
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *input = new InputNode(FileTypeDelimited, quarrow.path("weather.csv"), QString(), QStringLiteral("in"), 0,
                                    QString());
        scene.addItem(input);
        TransformNode *range = addTransform(scene, TransformType::Calculate, input, 200);
        TransformNode *year = addTransform(scene, TransformType::Calculate, range, 400);
        TransformNode *unique = addTransform(scene, TransformType::Unique, year, 600);
        auto *output = new OutputNode(FileTypeDelimited, quarrow.path("stored.csv"), QString(), QStringLiteral("out"));
        output->setPos(800, 0);
        scene.addItem(output);
        scene.addItem(new Connection(unique, output));
        scene.run(0, false);
        choose(range, {"Operation=-%20Subtract", "Column1=3", "Column2=4"});
        choose(year, {"Operation=Year", "Column1=1"});
        scene.run(0, false);
        // Grouped by year and weather, the first row of each kept.
        choose(unique, {"Column_Options=1^1^1^1^1^0^1^0"});
        scene.run(0, false);
        QCOMPARE(output->status(), int(Node::UpToDate));
        QCOMPARE(unique->dataset()->rowCount(), 5);
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=moved.csv", "-file", "out=result.csv", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    QByteArray written = quarrow.readFile("result.csv").replace("\r\n", "\n");
    if (written.startsWith("\xEF\xBB\xBF"))
        written.remove(0, 3);
    QCOMPARE(QString::fromUtf8(written),
             QStringLiteral("location,date,precipitation,temp_max,temp_min,wind,weather,temp_max-temp_min,Year(date)\n"
                            "Seattle,2012-01-01,0.0,12.8,5.0,4.7,drizzle,7.8,2012\n"
                            "Seattle,2012-06-02,10.9,10.6,2.8,4.5,rain,7.8,2012\n"
                            "Seattle,2013-01-03,0.8,11.7,7.2,2.3,rain,4.5,2013\n"
                            "Seattle,2013-07-04,0.0,25.6,12.2,3.1,sun,13.4,2013\n"
                            "Seattle,2014-02-05,1.3,8.9,2.8,6.1,rain,6.1,2014\n"));
    const QString report = quarrow.messages().join('\n');
    const QString moved = QStringLiteral("  Info: Option \"%1\": column \"%2\" moved from column %3 to column %4");
    for (const QString &expected :
         {QStringLiteral(" Transform: Calculate, OK\n") + moved.arg("Value 1", "temp_max").arg(3).arg(4) + "\n"
              + moved.arg("Value 2", "temp_min").arg(4).arg(5),
          QStringLiteral(" Transform: Calculate, OK\n") + moved.arg("Value 1", "date").arg(1).arg(2),
          QStringLiteral(" Transform: Unique, OK\n") + moved.arg("Column options", "weather").arg(6).arg(7) + "\n"
              + moved.arg("Column options", "Year(date)").arg(8).arg(9)})
        QVERIFY2(report.contains(expected), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Warning")), qPrintable(report));
}

void TestUnattendedRun::computedNumbersStayNumbers()
{
    // An average and a pivot's averages, with ten decimals, beside zip codes and
    // 19-digit ids: every reader sees the computed values as numbers, and the codes
    // and ids as the texts they are.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("ids.csv"), "zip,id,v\n00501,1234567890123456789,100000\n"
                                       "00544,1234567890123456790,100001\n01001,1234567890123456791,100001\n");
    writeFile(quarrow.path("sales.csv"), "Region,Category,Amount\nN,Desk,100000\nN,Desk,100001\nN,Desk,100001\n"
                                         "S,Chair,-0.1724099452164216\nS,Chair,0.30000000000000004\n");
    const QStringList written{"stats.xlsx", "stats.xls", "stats.json", "pivot.xlsx", "pivot.xls", "pivot.json"};
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *ids = new InputNode(FileTypeDelimited, quarrow.path("ids.csv"), QString(), "ids", 0, QString());
        auto *sales = new InputNode(FileTypeDelimited, quarrow.path("sales.csv"), QString(), "sales", 0, QString());
        sales->setPos(0, 300);
        scene.addItem(ids);
        scene.addItem(sales);
        TransformNode *stats = addTransform(scene, TransformType::Stats, ids, 200);
        TransformNode *pivot = addTransform(scene, TransformType::Pivot, sales, 200);
        pivot->setPos(200, 300);
        scene.run(0, false);
        choose(stats, {"Columns=3", "Calculation=Average"});
        choose(pivot, {"Rows=2", "Columns=1", "Sum=3", "Summarize_As=Average"});
        for (int i = 0; i < written.size(); ++i) {
            const QString name = written.at(i);
            const int type = name.endsWith(".xlsx") ? FileTypeExcelXlsx
                : name.endsWith(".xls")             ? FileTypeExcelXls
                                                    : FileTypeJson;
            auto *output = new OutputNode(type, quarrow.path(name), QString(), name);
            output->setPos(400, 100 * i);
            scene.addItem(output);
            scene.addItem(new Connection(i < 3 ? stats : pivot, output));
        }
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    QByteArray seen;
    QVERIFY(cellValues(quarrow, written, &seen));
    const QString stats = QStringLiteral("s:zip\ts:id\ts:v\n"
                                         "s:00501\ts:1234567890123456789\tn:100000\n"
                                         "s:00544\ts:1234567890123456790\tn:100001\n"
                                         "s:01001\ts:1234567890123456791\tn:100001\n"
                                         "s:Average\t-\tn:100000.6666666667\n");
    const QString pivot = QStringLiteral("s:Region\ts:Chair\ts:Desk\ts:Grand Average\n"
                                         "s:N\tn:0\tn:100000.6666666667\tn:100000.6666666667\n"
                                         "s:S\tn:0.0637950274\tn:0\tn:0.0637950274\n"
                                         "s:Grand Average\tn:0.0637950274\tn:100000.6666666667\tn:60000.425518011\n");
    QString expected;
    for (const QString &name : written)
        expected += name + '\n' + (name.startsWith("stats") ? stats : pivot);
    QCOMPARE(QString::fromUtf8(seen), expected);
}

void TestUnattendedRun::largeComputedNumbersStayNumbers()
{
    // Populations beside 16-digit ids (below 2^53): the variances and the squares
    // of the populations are numbers of up to 37 digits, every reader sees them as
    // the doubles computed, and the ids read from the file stay text; an id column
    // set to Number holds numbers.
    const QList<QPair<QString, double>> countries{{"China", 1376048943.0},
                                                  {"India", 1311050527.0},
                                                  {"United States", 321773631.0},
                                                  {"Indonesia", 257563815.0},
                                                  {"Iceland", 330823.0}};
    QByteArray csv = "country,id,pop\n";
    QStringList ids;
    QList<double> squares;
    for (int i = 0; i < countries.size(); ++i) {
        ids.append(QString::number(1234567890123456LL + i));
        squares.append(countries.at(i).second * countries.at(i).second);
        csv += QStringLiteral("%1,%2,%3\n")
                   .arg(countries.at(i).first, ids.last())
                   .arg(qint64(countries.at(i).second))
                   .toUtf8();
    }
    // The sample variance as the statistics compute it: the square of the deviation.
    const auto variance = [](const QList<double> &values) {
        double sum = 0.0;
        for (double v : values)
            sum += v;
        const double mean = sum / values.size();
        double squared = 0.0;
        for (double v : values)
            squared += (v - mean) * (v - mean);
        const double deviation = std::sqrt(squared / (values.size() - 1));
        return deviation * deviation;
    };
    QList<double> populations;
    for (const auto &country : countries)
        populations.append(country.second);

    QuarrowProcess quarrow;
    writeFile(quarrow.path("pop.csv"), csv);
    const QStringList computed{"stats.xlsx", "stats.xls", "stats.json", "stats.csv"};
    const QStringList manual{"ids.xlsx", "ids.xls", "ids.json"};
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *input = new InputNode(FileTypeDelimited, quarrow.path("pop.csv"), QString(), "pop", 0, QString());
        scene.addItem(input);
        TransformNode *square = addTransform(scene, TransformType::Calculate, input, 200);
        TransformNode *stats = addTransform(scene, TransformType::Stats, square, 400);
        scene.run(0, false);
        choose(square, {"Operation=%2A%20Multiply", "Column1=3", "Column2=3"});
        scene.run(0, false);
        choose(stats, {"Columns=3^4", "Calculation=Variance"});
        const QStringList names = computed + manual;
        QList<OutputNode *> idOutputs;
        for (int i = 0; i < names.size(); ++i) {
            const QString name = names.at(i);
            const int type = name.endsWith(".xlsx") ? FileTypeExcelXlsx
                : name.endsWith(".xls")             ? FileTypeExcelXls
                : name.endsWith(".json")            ? FileTypeJson
                                                    : FileTypeDelimited;
            auto *output = new OutputNode(type, quarrow.path(name), QString(), name);
            output->setPos(600, 100 * i);
            scene.addItem(output);
            if (i < computed.size()) {
                scene.addItem(new Connection(stats, output));
            } else {
                scene.addItem(new Connection(input, output));
                idOutputs.append(output);
            }
        }
        scene.run(0, false);
        for (OutputNode *output : idOutputs) {
            if (output->fileType() == FileTypeJson) {
                output->setJsonTypes(JsonTypesManual);
                output->setJsonColumnTypeList({0, JsonValueNumber, 0});
            } else {
                output->setExcelFormatting(ExcelFormatModeManual);
                output->setExcelColumnFormatList({0, ExcelFormatNumber, 0});
            }
        }
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    // The text written read with Python's float, as the other readers show numbers.
    writeFile(quarrow.path("csv_values.py"),
              "import csv, sys\n"
              "def shown(text):\n"
              "    try:\n"
              "        value = float(text)\n"
              "    except ValueError:\n"
              "        return 's:' + text if text else '-'\n"
              "    return 'n:%d' % int(value) if value.is_integer() else 'n:%r' % value\n"
              "for path in sys.argv[1:]:\n"
              "    print(path.rsplit('/', 1)[-1])\n"
              "    with open(path, encoding='utf-8-sig', newline='') as f:\n"
              "        for row in csv.reader(f):\n"
              "            print('\\t'.join(shown(cell) for cell in row))\n");
    QByteArray seen;
    QByteArray seenCsv;
    QStringList paths;
    for (const QString &name : computed + manual) {
        if (!name.endsWith(".csv"))
            paths.append(quarrow.path(name));
    }
    QVERIFY(runPython(QFINDTESTDATA("data/cell_values.py"), paths, &seen));
    QVERIFY(runPython(quarrow.path("csv_values.py"), {quarrow.path("stats.csv")}, &seenCsv));

    // Every value here is a whole number, which the readers show with all its digits.
    const auto number = [](double value) { return QStringLiteral("n:") + QString::number(value, 'f', 0); };
    const auto statsTable = [&](const QString &id) {
        QString table = QStringLiteral("s:country\ts:id\ts:pop\ts:pop*pop\n");
        for (int i = 0; i < countries.size(); ++i)
            table += QStringLiteral("s:%1\t%2\t%3\t%4\n")
                         .arg(countries.at(i).first, id.arg(ids.at(i)), number(countries.at(i).second),
                              number(squares.at(i)));
        return table + QStringLiteral("s:Variance\t-\t%1\t%2\n").arg(number(variance(populations)),
                                                                     number(variance(squares)));
    };
    QString idsTable = QStringLiteral("s:country\ts:id\ts:pop\n");
    for (int i = 0; i < countries.size(); ++i)
        idsTable += QStringLiteral("s:%1\tn:%2\t%3\n")
                        .arg(countries.at(i).first, ids.at(i), number(countries.at(i).second));
    QString expected;
    for (const QString &name : computed + manual) {
        if (!name.endsWith(".csv"))
            expected += name + '\n' + (name.startsWith("stats") ? statsTable("s:%1") : idsTable);
    }
    QCOMPARE(QString::fromUtf8(seen), expected);
    QCOMPARE(QString::fromUtf8(seenCsv), QStringLiteral("stats.csv\n") + statsTable("n:%1"));
}

void TestUnattendedRun::roundedLargeNumbersStayNumbers()
{
    // Populations of a few countries over the years: Round, Floor and Ceiling of their
    // squares (up to 19 digits, written in exponent form) are those squares, numbers
    // in every reader, as the squares are.
    const QList<QPair<QString, qint64>> countries{
        {"China", 1376048943}, {"India", 1311050527}, {"Indonesia", 257563815}, {"Iceland", 330823}, {"Tuvalu", 9916}};
    QByteArray csv = "country,year,pop\n";
    QList<double> squares;
    for (const auto &country : countries) {
        for (int year = 1955; year <= 2005; year += 25) {
            const qint64 pop = country.second - (2005 - year) * 1234;
            squares.append(double(pop) * double(pop));
            csv += QStringLiteral("%1,%2,%3\n").arg(country.first).arg(year).arg(pop).toUtf8();
        }
    }
    QuarrowProcess quarrow;
    writeFile(quarrow.path("gapminder.csv"), csv);
    const QStringList names{"rounded.xlsx", "rounded.xls", "rounded.json"};
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *input = new InputNode(FileTypeDelimited, quarrow.path("gapminder.csv"), QString(), "pop", 0, QString());
        scene.addItem(input);
        TransformNode *square = addTransform(scene, TransformType::Calculate, input, 200);
        scene.run(0, false);
        choose(square, {"Operation=%2A%20Multiply", "Column1=3", "Column2=3"});
        scene.run(0, false);
        // Each of the squares, one after the other.
        TransformNode *last = square;
        for (const char *operation : {"Round", "Floor", "Ceiling"}) {
            TransformNode *next = addTransform(scene, TransformType::Calculate, last, last->pos().x() + 200);
            scene.run(0, false);
            choose(next, {QStringLiteral("Operation=%1").arg(operation), "Column1=4"});
            scene.run(0, false);
            last = next;
        }
        for (int i = 0; i < names.size(); ++i) {
            const int type = names.at(i).endsWith(".xlsx") ? FileTypeExcelXlsx
                : names.at(i).endsWith(".xls")             ? FileTypeExcelXls
                                                           : FileTypeJson;
            auto *output = new OutputNode(type, quarrow.path(names.at(i)), QString(), names.at(i));
            output->setPos(1000, 100 * i);
            scene.addItem(output);
            scene.addItem(new Connection(last, output));
        }
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    const QString report = quarrow.messages().join('\n');
    QVERIFY2(!report.contains(QStringLiteral("Warning")), qPrintable(report));
    QByteArray seen;
    QVERIFY(cellValues(quarrow, names, &seen));

    QString table = QStringLiteral("s:country\ts:year\ts:pop\ts:pop*pop\ts:Round(pop*pop)\ts:Floor(pop*pop)\t"
                                   "s:Ceiling(pop*pop)\n");
    int i = 0;
    for (const auto &country : countries) {
        for (int year = 1955; year <= 2005; year += 25) {
            const QString square = QStringLiteral("n:") + exactDigits(squares.at(i++));
            table += QStringLiteral("s:%1\tn:%2\tn:%3\t%4\t%4\t%4\t%4\n")
                         .arg(country.first)
                         .arg(year)
                         .arg(country.second - (2005 - year) * 1234)
                         .arg(square);
        }
    }
    QString expected;
    for (const QString &name : names)
        expected += name + '\n' + table;
    QCOMPARE(QString::fromUtf8(seen), expected);
}

void TestUnattendedRun::workbookNumbersStayNumbers()
{
    // Numbers of a workbook beyond the digits a double keeps, beside ordinary ones,
    // read from XLSX and XLS and written to XLSX and JSON: numbers, each the value
    // stored.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("book.py"),
              "import sys, openpyxl\n"
              "wb = openpyxl.Workbook()\n"
              "for row in [('Label', 'Value'), ('avogadro', 6.02e23), ('huge', 1e300), ('big', 2.5e16),\n"
              "            ('decimal', 123.5), ('integer', 42), ('product', -1.8934107258470528e18)]:\n"
              "    wb.active.append(list(row))\n"
              "wb.save(sys.argv[1])\n");
    QVERIFY(runPython(quarrow.path("book.py"), {quarrow.path("numbers.xlsx")}));
    const QString xls = QFINDTESTDATA("../io/excel/data/large_numbers.xls");
    QVERIFY(!xls.isEmpty());
    QVERIFY(QFile::copy(xls, quarrow.path("numbers.xls")));
    const QStringList names{"from_xlsx.xlsx", "from_xlsx.json", "from_xls.xlsx", "from_xls.json"};
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *xlsxInput = new InputNode(FileTypeExcelXlsx, quarrow.path("numbers.xlsx"), QString(), "xlsx", 0,
                                        QString());
        auto *xlsInput = new InputNode(FileTypeExcelXls, quarrow.path("numbers.xls"), QString(), "xls", 0, QString());
        xlsInput->setPos(0, 300);
        scene.addItem(xlsxInput);
        scene.addItem(xlsInput);
        for (int i = 0; i < names.size(); ++i) {
            const int type = names.at(i).endsWith(".xlsx") ? FileTypeExcelXlsx : FileTypeJson;
            auto *output = new OutputNode(type, quarrow.path(names.at(i)), QString(), names.at(i));
            output->setPos(300, 100 * i);
            scene.addItem(output);
            scene.addItem(new Connection(i < 2 ? xlsxInput : xlsInput, output));
        }
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    const QString report = quarrow.messages().join('\n');
    QVERIFY2(!report.contains(QStringLiteral("Warning")), qPrintable(report));
    QByteArray seen;
    QVERIFY(cellValues(quarrow, names, &seen));
    // As Python shows the doubles read (the writers of the workbooks kept 16 digits
    // of the product); a percentage below them in the XLS workbook.
    const QString fromXlsx = QStringLiteral("s:Label\ts:Value\ns:avogadro\tn:601999999999999995805696\n"
                                            "s:huge\tn:%1\ns:big\tn:25000000000000000\ns:decimal\tn:123.5\n"
                                            "s:integer\tn:42\ns:product\tn:%2\n")
                                 .arg(exactDigits(1e300), exactDigits(-1.893410725847053e18));
    const QString fromXls = fromXlsx + QStringLiteral("s:percent\tn:0.25\n");
    QCOMPARE(QString::fromUtf8(seen), names.at(0) + '\n' + fromXlsx + names.at(1) + '\n' + fromXlsx + names.at(2)
                                          + '\n' + fromXls + names.at(3) + '\n' + fromXls);
}

void TestUnattendedRun::outputOptionsFollowMovedColumns_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("reportLines");
    QTest::addColumn<QString>("cells"); // what the readers see in types.json and formats.xlsx

    // One file per city, ids as text in JSON and Excel, amounts as numbers.
    const QString json = QStringLiteral("types.json\ns:id\ts:city\ts:amount\ns:1\ts:oslo.csv\tn:10.5\n"
                                        "s:2\ts:rome.csv\tn:20\n");
    const QString xlsx = QStringLiteral("formats.xlsx\ns:id\ts:city\ts:amount\ns:1\ts:oslo.csv\tn:10.5\n"
                                        "s:2\ts:rome.csv\tn:20\n");
    const auto reordered = [](QString text, const QStringList &order) {
        // The same values with the columns in another order.
        QStringList lines = text.split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split('\t');
            if (cells.size() < 3)
                continue;
            QStringList moved;
            for (const QString &column : order)
                moved.append(cells.at(QStringList{"id", "city", "amount"}.indexOf(column)));
            lines[i] = moved.join('\t');
        }
        return lines.join('\n');
    };
    const QString moved = QStringLiteral("  Info: Option \"%1\": column \"%2\" moved from column %3 to column %4");

    QTest::newRow("as saved") << QByteArray("id,city,amount\n1,oslo.csv,10.5\n2,rome.csv,20\n") << QStringList()
                              << json + xlsx;
    QTest::newRow("city and id swapped")
        << QByteArray("city,id,amount\noslo.csv,1,10.5\nrome.csv,2,20\n")
        << QStringList{moved.arg("Formatting", "id").arg(1).arg(2), moved.arg("Value types", "id").arg(1).arg(2),
                       moved.arg("Files column", "city").arg(2).arg(1)}
        << reordered(json, {"city", "id", "amount"}) + reordered(xlsx, {"city", "id", "amount"});
    QTest::newRow("every column moved")
        << QByteArray("amount,id,city\n10.5,1,oslo.csv\n20,2,rome.csv\n")
        << QStringList{moved.arg("Formatting", "id").arg(1).arg(2), moved.arg("Formatting", "amount").arg(3).arg(1),
                       moved.arg("Value types", "id").arg(1).arg(2), moved.arg("Value types", "amount").arg(3).arg(1),
                       moved.arg("Files column", "city").arg(2).arg(3)}
        << reordered(json, {"amount", "id", "city"}) + reordered(xlsx, {"amount", "id", "city"});
}

void TestUnattendedRun::outputOptionsFollowMovedColumns()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, reportLines);
    QFETCH(QString, cells);

    // Saved after a run on the file as it was; run on the file as it is now.
    QuarrowProcess quarrow;
    writeFile(quarrow.path("saved.csv"), "id,city,amount\n1,oslo.csv,10.5\n2,rome.csv,20\n");
    writeFile(quarrow.path("now.csv"), input);
    {
        GraphScene scene;
        scene.setUnattended(true);
        auto *in = new InputNode(FileTypeDelimited, quarrow.path("saved.csv"), QString(), "in", 0, QString());
        scene.addItem(in);
        auto *files = new OutputNode(FileTypeDelimited, QString(), QString(), "files");
        auto *types = new OutputNode(FileTypeJson, quarrow.path("types.json"), QString(), "types");
        auto *formats = new OutputNode(FileTypeExcelXlsx, quarrow.path("formats.xlsx"), QString(), "formats");
        const QList<OutputNode *> outputs{files, types, formats};
        for (int i = 0; i < outputs.size(); ++i) {
            outputs.at(i)->setPos(300, 100 * i);
            outputs.at(i)->setWriteMode(WriteModeDisabled);
            scene.addItem(outputs.at(i));
            scene.addItem(new Connection(in, outputs.at(i)));
        }
        scene.run(0, false);
        files->setOutputType(OutputMultipleFiles);
        files->setFilesColumn(in->dataset()->columnRef(ColumnIndex(1)));
        types->setJsonTypes(JsonTypesManual);
        types->setJsonColumnTypeList({3, 0, 2});
        formats->setExcelFormatting(ExcelFormatModeManual);
        formats->setExcelColumnFormatList({5, 0, 4});
        for (OutputNode *output : outputs)
            output->setWriteMode(WriteModeOverwrite);
        writeTestDocument(scene, quarrow.path("doc.transform"));
    }

    QVERIFY(quarrow.run({"-cli", "doc.transform", "-file", "in=now.csv", "-verbose"}));
    QVERIFY(!quarrow.crashed());
    QCOMPARE(quarrow.exitCode(), 0);
    const QStringList report = quarrow.messages();
    QStringList infos;
    for (const QString &line : report) {
        if (line.startsWith("  Info:"))
            infos.append(line);
    }
    QCOMPARE(infos, reportLines);
    QVERIFY2(!report.join('\n').contains("Warning"), qPrintable(report.join('\n')));
    // The files are named after the cities, and hold the other columns.
    for (const QString &city : {QStringLiteral("oslo"), QStringLiteral("rome")}) {
        QByteArray written = quarrow.readFile(city + ".csv").replace("\r\n", "\n");
        if (written.startsWith("\xEF\xBB\xBF"))
            written.remove(0, 3);
        QVERIFY2(!written.isEmpty() && !written.contains(".csv"), written.constData());
    }
    QVERIFY(!QFileInfo::exists(quarrow.path("1")) && !QFileInfo::exists(quarrow.path("10.5")));
    QByteArray seen;
    QVERIFY(runPython(QFINDTESTDATA("data/cell_values.py"), {quarrow.path("types.json"), quarrow.path("formats.xlsx")},
                      &seen));
    QCOMPARE(QString::fromUtf8(seen), cells);
}

QTEST_MAIN(TestUnattendedRun)
#include "tst_unattendedrun.moc"
