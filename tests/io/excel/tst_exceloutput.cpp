/*
 * Runs an output node over a small diagram in a temporary folder and checks what lands on disk:
 * through WorkbookOracle for workbooks, rowsOfFile for CSV and plain bytes where a file must stay
 * as it was. One group of tests writes to a single place in the different write modes, another
 * sends rows to the files or sheets named in a column, and a third makes the write fail. Status
 * and message texts are compared word for word, so a changed wording shows up here. The
 * confirmation callback is shared by all output nodes, so a test that sets it must also clear it.
 */
#include "../outputfixture.h"
#include "io/excel/excelreading.h"
#include "core/filetype.h"
#include "core/options.h"
#include "graph/nodeprogress.h"
#include "workbookoracle.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QtTest>

#include <unistd.h>

// Stands in for the main window where a test needs a saved project document.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // A local variable of this type is enough: the tests hand it to nobody, yet relative paths
    // resolve against the folder of its document once it exists, and give a warning before. It
    // must therefore be alive while the output runs.
    explicit MainWindow(const QString &documentPath) : m_documentPath(documentPath) {}
    // Q_INVOKABLE lets the path be asked for by method name through the meta-object, without
    // knowledge of this class.
    Q_INVOKABLE QString documentPath() const { return m_documentPath; }

private:
    QString m_documentPath;
};

namespace {
// Reads a simple CSV file into rows for comparison. It splits at each line feed and comma and
// knows no quoting, so it suits only tables whose cells hold neither. Blank lines are dropped.
QList<QStringList> rowsOfFile(const QString &path)
{
    QList<QStringList> rows;
    QByteArray bytes = fileBytes(path);
    // A byte order mark would otherwise stick to the first column name and spoil the comparison.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const QByteArray &line : bytes.split('\n')) {
        // Trimming also takes off the carriage return of a Windows line ending, so both endings
        // give the same rows.
        if (!line.trimmed().isEmpty())
            rows.append(QString::fromUtf8(line.trimmed()).split(QLatin1Char(',')));
    }
    return rows;
}
}

// The output item's Excel writes and its one file (or sheet) per value.
class TestExcelOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeModes();
    void appendWritesTheHeaderOnce();
    void styleTemplate();
    void multipleFiles();
    void multipleSheetsOfAWorkbook();
    void multipleFilesByWriteMode_data();
    void multipleFilesByWriteMode();
    void multipleFilesNeedTheColumn();
    void confirmation();
    void damagedPackageIsNotEdited_data();
    void damagedPackageIsNotEdited();
    void badPlaces_data();
    void badPlaces();
    void manualNumberInEveryFormat_data();
    void manualNumberInEveryFormat();

private:
    // Filled once by initTestCase and only read afterwards; it goes away with the test object.
    QTemporaryDir m_templates;
};

void TestExcelOutput::initTestCase()
{
    QVERIFY(runPython(QFINDTESTDATA("make_templates.py"), {m_templates.path()}));
}

// Takes one output through several modes over the same file, so the order counts: the first run
// makes the workbook that the New and Disabled runs must leave alone.
void TestExcelOutput::writeModes()
{
    OutputDiagram d(FileTypeExcelXlsx, "out.xlsx");
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QVERIFY2(!d.output->hasWarnings(), qPrintable(d.output->warningsText(true)));
    const WorkbookOracle written(d.path("out.xlsx"));
    QCOMPARE(written.sheetNames(), QStringList{"Quarrow"});
    QCOMPARE(written.values("Quarrow").value(0), (QStringList{"id", "name", "note"}));
    // Row 0 is the header, so this is the third data row, chosen for its line break and its bar
    // inside cells.
    QCOMPARE(written.values("Quarrow").value(3), (QStringList{"3", "two\nlines", "a|b"}));

    // New mode keeps a file that is there, and fails.
    const QByteArray before = fileBytes(d.path("out.xlsx"));
    d.output->setWriteMode(WriteModeNew);
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Write mode='New' and '%1' already exists").arg(d.path("out.xlsx")));
    QCOMPARE(fileBytes(d.path("out.xlsx")), before);

    // A disabled output counts as a success although it does nothing.
    d.output->setWriteMode(WriteModeDisabled);
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(fileBytes(d.path("out.xlsx")), before);

    // Overwriting a file that is no workbook fails and keeps it.
    QVERIFY(writeBytes(d.path("out.xlsx"), "keep"));
    d.output->setWriteMode(WriteModeOverwrite);
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Unable to open/create Excel workbook '%1': The file is not an XLSX workbook.")
                 .arg(d.path("out.xlsx")));
    QCOMPARE(fileBytes(d.path("out.xlsx")), QByteArray("keep"));
}

// Two runs append the same table to one sheet; the sheet must end up with a single header above
// both copies, in either Excel format.
void TestExcelOutput::appendWritesTheHeaderOnce()
{
    for (const int type : {int(FileTypeExcelXlsx), int(FileTypeExcelXls)}) {
        const QString name = type == FileTypeExcelXls ? QStringLiteral("log.xls") : QStringLiteral("log.xlsx");
        OutputDiagram d(type, name);
        d.output->setLocation(d.path(name), QStringLiteral("Log"));
        d.output->setWriteMode(WriteModeAppend);
        d.run();
        d.run();
        QCOMPARE(d.output->status(), int(Node::UpToDate));
        const QList<QStringList> rows = WorkbookOracle(d.path(name)).values("Log");
        // One header and twice the four rows of the table: 1 + 4 + 4 = 9. Row 5 is thus the first
        // of the second run, and would be the header again if that were repeated.
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows.at(0).value(1), QStringLiteral("name"));
        QCOMPARE(rows.at(5).value(1), QStringLiteral("plain"));
        QVERIFY(!isExcelSheetEmpty(type, d.path(name), QStringLiteral("Log")));
        // A sheet that the workbook does not have counts as empty, not as an error.
        QVERIFY(isExcelSheetEmpty(type, d.path(name), QStringLiteral("Other")));
    }
}

// Uses one output with three template settings in turn: a relative path with no saved document,
// the same path with one, and a path to a sheet that does not exist. The table is written each
// time, and trouble with the styling is only a warning.
void TestExcelOutput::styleTemplate()
{
    OutputDiagram d(FileTypeExcelXlsx, "styled.xlsx");
    d.output->setUseStyleTemplate(true);
    // The blanks around the path are deliberate: the message below quotes it without them. The
    // brackets name the sheet to copy from.
    d.output->setExcelStyleTemplatePath(QStringLiteral(" template.xlsx[Style] "));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Relative file path for 'template.xlsx[Style]', but .transform not saved for it to be "
                            "relative to."));

    // Relative to the saved document's folder.
    MainWindow window(QDir(m_templates.path()).filePath("doc.transform"));
    d.run();
    const QString templatePath = QDir(m_templates.path()).filePath("template.xlsx");
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QVERIFY2(!d.output->hasWarnings(), qPrintable(d.output->warningsText(true)));
    QVERIFY(d.output->infoText(true).contains(QStringLiteral("Copied styling from '%1[Style]'.").arg(templatePath)));
    // Column 0 having the template's width shows that the styling arrived, not just that the note
    // claims so.
    QCOMPARE(WorkbookOracle(d.path("styled.xlsx")).sheet("Quarrow").value("widths").toObject().value("0").toDouble(),
             30.0);

    // An absolute path, so the document's folder plays no part and only the sheet name is wrong.
    d.output->setExcelStyleTemplatePath(templatePath + QStringLiteral("[Nope]"));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate)); // styling does not change the write's result
    // Both places of %1 are filled by the one arg call.
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Unable to copy styling from '%1[Nope].\nUnable to read sheet 'Nope' from '%1'.")
                 .arg(templatePath));
}

// Gives each row a target of its own kind, good or bad, and checks that the good ones are written
// while the others are named with their row number or path.
void TestExcelOutput::multipleFiles()
{
    OutputDiagram d;
    const QString dir = d.dir.path();
    // 304 characters with the extension, beyond the 255 that common file systems allow for one
    // name. The fault shows only when the file is opened, which is why its message comes last
    // below.
    const QString longName = dir + QLatin1Char('/') + QString(300, QLatin1Char('x')) + QStringLiteral(".csv");
    // Rows 1 and 3 share a target and must meet in one file; the blanks around the target of row 2
    // must not become part of the name.
    d.setTable(tableOf({{"1", dir + "/a.csv"},
                        {"2", " " + dir + "/b.csv "},
                        {"3", dir + "/a.csv"},
                        {"4", ""},
                        {"5", dir + "/missing/x.csv"},
                        {"6", dir + "/run.exe"},
                        {"7", longName},
                        {"8", "relative.csv"},
                        {"9", dir + "/"}},
                       {"id", "file"}));
    d.output->setOutputType(OutputMultipleFiles);
    // Taken from the source's dataset after setTable, since the reference has to be to a column of
    // the table that is in use.
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(1)));
    d.output->setConfirmFiles(false);
    d.run();

    // Every good target is written, and the rows left out end the output in error.
    QCOMPARE(d.output->status(), int(Node::Error));
    // The files column itself is not written: only id is left of the two columns.
    QCOMPARE(rowsOfFile(dir + "/a.csv"), (QList<QStringList>{{"id"}, {"1"}, {"3"}}));
    QCOMPARE(rowsOfFile(dir + "/b.csv"), (QList<QStringList>{{"id"}, {"2"}}));
    // With both values in one arg call, a path that happened to hold %2 would not be filled a
    // second time.
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Empty value for row 4\n"
                            "Folder does not exist for '%1/missing/x.csv' at row 5\n"
                            "Extension for '%1/run.exe' is blocked in 'Preferences>Output Extensions'.\n"
                            "Relative file path for 'relative.csv' at row 8, but .transform not saved for it to be "
                            "relative to.\n"
                            "no file name for row 9\n"
                            "Unable to write '%2': File name too long")
                 .arg(dir, longName));
    QVERIFY(d.output->infoText(true).contains(QStringLiteral("Written to '%1/a.csv'\nWritten to '%1/b.csv'\n"
                                                             "2 file(s) written")
                                                  .arg(dir)));
}

// Sends three rows to two sheets of one workbook by targets of the form file[sheet]. Rows with the
// same target share a sheet, and the sheets stand in the order in which their targets first
// appear.
void TestExcelOutput::multipleSheetsOfAWorkbook()
{
    OutputDiagram d(FileTypeExcelXlsx, "unused.xlsx");
    d.setTable(tableOf({{"north", "1", "out.xlsx[North]"}, {"south", "2", "out.xlsx[South]"},
                        {"north", "3", "out.xlsx[North]"}},
                       {"region", "amount", "target"}));
    d.output->setOutputType(OutputMultipleFiles);
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(2)));
    d.output->setConfirmFiles(false);
    MainWindow window(d.path("doc.transform")); // relative values are the document's
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    const WorkbookOracle book(d.path("out.xlsx"));
    QCOMPARE(book.sheetNames(), (QStringList{"North", "South"}));
    QCOMPARE(book.values("North"), (QList<QStringList>{{"region", "amount"}, {"north", "1"}, {"north", "3"}}));
    QCOMPARE(book.values("South"), (QList<QStringList>{{"region", "amount"}, {"south", "2"}}));
    // Row 1, column 1 is the first amount under the header; the text gives kind, value and number
    // format.
    QCOMPARE(book.cellText("North", 1, 1), QStringLiteral("n 1 General")); // the amounts are numbers
}

// Makes twelve rows: two file types, two ways to write the name and three runs. Only the last two
// runs write a second time over files that are there.
void TestExcelOutput::multipleFilesByWriteMode_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("stem"); // of the file names in the files column
    QTest::addColumn<QString>("writtenStem");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("again"); // a second write over the files of the first
    const QList<QPair<int, const char *>> types{{FileTypeDelimited, "CSV"}, {FileTypeExcelXlsx, "Excel"}};
    const QList<QPair<QString, const char *>> stems{{"out", "plain name"}, {"{in.fname}", "path variable"}};
    for (const auto &type : types) {
        for (const auto &stem : stems) {
            // The base name of the path that the input called in is given in the test,
            // /data/2024_01_jan.csv.
            const QString writtenStem = stem.first == "out" ? "out" : "2024_01_jan";
            // Returns a pointer because a lambda with a deduced return type would return the
            // QTestData by value, and it cannot be copied.
            const auto row = [&](const char *run) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(type.second, stem.second, run)));
            };
            *row("new into an empty folder") << type.first << stem.first << writtenStem << int(WriteModeNew) << false;
            *row("new again") << type.first << stem.first << writtenStem << int(WriteModeNew) << true;
            *row("overwrite") << type.first << stem.first << writtenStem << int(WriteModeOverwrite) << true;
        }
    }
}

// A file per weather (CSV), or a workbook per city with a sheet per weather (Excel):
// whatever its name is written with, a file is reported as what happened to it.
void TestExcelOutput::multipleFilesByWriteMode()
{
    QFETCH(int, fileType);
    QFETCH(QString, stem);
    QFETCH(QString, writtenStem);
    QFETCH(int, writeMode);
    QFETCH(bool, again);

    const bool excel = fileType == FileTypeExcelXlsx;
    // The rows go to the targets in the files column; the name given here is not among the files
    // expected below.
    OutputDiagram d(fileType, excel ? "unused.xlsx" : "unused.csv");
    d.diagram.add(new FakeInput("in", "/data/2024_01_jan.csv"));
    MainWindow window(d.path("doc.transform")); // relative values are the document's
    // The CSV targets lie in this folder, and a target in a folder that does not exist is refused.
    QVERIFY(QDir(d.dir.path()).mkdir("out"));
    const QList<QStringList> weather{
        {"Bergen", "rain", "1"}, {"Oslo", "sun", "2"}, {"Bergen", "sun", "3"}, {"Bergen", "rain", "4"}, {"Oslo", "rain", "5"}};
    // Makes the table for either run. The suffix goes onto the number, so 1 becomes 10 in the
    // second, and the files show which run wrote them.
    const auto tableWith = [&](const QString &suffix) {
        Dataset table = tableOf({}, {"city", "weather", "n", "target"});
        for (const QStringList &r : weather) {
            const QString target = excel ? QStringLiteral("%1_%2.xlsx[%3]").arg(stem, r[0], r[1])
                                         : QStringLiteral("out/%1_%2.csv").arg(stem, r[1]);
            table.appendRow({r[0], r[1], r[2] + suffix, target}, false);
        }
        return table;
    };
    d.setTable(tableWith(QString()));
    d.output->setOutputType(OutputMultipleFiles);
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(3)));
    d.output->setConfirmFiles(true);
    QStringList asked;
    // Answers yes and keeps each question, so that both the wording and the number of questions
    // can be checked.
    OutputNode::setFilesConfirmation([&](const QString &text) {
        asked.append(text);
        return true;
    });
    // The callback refers to the local list asked and would outlive it. The guard clears it even
    // when a failed check leaves the test early.
    const auto forgetConfirmation = qScopeGuard([] { OutputNode::setFilesConfirmation(nullptr); });
    // The first write is always in New mode, into a folder without the files; the mode of the data
    // row comes into force only for a second write.
    d.output->setWriteMode(WriteModeNew);
    d.output->setExcelOverwriteMode(0); // the whole workbook
    if (again) {
        d.run();
        // Drops the question of the first write, so that asked holds only what the run under test
        // asks.
        asked.clear();
        QCOMPARE(d.output->status(), int(Node::UpToDate));
        // The files column is not set again: the new table has the same four columns.
        d.setTable(tableWith(QStringLiteral("0")));
        d.output->setWriteMode(writeMode);
    }
    const QDir dir(d.dir.path());
    const QStringList files = excel ? QStringList{writtenStem + "_Bergen.xlsx", writtenStem + "_Oslo.xlsx"}
                                    : QStringList{"out/" + writtenStem + "_rain.csv", "out/" + writtenStem + "_sun.csv"};
    // The targets in the order of their first rows.
    const QString first = dir.filePath(files[0]);
    const QString second = dir.filePath(files[1]);
    // The rows come as Bergen rain, Oslo sun, Bergen sun, Bergen rain, Oslo rain. Leaving out the
    // repeat gives these four sheets, or for CSV just rain and sun.
    const QStringList targets = excel ? QStringList{first + "[rain]", second + "[sun]", first + "[sun]", second + "[rain]"}
                                      : QStringList{first, second};
    const QString noun = excel ? QStringLiteral("file(s)/sheets(s)") : QStringLiteral("file(s)");
    // Taken after the first write and before the run under test; only the branch where the files
    // must be kept makes use of it.
    QList<QByteArray> before;
    for (const QString &file : files)
        before.append(fileBytes(dir.filePath(file)));

    d.run();

    // Only the lines that name a target are kept, in their order; other notes do not matter here.
    QStringList writtenLines;
    for (const QString &line : d.output->infoText(true).split('\n')) {
        if (line.startsWith("Written to"))
            writtenLines.append(line);
    }
    // The second table's numbers end in 0.
    const QString ten = again ? QStringLiteral("0") : QString();
    // New mode over files that are there: nothing may be written, with or without the
    // confirmation.
    if (writeMode == WriteModeNew && again) {
        // Every file is kept as it was, and the output fails: the confirmation finds
        // nothing to write and asks nothing; unconfirmed (as from the command line),
        // each kept file is named once.
        QVERIFY(asked.isEmpty());
        QCOMPARE(d.output->status(), int(Node::Error));
        QCOMPARE(d.output->warningsText(true), QStringLiteral("0 files written"));
        // Without the confirmation the run gets as far as the files themselves, so the messages
        // now name them.
        d.output->setConfirmFiles(false);
        d.run();
        QCOMPARE(d.output->status(), int(Node::Error));
        QStringList kept; // in the order of their first rows
        // Goes over files, not targets: an Excel workbook with two sheets is still named once.
        for (const QString &file : files)
            kept.append(QStringLiteral("Write mode='New' and '%1' already exists").arg(dir.filePath(file)));
        QCOMPARE(d.output->warningsText(true), (kept + QStringList{"0 files written"}).join('\n'));
        QVERIFY(!d.output->infoText(true).contains(QStringLiteral("Written to")));
        for (int f = 0; f < files.size(); ++f)
            QCOMPARE(fileBytes(dir.filePath(files[f])), before[f]);
        return;
    }

    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QVERIFY2(!d.output->hasWarnings(), qPrintable(d.output->warningsText(true)));
    // The question lists new targets sorted by name but existing ones in the order of their first
    // rows, so a sorted copy is needed for the new ones.
    QStringList sorted = targets;
    sorted.sort();
    // The first arg call fills %1 with the number, 4 for Excel and 2 for CSV; the second fills %2
    // and %3 together.
    const QString confirmation = again ? QStringLiteral("%1 existing %2 to be overwritten:\n%3\n")
                                             .arg(targets.size())
                                             .arg(noun, targets.join('\n'))
                                       : QStringLiteral("%1 new %2 to be created:\n%3\n")
                                             .arg(targets.size())
                                             .arg(noun, sorted.join('\n'));
    // Comparing with a list of one entry also proves that the question was asked exactly once.
    QCOMPARE(asked, QStringList{confirmation + QStringLiteral("\n%1 %2 will be written").arg(targets.size()).arg(noun)});
    QStringList expectedLines;
    for (const QString &target : targets)
        expectedLines.append(QStringLiteral("Written to '%1'").arg(target));
    if (excel) {
        const WorkbookOracle bergenBook(first);
        // Oslo's sheets below come as sun, rain, because its first row is a sunny one: the order
        // is that of the rows, not of the alphabet.
        QCOMPARE(bergenBook.sheetNames(), (QStringList{"rain", "sun"}));
        QCOMPARE(bergenBook.values("rain"),
                 (QList<QStringList>{{"city", "weather", "n"}, {"Bergen", "rain", "1" + ten}, {"Bergen", "rain", "4" + ten}}));
        QCOMPARE(bergenBook.values("sun"), (QList<QStringList>{{"city", "weather", "n"}, {"Bergen", "sun", "3" + ten}}));
        const WorkbookOracle osloBook(second);
        QCOMPARE(osloBook.sheetNames(), (QStringList{"sun", "rain"}));
        QCOMPARE(osloBook.values("sun"), (QList<QStringList>{{"city", "weather", "n"}, {"Oslo", "sun", "2" + ten}}));
        QCOMPARE(osloBook.values("rain"), (QList<QStringList>{{"city", "weather", "n"}, {"Oslo", "rain", "5" + ten}}));
    } else {
        // The rain file takes rows of both cities, still in the order of the table.
        QCOMPARE(rowsOfFile(first),
                 (QList<QStringList>{{"city", "weather", "n"}, {"Bergen", "rain", "1" + ten}, {"Bergen", "rain", "4" + ten},
                                     {"Oslo", "rain", "5" + ten}}));
        QCOMPARE(rowsOfFile(second),
                 (QList<QStringList>{{"city", "weather", "n"}, {"Oslo", "sun", "2" + ten}, {"Bergen", "sun", "3" + ten}}));
    }
    // Each target is reported once, under its resolved name, in the order of first rows and not in
    // the sorted order of the question.
    QCOMPARE(writtenLines, expectedLines);
    // The count is of targets, so two workbooks with two sheets each are reported as 4.
    QVERIFY(d.output->infoText(true).contains(QStringLiteral("\n%1 file(s) written").arg(expectedLines.size())));
    // Nothing was written under the name as typed.
    QCOMPARE(dir.entryList(QDir::Files).filter("{"), QStringList());
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files).filter("{"), QStringList());
}

// Choosing one file per value without naming the column ends in an error with a message of its
// own.
void TestExcelOutput::multipleFilesNeedTheColumn()
{
    OutputDiagram d;
    d.output->setOutputType(OutputMultipleFiles);
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(false), QStringLiteral("No column set for 'Files column'.\n"));
    QCOMPARE(d.output->resultSummary(), QStringLiteral("Error writing"));
}

// Has one target that exists and one that does not, and a user who says no: the question must list
// them apart, and neither file may be touched.
void TestExcelOutput::confirmation()
{
    OutputDiagram d;
    const QString dir = d.dir.path();
    QVERIFY(writeBytes(dir + "/old.csv", "x\n"));
    d.setTable(tableOf({{"1", dir + "/old.csv"}, {"2", dir + "/new.csv"}}, {"id", "file"}));
    d.output->setOutputType(OutputMultipleFiles);
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(1)));
    QString asked;
    // Returning false is the refusal. The output is left at its default for asking, as
    // setConfirmFiles is not called here.
    OutputNode::setFilesConfirmation([&](const QString &text) {
        asked = text;
        return false;
    });
    d.run();
    // Cleared before the first check, because a failed QCOMPARE leaves the test and the callback
    // refers to a local variable.
    OutputNode::setFilesConfirmation(nullptr);
    QCOMPARE(asked, QStringLiteral("1 existing file(s) to be overwritten:\n%1/old.csv\n\n1 new file(s) to be "
                                   "created:\n%1/new.csv\n\n2 file(s) will be written")
                        .arg(dir));
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Output cancelled by user\n0 files written"));
    QCOMPARE(fileBytes(dir + "/old.csv"), QByteArray("x\n"));
    // The refusal holds for new files as well as for those that would be overwritten.
    QVERIFY(!QFile::exists(dir + "/new.csv"));
}

void TestExcelOutput::damagedPackageIsNotEdited_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::newRow("overwrite the sheet") << int(WriteModeOverwrite);
    QTest::newRow("append") << int(WriteModeAppend);
}

// A workbook whose zip directory holds an entry without a name
// (the chart sheet's relationships) is read, but an edit in place copied none of
// its parts but the sheets, and said OK. It is refused, and the file is left as it
// was.
void TestExcelOutput::damagedPackageIsNotEdited()
{
    QFETCH(int, writeMode);
    const QByteArray original = fileBytes(QFINDTESTDATA("data/xlsx-edit-drops-workbook-part.xlsx"));
    // Without the data file the last comparison would prove nothing, so this stops the test first.
    QVERIFY(!original.isEmpty());
    OutputDiagram d(FileTypeExcelXlsx, "damaged.xlsx");
    const QString path = d.path("damaged.xlsx");
    QVERIFY(writeBytes(path, original));
    // Still readable: the reader finds what it needs.
    QVERIFY(!isExcelSheetEmpty(FileTypeExcelXlsx, path, QString()));
    // The target is a sheet of another name, so neither mode has reason to touch the damaged entry
    // itself; the refusal concerns the package as a whole.
    d.output->setLocation(path, QStringLiteral("New"));
    d.output->setWriteMode(writeMode);
    d.output->setExcelOverwriteMode(1); // only the sheet: the workbook is edited in place
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("Unable to open/create Excel workbook '%1': The zip package is damaged and cannot "
                            "be edited in place without losing parts: Entry 12 of the zip directory has no name.")
                 .arg(path));
    // Compared byte for byte, since a workbook that still opens could already have lost a part.
    QCOMPARE(fileBytes(path), original);
}

// Crosses two formats, two write modes and seven places into 28 rows. The names of the places are
// more than labels: the target is chosen from them here and the set-up in badPlaces, so a renamed
// place must be renamed in both.
void TestExcelOutput::badPlaces_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // %1 the target, %2 the folder that is in the way

    // The second text is the end of the message; the common beginning is put before it when the
    // row is made.
    const QList<QPair<QString, QString>> places{
        {"missing folder", "the folder '%2' does not exist"},
        // The first folder the system did not find, whatever follows it.
        {"missing folder, dot dot below it", "the folder '%2' does not exist"},
        {"below a file, a folder below it", "'%2' is a file, not a folder"},
        {"a folder", "'%1' is a folder, not a file"},
        {"below a file", "'%2' is a file, not a folder"},
        {"read-only folder", "Permission denied"},
        {"read-only file", "Existing file %1 is not writable"}};
    for (const int type : {int(FileTypeExcelXlsx), int(FileTypeExcelXls)}) {
        const QString extension = type == FileTypeExcelXls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
        for (const int mode : {int(WriteModeOverwrite), int(WriteModeAppend)}) {
            for (const auto &place : places) {
                // For a folder in the way, out.xlsx is itself that folder; for the dot dot case
                // the target is folder/s/../out.xlsx, where folder is what is missing.
                const QString target = place.first == QLatin1String("a folder") || place.first == "read-only file"
                    ? "out" + extension
                    : place.first.endsWith("dot dot below it") ? "folder/s/../out" + extension
                    : place.first.endsWith("a folder below it") ? "folder/sub/out" + extension
                                                                : "folder/out" + extension;
                // Gives names such as xlsx, overwrite, missing folder; mid(1) takes off the dot of
                // the extension.
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(extension.mid(1), writeModeName(mode).toLower(), place.first)))
                    << type << mode << place.first << target << "Unable to save to '%1': " + place.second;
            }
        }
    }
}

// An output that cannot write says why, in the words of every output, on one line;
// what was there is left as it was.
void TestExcelOutput::badPlaces()
{
    QFETCH(int, fileType);
    QFETCH(int, writeMode);
    QFETCH(QString, place);
    QFETCH(QString, target);
    QFETCH(QString, message);

    OutputDiagram d(fileType, target);
    const QString path = d.path(target);
    const QString folder = d.path("folder");
    // True for the two places that are first written to normally and then locked.
    const bool permissions = place.startsWith(QLatin1String("read-only"));
    // Root writes anywhere.
    if (permissions && geteuid() == 0)
        QSKIP("permissions do not stop root");
    // The target is made a folder with a file inside, so that its content can be checked after the
    // failed write.
    if (place == QLatin1String("a folder")) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeBytes(path + "/inside.txt", "keep"));
    } else if (place.startsWith(QLatin1String("below a file"))) {
        // The name folder is given to a plain file, so nothing can lie below it.
        QVERIFY(writeBytes(folder, "keep"));
    } else if (permissions) {
        // A workbook written before, then locked.
        QVERIFY(QDir().mkpath(folder));
        // Runs before the write mode of the row is set, while the place is still writable, to
        // leave a good workbook behind.
        d.run();
        QCOMPARE(d.output->status(), int(Node::UpToDate));
        const QString locked = place == QLatin1String("read-only folder") ? folder : path;
        // Takes away the right to write but leaves read and execute, without which the folder
        // could not be entered and its files not be compared.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Stays empty where no file is at the target, which the last check uses to tell the two cases
    // apart.
    const QByteArray before = QFileInfo(path).isFile() ? fileBytes(path) : QByteArray();

    d.output->setWriteMode(writeMode);
    d.output->setExcelOverwriteMode(0);
    {
        // As in a command-line run: no advice about files open in another program.
        const UnattendedRunScope unattended;
        d.run();
    }
    // The rights are given back before any check, since a failed one leaves the test and the
    // temporary folder could then not be removed.
    if (permissions)
        QFile::setPermissions(place == QLatin1String("read-only folder") ? folder : path,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(d.output->status(), int(Node::Error));
    // %2 is replaced by hand because not every message has it, and arg would complain of a value
    // without a place. The arg call then fills %1, in both spots where the message has two.
    QCOMPARE(d.output->warningsText(false),
             QString(message).replace("%2", QDir::toNativeSeparators(folder)).arg(QDir::toNativeSeparators(path)));

    // Each kind of place has its own proof that it was left alone; a missing folder must not have
    // been created.
    if (place == QLatin1String("a folder"))
        QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{"inside.txt"});
    else if (place.startsWith(QLatin1String("below a file")))
        QCOMPARE(fileBytes(folder), QByteArray("keep"));
    else if (permissions)
        QCOMPARE(fileBytes(path), before);
    else
        QVERIFY(!QFileInfo::exists(folder));
    // Looks for workbooks left beside the target, hidden ones too: one where a workbook was
    // written first, none elsewhere. Only files are listed, so a folder named out.xlsx does not
    // count.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"*.xls*"}, QDir::Files | QDir::Hidden).size(),
             before.isEmpty() ? 0 : 1);
}

// Creates the application object that MainWindow, being a widget, needs. The functions defined
// below it run too, as Qt Test finds them by the class declaration.
QTEST_MAIN(TestExcelOutput)
void TestExcelOutput::manualNumberInEveryFormat_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    // Both workbook formats expect the word Excel, so this cannot be derived from the row's name.
    QTest::addColumn<QString>("kind"); // as the count of other issues names it

    QTest::newRow("XLSX") << int(FileTypeExcelXlsx) << "out.xlsx" << "Excel";
    QTest::newRow("XLS") << int(FileTypeExcelXls) << "out.xls" << "Excel";
    QTest::newRow("JSON") << int(FileTypeJson) << "out.json" << "JSON";
}

void TestExcelOutput::manualNumberInEveryFormat()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(QString, kind);

    // A column the user set to Number: every cell that reads as a number is one, a
    // code with leading zeros too; the others stay texts, and the same lines say so
    // in every format, the first five and a count.
    const QList<QPair<QString, QVariant>> cells{
        {"00501", 501.0},         {"Holtsville", QVariant()}, {"-01", -1.0},
        {"12 apples", QVariant()}, {"1,234.5", 1234.5},       {"1e400", QVariant()},
        {"1.8935106935314173e+18", 1.8935106935314173e+18}, {"$5", QVariant()},
        {" 42 ", 42.0},           {"1,5", QVariant()},        {"1e3", 1000.0},
        {"N/A", QVariant()},      {"x", QVariant()}};
    // The column code is the same in each row and set to text; only v is under test.
    Dataset table = tableOf({}, {"code", "v"});
    for (const auto &cell : cells)
        table.appendRow({"c", cell.first}, false);
    OutputDiagram d(fileType, name);
    d.setTable(table);
    // JSON and Excel have settings of their own for the same wish: one entry per column, text for
    // code and number for v.
    if (fileType == FileTypeJson) {
        d.output->setJsonTypes(JsonTypesManual);
        d.output->setJsonColumnTypeList({JsonValueString, JsonValueNumber});
    } else {
        d.output->setExcelFormatting(ExcelFormatModeManual);
        d.output->setExcelColumnFormatList({ExcelFormatText, ExcelFormatNumber});
    }
    d.run();
    // Cells that do not fit the type are warned about but do not make the write fail.
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    // Seven of the thirteen cells are no numbers: five are named, and N/A and x make up the 2
    // others. 1e400 is among them because it exceeds a double, 1,5 because its comma does not set
    // off three digits.
    QCOMPARE(d.output->warningsText(false),
             QStringLiteral("'Holtsville' not of type Number in column 2.\n'12 apples' not of type Number in column 2.\n"
                            "'1e400' not of type Number in column 2.\n'$5' not of type Number in column 2.\n"
                            "'1,5' not of type Number in column 2.\n+ 2 other %1 type issues\n")
                 .arg(kind));

    QStringList seen;
    QStringList expected;
    // Writes each cell as kind and value, such as n 501 for 00501 or s $5. Seventeen significant
    // digits tell any two doubles apart, so a number that lost precision would differ.
    for (const auto &cell : cells) {
        expected.append(cell.second.isValid() ? QStringLiteral("n %1").arg(cell.second.toDouble(), 0, 'g', 17)
                                              : QStringLiteral("s ") + cell.first);
    }
    if (fileType == FileTypeJson) {
        const QJsonArray rows = QJsonDocument::fromJson(fileBytes(d.path(name))).array();
        for (const QJsonValue &row : rows) {
            const QJsonValue v = row.toObject().value(QLatin1String("v"));
            // The kind comes from the JSON type in the file, so a number written as a quoted text
            // shows up as s.
            seen.append(v.isDouble() ? QStringLiteral("n %1").arg(v.toDouble(), 0, 'g', 17)
                                     : QStringLiteral("s ") + v.toString());
        }
    } else {
        const WorkbookOracle book(d.path(name));
        // Checked first, so that an unreadable workbook fails here and not as a list of differing
        // cells.
        QVERIFY(book.ok());
        // Starts at 1 to pass over the header and runs to cells.size() inclusive, so sheet row r
        // holds the cell r - 1 of the list.
        for (int r = 1; r <= cells.size(); ++r) {
            const QJsonValue v = book.cell("Quarrow", r, 1).value(QLatin1String("value"));
            seen.append(v.isDouble() ? QStringLiteral("n %1").arg(v.toDouble(), 0, 'g', 17)
                                     : QStringLiteral("s ") + v.toString());
        }
    }
    QCOMPARE(seen, expected);
}

#include "tst_exceloutput.moc"
