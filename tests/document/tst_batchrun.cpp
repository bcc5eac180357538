#include "core/filetype.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/ui/eventloopturn.h"
#include "document/batchfiles.h"
#include "document/batchitems.h"
#include "document/batchrun.h"
#include "document/batchsettings.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/nodeprogress.h"
#include "io/excel/excelwriting.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/pathvariables.h"
#include "../app/quarrowprocess.h"
#include "../io/excel/pythontool.h"
#include "../io/excel/workbookoracle.h"
#include "../settings/testsettings.h"
#include "../support/linkedplaces.h"
#include "../support/writtenfiles.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Log lines with the clock taken out.
QStringList withoutTimes(QStringList lines)
{
    static const QRegularExpression seconds(QStringLiteral(" [0-9.e+-]+ second\\(s\\)"));
    static const QRegularExpression started(QStringLiteral("^Started at .*"));
    for (QString &line : lines) {
        line.replace(seconds, QStringLiteral(" # second(s)"));
        line.replace(started, QStringLiteral("Started at #"));
    }
    return lines;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The CSV input "in" feeding the CSV output "out", in a folder of input files.
struct BatchFixture
{
    explicit BatchFixture(int writeMode = WriteModeOverwrite)
    {
        input = new InputNode(FileTypeDelimited, dir.filePath("doc-input.csv"), QString(), QStringLiteral("in"), 0,
                              QString());
        scene.addItem(input);
        output = new OutputNode(FileTypeDelimited, dir.filePath("doc-output.csv"), QString(), QStringLiteral("out"));
        output->setWriteMode(writeMode);
        output->setPos(QPointF(300, 0));
        scene.addItem(output);
        scene.addItem(new Connection(input, output));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // a.csv holding the row A,1, b.csv B,2 and so on.
    void makeInputs(int count)
    {
        for (int i = 0; i < count; ++i) {
            const char letter = char('a' + i);
            writeBytes(path(QStringLiteral("%1.csv").arg(letter)),
                       QByteArray("name,n\n") + char(letter - 32) + ',' + QByteArray::number(i + 1) + '\n');
        }
    }

    // Runs the rows; the lines logged, errors between "** " and " **" as in the log file.
    QStringList run(const QList<BatchRow> &rows, const BatchRunOptions &options = {},
                    const std::function<void(BatchRun &, const QString &)> &onLine = {})
    {
        BatchRun batch(&scene);
        QStringList lines;
        QObject::connect(&batch, &BatchRun::lineLogged, [&](const QString &text, bool error) {
            lines.append(error ? QStringLiteral("** %1 **").arg(text) : text);
            if (onLine)
                onLine(batch, text);
        });
        QObject::connect(&batch, &BatchRun::rowProgress,
                         [&](int row, int percent) { progress.append(QStringLiteral("%1:%2").arg(row).arg(percent)); });
        batch.run(rows, options);
        stopped = batch.wasStopped();
        errors = batch.totalErrors();
        return withoutTimes(lines);
    }

    TestSettings settingsStore;
    QTemporaryDir dir;
    GraphScene scene;
    InputNode *input = nullptr;
    OutputNode *output = nullptr;
    QStringList progress;
    bool stopped = false;
    int errors = 0;
};

BatchRow row(const QString &in, const QString &out)
{
    return BatchRow{{QStringLiteral("in"), in}, {QStringLiteral("out"), out}};
}

// A document read as the window reads it and never run: the input "m" feeds the
// output "wet" (one file) and the output "byw", which writes one file per value of
// the column "weather" (absolute paths: there is no document folder to be relative
// to here), in Overwrite mode unless setUp changes its options.
struct WeatherDocument
{
    explicit WeatherDocument(const std::function<void(OutputNode *)> &setUp = {})
    {
        writeMonth("weather-2012-01.csv", {{"1", "rain"}, {"2", "snow"}, {"3", "rain"}});
        GraphScene built;
        auto *input = new InputNode(FileTypeDelimited, path("weather-2012-01.csv"), QString(), QStringLiteral("m"),
                                    0, QString());
        built.addItem(input);
        auto *wet = new OutputNode(FileTypeDelimited, path("doc-wet.csv"), QString(), QStringLiteral("wet"));
        wet->setPos(QPointF(300, 0));
        built.addItem(wet);
        built.addItem(new Connection(input, wet));
        auto *byw = new OutputNode(FileTypeDelimited, path("doc-byw.csv"), QString(), QStringLiteral("byw"));
        byw->setPos(QPointF(300, 100));
        built.addItem(byw);
        built.addItem(new Connection(input, byw));
        input->process(false, false);
        byw->setOutputType(OutputMultipleFiles);
        byw->setFilesColumn(input->dataset()->columnRef(ColumnIndex(1)));
        if (setUp)
            setUp(byw);
        QString error;
        QVERIFY2(writeDocument(nullptr, built, QString(), BatchSettings(), path("weather.transform"), false, &error),
                 qPrintable(error));
        DocumentProperties properties;
        QVERIFY2(readDocument(&scene, path("weather.transform"), {}, &properties, &error), qPrintable(error));
        QVERIFY(!properties.autoRunOn);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Rows of day and weather; the weather names a file of the folder.
    void writeMonth(const QString &name, const QList<QPair<QString, QString>> &days)
    {
        QByteArray text = "day,weather\n";
        for (const auto &day : days)
            text += (day.first + ',' + (day.second.isEmpty() ? QString() : path(day.second + ".csv"))).toUtf8() + '\n';
        writeBytes(path(name), text);
    }
    BatchRow row(const QString &month) const
    {
        return BatchRow{{QStringLiteral("m"), path(month)}, {QStringLiteral("wet"), path("wet_{m}.csv")}};
    }
    // The lines of each combination, from its "-Input" line to its error count.
    QStringList combination(const QString &month, const QStringList &checks) const
    {
        const QString wet = path("wet_" + QFileInfo(month).completeBaseName() + ".csv");
        return QStringList{"", "-Input: alias=m, location=" + path(month),
                           "-Output: alias=byw, location=Multiple files, write mode=Overwrite",
                           "-Output: alias=wet, location=" + wet + ", write mode=Overwrite, action=doesn't exist, create",
                           "Processing..."}
            + checks;
    }
    // The files of the folder the weather names, each with its rows.
    QStringList weatherFiles() const
    {
        QStringList files;
        for (const char *name : {"fog.csv", "rain.csv", "snow.csv"}) {
            if (QFile::exists(path(name)))
                files.append(QString::fromLatin1(name) + ": "
                             + readWrittenText(path(name)).split('\n', Qt::SkipEmptyParts).join(' '));
        }
        return files;
    }

    TestSettings settingsStore;
    QTemporaryDir dir;
    // The copies a batch runs are its children, as the window's are the window's.
    QObject owner;
    GraphScene scene{&owner};
};

// A document read as the window reads it: the input "m" (a month of days, each with
// a target) feeds the single-file outputs "one" and "two" and the output "many",
// which writes one file per target. The outputs named write in the mode given
// (Append unless told), the others are disabled and take no part in a batch.
struct ClearingDocument
{
    ClearingDocument(int fileType, const QStringList &appending, int writeMode = WriteModeAppend)
    {
        writeBytes(path("month.csv"), "day,target\n1,x.csv\n");
        GraphScene built;
        auto *input =
            new InputNode(FileTypeDelimited, path("month.csv"), QString(), QStringLiteral("m"), 0, QString());
        built.addItem(input);
        OutputNode *many = nullptr;
        int y = 0;
        for (const QString alias : {"one", "two", "many"}) {
            auto *output = new OutputNode(fileType, path("doc-" + alias), QString(), alias);
            output->setWriteMode(appending.contains(alias) ? writeMode : WriteModeDisabled);
            output->setPos(QPointF(300, y += 100));
            built.addItem(output);
            built.addItem(new Connection(input, output));
            many = output;
        }
        input->process(false, false);
        many->setOutputType(OutputMultipleFiles);
        many->setFilesColumn(input->dataset()->columnRef(ColumnIndex(1)));
        QString error;
        QVERIFY2(writeDocument(nullptr, built, QString(), BatchSettings(), path("clearing.transform"), false, &error),
                 qPrintable(error));
        DocumentProperties properties;
        QVERIFY2(readDocument(&scene, path("clearing.transform"), {}, &properties, &error), qPrintable(error));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Files, folders, links and workbooks, one a line: "file NAME TEXT" ('|' for a
    // line break), "dir NAME", "link NAME TARGET", "rawlink NAME TEXT" (a link as
    // written, read from its own folder), "hardlink NAME FILE" (a second name),
    // "book NAME SHEET,SHEET".
    void make(const QStringList &things) const
    {
        for (const QString &thing : things) {
            const QString kind = thing.section(' ', 0, 0);
            const QString name = thing.section(' ', 1, 1);
            const QString rest = thing.section(' ', 2);
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path(name)).path()));
            if (kind == "file") {
                writeBytes(path(name), QString(rest).replace('|', '\n').toUtf8());
            } else if (kind == "dir") {
                QVERIFY(QDir(dir.path()).mkpath(name));
            } else if (kind == "link") {
                QVERIFY(QFile::link(path(rest), path(name)));
            } else if (kind == "rawlink") {
                QCOMPARE(::symlink(qPrintable(rest), qPrintable(path(name))), 0);
            } else if (kind == "hardlink") {
                QCOMPARE(::link(qPrintable(path(rest)), qPrintable(path(name))), 0);
            } else {
                Dataset table;
                table.setColumnCount(1);
                table.setHeader({"kept"});
                table.appendRow({"1"}, true);
                QString error;
                for (const QString &sheet : rest.split(','))
                    QVERIFY2(writeExcelSheet(FileTypeExcelXlsx, path(name), sheet, true, false, table, {}, {}, true,
                                             &error, nullptr),
                             qPrintable(error));
            }
        }
    }
    // Month i holds a day for each of its targets, days counted across the months.
    void writeMonths(const QStringList &months) const
    {
        int day = 0;
        for (int i = 0; i < months.size(); ++i) {
            QByteArray text = "day,target\n";
            for (const QString &target : months.at(i).split(' '))
                text += QByteArray::number(++day) + ',' + path(target).toUtf8() + '\n';
            writeBytes(path(QStringLiteral("month%1.csv").arg(i + 1)), text);
        }
    }
    // "MONTH ONE TWO": the month's number and the locations of the single-file
    // outputs, '-' for none.
    BatchRow row(const QString &text) const
    {
        const QStringList parts = text.split(' ');
        BatchRow row{{QStringLiteral("m"), path("month" + parts.at(0) + ".csv")}};
        for (int i : {1, 2}) {
            if (parts.at(i) != "-")
                row.insert(i == 1 ? QStringLiteral("one") : QStringLiteral("two"), path(parts.at(i)));
        }
        return row;
    }
    // Everything under the folder but the document and its months, hidden names too:
    // a link with its target, a folder with what it holds, a file with its lines (a
    // workbook with its sheets and the first cell of each row), paths relative to it.
    QStringList disk(const QString &under = QString()) const
    {
        QStringList seen;
        const QString prefix = dir.path() + '/';
        const auto entries = QDir(path(under)).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = under.isEmpty() ? entry.fileName() : under + '/' + entry.fileName();
            if (name == "clearing.transform" || name.startsWith("month"))
                continue;
            if (entry.isSymLink()) {
                seen.append(name + " -> " + QFile::decodeName(LinkedPlaces::linkText(entry.filePath())).remove(prefix));
            } else if (entry.isDir()) {
                seen.append(name + '/');
                seen += disk(name);
            } else if (entry.suffix() == "xlsx") {
                const WorkbookOracle book(entry.filePath());
                QStringList sheets;
                for (const QString &sheet : book.sheetNames()) {
                    QStringList cells;
                    for (const QStringList &cellsOfRow : book.values(sheet))
                        cells.append(cellsOfRow.value(0));
                    sheets.append(sheet + ": " + cells.join(' '));
                }
                seen.append(name + ": " + sheets.join(", "));
            } else {
                const QString text = readWrittenText(entry.filePath()).remove(prefix);
                seen.append(name + ": " + text.split('\n', Qt::SkipEmptyParts).join(' '));
            }
        }
        return seen;
    }

    // Runs the rows ("MONTH ONE TWO", as row() takes them) with "clear 'Append'
    // outputs before first append" as clearBeforeAppend says; the lines logged, as
    // whatHappened gives them.
    QStringList run(const QStringList &rows, const std::function<void(BatchRun &)> &beforeRun = {});

    bool clearBeforeAppend = true;
    TestSettings settingsStore;
    QTemporaryDir dir;
    // The copies a batch runs are its children, as the window's are the window's.
    QObject owner;
    GraphScene scene{&owner};
};

// A batch's lines without those that say where it is and when (row numbers, inputs,
// times), the folder's path taken out.
QStringList whatHappened(const QStringList &lines, const QString &folder)
{
    static const QRegularExpression where(QStringLiteral(
        "^(|Started at #|Processing row=.*|-Input: .*|Completed in # second\\(s\\)|Finished in # second\\(s\\))$"));
    QStringList kept;
    for (QString line : withoutTimes(lines)) {
        if (!where.match(line).hasMatch())
            kept.append(line.remove(folder + '/'));
    }
    return kept;
}

QStringList ClearingDocument::run(const QStringList &rows, const std::function<void(BatchRun &)> &beforeRun)
{
    QList<BatchRow> batchRows;
    for (const QString &text : rows)
        batchRows.append(row(text));
    BatchRun batch(&scene);
    QStringList logged;
    QObject::connect(&batch, &BatchRun::lineLogged, [&](const QString &line, bool error) {
        logged.append(error ? QStringLiteral("** %1 **").arg(line) : line);
    });
    if (beforeRun)
        beforeRun(batch);
    BatchRunOptions options;
    options.clearBeforeAppend = clearBeforeAppend;
    batch.run(batchRows, options);
    return whatHappened(logged, dir.path());
}
} // namespace

class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void openingChecks_data();
    void openingChecks();
    void filesOfALocation_data();
    void filesOfALocation();
    void sheetPatternsTakeTheMatchingSheets();
    void combinationsVaryTheLastAliasFastest();
    void rowsRunAndFailOneByOne();
    void writeModesAcrossCombinations_data();
    void writeModesAcrossCombinations();
    void stop_data();
    void stop();
    void aStopFromAnEarlierRunIsForgotten();
    void logFileModes();
    void multipleFilesOfADocumentNeverRun();
    void multipleFilesThatWriteNothingAreErrors_data();
    void multipleFilesThatWriteNothingAreErrors();
    void multipleFilesKeptInNewModeSayWhyAsTheCommandLineDoes_data();
    void multipleFilesKeptInNewModeSayWhyAsTheCommandLineDoes();
    void newWorkbooksTakeEverySheetOfTheirWrite();
    void multipleFilesClearedBeforeTheirFirstAppend_data();
    void multipleFilesClearedBeforeTheirFirstAppend();
    void stopDuringAMultipleFilesWrite_data();
    void stopDuringAMultipleFilesWrite();
    void clearingLosesNothingTheRunDidNotWrite_data();
    void clearingLosesNothingTheRunDidNotWrite();
    void aClearingWriteCutShortLeavesTheOldFile_data();
    void aClearingWriteCutShortLeavesTheOldFile();
    void clearingSparesAFileMadeDuringTheRun();
    void aFileThatCannotBeReplacedIsAppendedTo_data();
    void aFileThatCannotBeReplacedIsAppendedTo();
    void appendLinesNameOnlyWhatWasWritten_data();
    void appendLinesNameOnlyWhatWasWritten();
    void overwriteLinesNameTheSheetWritten_data();
    void overwriteLinesNameTheSheetWritten();
};

void TestBatchRun::openingChecks_data()
{
    QTest::addColumn<QString>("inputAlias");
    QTest::addColumn<QStringList>("outputAliases");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("problem");

    const QStringList out{"out"};
    QTest::newRow("fit") << "in" << out << int(WriteModeOverwrite) << true << QString();
    QTest::newRow("no output") << "in" << QStringList() << int(WriteModeOverwrite) << false
                               << "There must be at least 1 output item for batch processing.";
    QTest::newRow("input without alias") << "" << out << int(WriteModeOverwrite) << true
                                         << "All input items must have an alias for batch processing.";
    QTest::newRow("output without alias") << "in" << QStringList{""} << int(WriteModeOverwrite) << true
                                          << "All output items must have an alias for batch processing.";
    QTest::newRow("two outputs one alias") << "in" << QStringList{"out", "out"} << int(WriteModeOverwrite) << true
                                           << "Cannot have more than 1 output item with the same alias (out).";
    QTest::newRow("all disabled")
        << "in" << out << int(WriteModeDisabled) << true
        << "There must be at least 1 output item that does not have 'Write mode'='Disabled'.";
    QTest::newRow("alias on both sides")
        << "x" << QStringList{"x"} << int(WriteModeOverwrite) << true
        << "Input and Output items cannot have the same alias for batch processing ('x').";
    QTest::newRow("not connected") << "in" << out << int(WriteModeOverwrite) << false
                                   << "At least 1 file input must be connected to a non-disabled file output.";
}

void TestBatchRun::openingChecks()
{
    QFETCH(QString, inputAlias);
    QFETCH(QStringList, outputAliases);
    QFETCH(int, writeMode);
    QFETCH(bool, connected);
    QFETCH(QString, problem);

    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, "/data/in.csv", QString(), inputAlias, 0, QString());
    input->setAlias(inputAlias); // the constructor may name an input without alias after its file
    scene.addItem(input);
    // A clipboard input without alias is no obstacle.
    scene.addItem(new InputNode(FileTypeDelimited, QStringLiteral("a,b"), 0, QString()));
    for (const QString &alias : outputAliases) {
        auto *output = new OutputNode(FileTypeDelimited, "/data/out.csv", QString(), alias);
        output->setWriteMode(writeMode);
        scene.addItem(output);
        if (connected)
            scene.addItem(new Connection(input, output));
    }
    QCOMPARE(batchProcessingProblem(scene), problem);
}

void TestBatchRun::filesOfALocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    QTest::newRow("one file") << "b.csv" << QStringList{"b.csv"} << QString();
    QTest::newRow("pattern in any case, sorted") << "*.CSV" << QStringList{"A.csv", "b.csv", "c.Csv"} << QString();
    QTest::newRow("question mark") << "b.cs?" << QStringList{"b.csv"} << QString();
    QTest::newRow("missing file") << "none.csv" << QStringList() << "Input file '%1/none.csv' not found.";
    QTest::newRow("no match") << "*.json" << QStringList() << "No files match wildcard '%1/*.json'.";
    QTest::newRow("folders take no patterns") << "s*/*.csv" << QStringList() << "No files match wildcard '%1/s*/*.csv'.";
    QTest::newRow("fixed sheets") << "b.csv[One, Two]" << QStringList{"b.csv[One]", "b.csv[Two]"} << QString();
}

void TestBatchRun::filesOfALocation()
{
    QFETCH(QString, location);
    QFETCH(QStringList, files);
    QFETCH(QString, error);

    QTemporaryDir dir;
    for (const char *name : {"A.csv", "b.csv", "c.Csv", "d.txt"})
        writeBytes(dir.filePath(name), "x\n");
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    writeBytes(dir.filePath("sub/e.csv"), "x\n");

    const QString full = dir.filePath(location);
    const BatchFiles found = batchFiles(pathWithoutSheet(full), sheetNamesFromPath(full), FileTypeDelimited);
    QStringList expected;
    for (const QString &file : files)
        expected.append(dir.filePath(file));
    QCOMPARE(found.locations, expected);
    QCOMPARE(found.error, error.contains("%1") ? error.arg(dir.path()) : error);
}

void TestBatchRun::sheetPatternsTakeTheMatchingSheets()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("books.py"),
               "import sys, openpyxl\n"
               "def book(path, sheets):\n"
               "    wb = openpyxl.Workbook()\n"
               "    wb.remove(wb.active)\n"
               "    for name, filled in sheets:\n"
               "        sheet = wb.create_sheet(name)\n"
               "        if filled:\n"
               "            sheet.append(['a', 1])\n"
               "    wb.save(path)\n"
               "book(sys.argv[1] + '/Book1.xlsx', [('Data', 1), ('Other', 1), ('data2', 1), ('Data3', 0)])\n"
               "book(sys.argv[1] + '/book2.xlsx', [('Notes', 1)])\n");
    QVERIFY(runPython(dir.filePath("books.py"), {dir.path()}));

    // Every usable sheet whose name matches, in workbook order, after a fixed one;
    // a workbook without such a sheet adds nothing and is no error.
    const BatchFiles found = batchFiles(dir.filePath("book*.xlsx"), {"Other", "DATA*"}, FileTypeExcelXlsx);
    QCOMPARE(found.locations, (QStringList{dir.filePath("Book1.xlsx[Other]"), dir.filePath("Book1.xlsx[Data]"),
                                           dir.filePath("Book1.xlsx[data2]"), dir.filePath("book2.xlsx[Other]")}));
    QCOMPARE(found.error, QString());
}

void TestBatchRun::combinationsVaryTheLastAliasFastest()
{
    QCOMPARE(cartesianProduct({{"a", "b"}, {"x", "y", "z"}}),
             (QList<QStringList>{{"a", "x"}, {"a", "y"}, {"a", "z"}, {"b", "x"}, {"b", "y"}, {"b", "z"}}));
    QCOMPARE(cartesianProduct({{"a"}, {}}), QList<QStringList>());
    QCOMPARE(cartesianProduct({}), QList<QStringList>());
}

void TestBatchRun::rowsRunAndFailOneByOne()
{
    BatchFixture f;
    f.makeInputs(3);
    writeBytes(f.path("blocker.txt"), "a file where the third row wants a folder");
    const QString outputs = f.path("out_{in}.csv");
    const QString log = f.path("batch_{date}.log");

    BatchRunOptions options;
    options.logFile = log;
    const QStringList lines = f.run({row(f.path("a.csv"), outputs), row(f.path("b.csv"), outputs),
                                     row(f.path("c.csv"), f.path("blocker.txt/out_{in}.csv"))},
                                    options);

    QString logPath = log;
    substituteDateTimeVariables(logPath);
    QVERIFY(logPath.contains(QDate::currentDate().toString("yyyy_MM_dd")));
    const auto combination = [&](const QString &in, const QString &out, const QStringList &errors) {
        return QStringList{"", "-Input: alias=in, location=" + f.path(in),
                           "-Output: alias=out, location=" + out + ", write mode=Overwrite, action=doesn't exist, create",
                           "Processing..."}
            + errors + QStringList{"Completed in # second(s)", errors.isEmpty() ? "0 error(s)" : "** 1 error(s) **"};
    };
    const QStringList expectedInFile = QStringList{"Started at #", "", "Processing row=1"}
        + combination("a.csv", f.path("out_a.csv"), {}) + QStringList{"", "Processing row=2"}
        + combination("b.csv", f.path("out_b.csv"), {}) + QStringList{"", "Processing row=3"}
        + combination("c.csv", f.path("blocker.txt/out_c.csv"),
                      {"** File '" + f.path("blocker.txt/out_c.csv") + "' not written. **"})
        + QStringList{"", "Finished in # second(s)", "** Total errors: 1 **"};
    QCOMPARE(lines, QStringList{"Writing to log file '" + logPath + "'"} + expectedInFile);
    QCOMPARE(f.errors, 1);
    QCOMPARE(f.progress, (QStringList{"0:100", "1:100", "2:100"}));

    QCOMPARE(readWrittenText(f.path("out_a.csv")), QStringLiteral("name,n\nA,1\n"));
    QCOMPARE(readWrittenText(f.path("out_b.csv")), QStringLiteral("name,n\nB,2\n"));
    QVERIFY(!QFile::exists(f.path("doc-output.csv")));
    // The open diagram is neither changed nor run.
    QCOMPARE(f.input->location(false), f.path("doc-input.csv"));
    QCOMPARE(f.output->location(false), f.path("doc-output.csv"));
    QCOMPARE(f.output->status(), int(Node::Stale));

    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("** Total errors: 1 **\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(withoutTimes(QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts)),
             QStringList(expectedInFile).filter(QRegularExpression(".")));
}

void TestBatchRun::writeModesAcrossCombinations_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("clearBeforeAppend");
    QTest::addColumn<bool>("there"); // the target, before the run
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("endLines");

    const QString old = QStringLiteral("name,n\nOLD,0\n");
    const QString all = QStringLiteral("A,1\nB,2\nC,3\n");
    QTest::newRow("overwrite") << int(WriteModeOverwrite) << false << true
                               << QStringList{"already exists, overwrite", "already exists, overwrite", "already exists, overwrite"} << "name,n\nC,3\n"
                               << QStringList{"** Attempted to overwrite '%1' 3 times. **", "Total errors: 0"};
    QTest::newRow("append, cleared first")
        << int(WriteModeAppend) << true << true
        << QStringList{"already exists, cleared before first append", "already exists, append",
                       "already exists, append"}
        << "name,n\n" + all << QStringList{"Total errors: 0"};
    // The file the first combination created is the run's own: the others add to it.
    QTest::newRow("append, cleared first, not there before")
        << int(WriteModeAppend) << true << false
        << QStringList{"doesn't exist, create", "already exists, append", "already exists, append"}
        << "name,n\n" + all << QStringList{"Total errors: 0"};
    QTest::newRow("append to old content") << int(WriteModeAppend) << false << true
                                           << QStringList{"already exists, append", "already exists, append", "already exists, append"} << old + all
                                           << QStringList{"Total errors: 0"};
    QTest::newRow("new keeps the file") << int(WriteModeNew) << false << true
                                        << QStringList{"already exists, don't create", "already exists, don't create", "already exists, don't create"} << old
                                        << QStringList{"Total errors: 0"};
}

void TestBatchRun::writeModesAcrossCombinations()
{
    QFETCH(int, writeMode);
    QFETCH(bool, clearBeforeAppend);
    QFETCH(bool, there);
    QFETCH(QStringList, actions);
    QFETCH(QString, written);
    QFETCH(QStringList, endLines);

    BatchFixture f(writeMode);
    f.makeInputs(3);
    QVERIFY(QDir(f.dir.path()).mkpath("out"));
    const QString target = f.path("out/result.csv");
    if (there)
        writeBytes(target, "name,n\nOLD,0\n");

    BatchRunOptions options;
    options.clearBeforeAppend = clearBeforeAppend;
    const QStringList lines = f.run({row(f.path("*.csv"), target)}, options);

    QStringList seen;
    for (const QString &line : lines) {
        const int at = line.indexOf(", action=");
        if (at >= 0)
            seen.append(line.mid(at + 9).remove(" **"));
    }
    QCOMPARE(seen, actions);
    QCOMPARE(f.progress, (QStringList{"0:33", "0:66", "0:100"}));
    QCOMPARE(readWrittenText(target), written);
    QStringList expectedEnd;
    for (const QString &line : endLines)
        expectedEnd.append(line.contains("%1") ? line.arg(target) : line);
    QCOMPARE(lines.mid(lines.size() - expectedEnd.size()), expectedEnd);
}

void TestBatchRun::stop_data()
{
    QTest::addColumn<QString>("stopAfter");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QString>("firstWritten");

    // Stopped once the first combination has run: the second one clears nothing.
    QTest::newRow("between combinations")
        << "0 error(s)" << QStringList{"0 error(s)", "", "Processing row=2", "", "** Stopped by user **"}
        << "name,n\nA,1\n";
    // Stopped while the copy runs: nothing is written, the file it would have
    // cleared is as it was, and the combination says so.
    QTest::newRow("inside a combination")
        << "Processing..." << QStringList{"** Stopped after # second(s) **", "0 error(s)", "", "** Stopped by user **"}
        << "name,n\nKEEP,0\n";
}

void TestBatchRun::stop()
{
    QFETCH(QString, stopAfter);
    QFETCH(QStringList, tail);
    QFETCH(QString, firstWritten);

    BatchFixture f(WriteModeAppend);
    f.makeInputs(2);
    writeBytes(f.path("out_a.csv"), "name,n\nKEEP,0\n");
    writeBytes(f.path("out_b.csv"), "name,n\nKEEP,0\n");
    BatchRunOptions options;
    options.clearBeforeAppend = true;
    const QString outputs = f.path("out_{in}.csv");
    const QStringList lines =
        f.run({row(f.path("a.csv"), outputs), row(f.path("b.csv"), outputs)}, options,
              [&](BatchRun &batch, const QString &text) {
                  // As a click would: it arrives while the event loop turns.
                  if (text == stopAfter)
                      QTimer::singleShot(0, &batch, &BatchRun::stop);
              });

    QVERIFY(f.stopped);
    QCOMPARE(lines.mid(lines.indexOf("Finished in # second(s)") - tail.size() - 1, tail.size()), tail);
    QCOMPARE(lines.count("Processing..."), 1);
    QCOMPARE(readWrittenText(f.path("out_a.csv")), firstWritten);
    // The second row never ran: its Append output was not cleared.
    QCOMPARE(readWrittenText(f.path("out_b.csv")), QStringLiteral("name,n\nKEEP,0\n"));
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".cleared"), QStringList());
}

void TestBatchRun::aStopFromAnEarlierRunIsForgotten()
{
    BatchFixture f;
    f.makeInputs(1);
    stopProcessingRequested = true; // left by a Stop of the window's last run
    f.run({row(f.path("a.csv"), f.path("out.csv"))});
    QVERIFY(!f.stopped);
    QCOMPARE(readWrittenText(f.path("out.csv")), QStringLiteral("name,n\nA,1\n"));
    QVERIFY(!stopProcessingRequested);
}

void TestBatchRun::logFileModes()
{
    BatchFixture f;
    f.makeInputs(1);
    const QString log = f.path("log.txt");
    writeBytes(log, "earlier run\r\n");
    BatchRunOptions options;
    options.logFile = log;

    options.appendToLog = true;
    f.run({row(f.path("a.csv"), f.path("out.csv"))}, options);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("earlier run\r\nStarted at "));
    file.close();

    options.appendToLog = false;
    f.run({row(f.path("a.csv"), f.path("out.csv"))}, options);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("Started at "));
    file.close();

    options.logFile = f.path("no-folder/log.txt");
    const QStringList lines = f.run({}, options);
    QCOMPARE(lines.first(), "** Unable to write to log file '" + options.logFile + "' **");
    QCOMPARE(lines.mid(1), (QStringList{"Started at #", "", "Finished in # second(s)", "Total errors: 0"}));
}

// The diagram of a document opened without a run (automatic running off) is copied
// for each combination: every output of the copy writes as a run of the document
// would, whether or not the diagram ever ran.
void TestBatchRun::multipleFilesOfADocumentNeverRun()
{
    WeatherDocument doc;
    doc.writeMonth("weather-2012-02.csv", {{"1", "fog"}, {"2", "rain"}});
    QStringList writtenByCombination;
    BatchRun batch(&doc.scene);
    QStringList lines;
    connect(&batch, &BatchRun::lineLogged, [&](const QString &text, bool error) {
        lines.append(error ? QStringLiteral("** %1 **").arg(text) : text);
        if (text.startsWith("Completed in"))
            writtenByCombination.append(doc.weatherFiles().join(" | "));
    });
    batch.run({doc.row("weather-2012-01.csv"), doc.row("weather-2012-02.csv")}, {});

    const QStringList done{"Completed in # second(s)", "0 error(s)"};
    const QStringList expected = QStringList{"Started at #", "", "Processing row=1"}
        + doc.combination("weather-2012-01.csv", done) + QStringList{"", "Processing row=2"}
        + doc.combination("weather-2012-02.csv", done)
        + QStringList{"", "Finished in # second(s)", "Total errors: 0"};
    QCOMPARE(withoutTimes(lines), expected);
    QCOMPARE(writtenByCombination, (QStringList{"rain.csv: day 1 3 | snow.csv: day 2",
                                                "fog.csv: day 1 | rain.csv: day 2 | snow.csv: day 2"}));
    QCOMPARE(readWrittenText(doc.path("wet_weather-2012-02.csv")),
             QStringLiteral("day,weather\n1,%1\n2,%2\n").arg(doc.path("fog.csv"), doc.path("rain.csv")));
    // The open diagram is left as it was read: not run, its files column still the
    // document's.
    for (const Node *node : doc.scene.nodes(false)) {
        QCOMPARE(node->status(), int(Node::Stale));
        if (const auto *output = qobject_cast<const OutputNode *>(node); output && output->alias() == "byw")
            QVERIFY(output->hasPendingColumnTexts() && output->filesColumnText() == "2");
    }
}

void TestBatchRun::multipleFilesThatWriteNothingAreErrors_data()
{
    QTest::addColumn<QByteArray>("month");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("written");

    const QString failed = QStringLiteral("** Output alias=byw (Multiple files) returns an error. **");
    QTest::newRow("no rows") << QByteArray("day,weather\n") << QStringList{failed, "** 0 files written **"}
                             << QStringList();
    QTest::newRow("no files column")
        << QByteArray("day\n1\n")
        << QStringList{failed, "** Option \"Files column\": column \"weather\" is gone **",
                       "** No column set for 'Files column'. **"}
        << QStringList();
    QTest::newRow("a row without a file") << QByteArray("day,weather\n1,\n2,%1\n")
                                          << QStringList{failed, "** Empty value for row 1 **"}
                                          << QStringList{"rain.csv: day 2"};
}

// An output that leaves rows or all of its table unwritten ends in error, as the
// command-line run reports it: the log says why and counts it.
void TestBatchRun::multipleFilesThatWriteNothingAreErrors()
{
    QFETCH(QByteArray, month);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, written);

    WeatherDocument doc;
    writeBytes(doc.path("weather-2012-02.csv"), month.replace("%1", doc.path("rain.csv").toUtf8()));
    BatchRun batch(&doc.scene);
    QStringList lines;
    connect(&batch, &BatchRun::lineLogged,
            [&](const QString &text, bool error) { lines.append(error ? QStringLiteral("** %1 **").arg(text) : text); });
    batch.run({doc.row("weather-2012-02.csv")}, {});

    const QStringList expected = doc.combination("weather-2012-02.csv", checks)
        + QStringList{"Completed in # second(s)", "** 1 error(s) **", "", "Finished in # second(s)",
                      "** Total errors: 1 **"};
    QCOMPARE(withoutTimes(lines).mid(3), expected);
    QCOMPARE(batch.totalErrors(), 1);
    QCOMPARE(doc.weatherFiles(), written);
}

void TestBatchRun::multipleFilesKeptInNewModeSayWhyAsTheCommandLineDoes_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("there"); // the weather's files before the run
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("reasons"); // <dir>: the folder

    const QString kept = QStringLiteral("Write mode='New' and '<dir>/%1' already exists");
    const QStringList bothCsv{"rain.csv", "snow.csv"};
    const QStringList bothCsvKept{kept.arg("rain.csv"), kept.arg("snow.csv"), "0 files written"};
    QTest::newRow("all there, confirmed") << int(FileTypeDelimited) << bothCsv << true << bothCsvKept;
    QTest::newRow("all there, not confirmed") << int(FileTypeDelimited) << bothCsv << false << bothCsvKept;
    QTest::newRow("some there, confirmed")
        << int(FileTypeDelimited) << QStringList{"snow.csv"} << true << QStringList{kept.arg("snow.csv")};
    QTest::newRow("some there, not confirmed")
        << int(FileTypeDelimited) << QStringList{"snow.csv"} << false << QStringList{kept.arg("snow.csv")};
    QTest::newRow("workbooks all there, confirmed")
        << int(FileTypeExcelXlsx) << QStringList{"rain.xlsx", "snow.xlsx"} << true
        << QStringList{kept.arg("rain.xlsx"), kept.arg("snow.xlsx"), "0 files written"};
}

// A multiple-files output in New mode keeps the files that are there, and the batch
// log says so file by file, as the command-line run of the same document and files
// does, whether or not the output confirms its files.
void TestBatchRun::multipleFilesKeptInNewModeSayWhyAsTheCommandLineDoes()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, there);
    QFETCH(bool, confirm);
    QFETCH(QStringList, reasons);

    WeatherDocument doc([&](OutputNode *byw) {
        byw->setFileType(fileType);
        byw->setWriteMode(WriteModeNew);
        byw->setConfirmFiles(confirm);
    });
    const QString suffix = fileType == FileTypeDelimited ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    const QString month = doc.path("weather-2012-02.csv");
    writeBytes(month, QStringLiteral("day,weather\n1,%1\n2,%2\n3,%1\n")
                          .arg(doc.path("rain" + suffix), doc.path("snow" + suffix))
                          .toUtf8());
    const auto setUpFiles = [&] {
        for (const char *name : {"rain", "snow"})
            QFile::remove(doc.path(name + suffix));
        for (const QString &name : there)
            writeBytes(doc.path(name), "kept\n");
    };
    const auto weatherFiles = [&] {
        QStringList names;
        for (const char *name : {"rain", "snow"}) {
            if (QFile::exists(doc.path(name + suffix)))
                names.append(name + suffix);
        }
        return names;
    };

    setUpFiles();
    BatchRun batch(&doc.scene);
    QStringList lines;
    connect(&batch, &BatchRun::lineLogged,
            [&](const QString &text, bool error) { lines.append(error ? QStringLiteral("** %1 **").arg(text) : text); });
    batch.run({doc.row("weather-2012-02.csv")}, {});
    const QStringList writtenByBatch = weatherFiles();
    for (const QString &name : there)
        QCOMPARE(readWrittenText(doc.path(name)), QStringLiteral("kept\n"));

    setUpFiles();
    QuarrowProcess quarrow;
    QVERIFY(quarrow.run({doc.path("weather.transform"), "-cli", "-verbose", "-file", "m=" + month, "-file",
                         "wet=" + doc.path("wet_weather-2012-02.csv")}));
    QCOMPARE(quarrow.exitCode(), 1);
    const QStringList report = quarrow.messages();
    const int byw = report.indexOf(" Output file: Multiple files, New, Error");
    QVERIFY2(byw >= 0, qPrintable(report.join('\n')));
    QStringList said;
    // "  Error: " and the indent of its further lines are as wide.
    for (int i = byw + 1; i < report.size() && report.at(i).startsWith("  "); ++i)
        said.append(report.at(i).mid(9));
    QStringList expected;
    for (const QString &reason : reasons)
        expected.append(QString(reason).replace("<dir>", doc.dir.path()));
    QCOMPARE(said, expected);
    QCOMPARE(weatherFiles(), writtenByBatch);

    QStringList checks{"** Output alias=byw (Multiple files) returns an error. **"};
    for (const QString &reason : said)
        checks.append("** " + reason + " **");
    checks += QStringList{"Completed in # second(s)", "** 1 error(s) **"};
    const QStringList logged = withoutTimes(lines);
    const int processing = logged.indexOf("Processing...");
    QCOMPARE(logged.mid(processing + 1, checks.size()), checks);
    QCOMPARE(batch.totalErrors(), 1);
}

// Each month's run creates a workbook a city, a sheet a weather: in New mode a
// workbook its own write created takes all its sheets, and a second batch over the
// same months keeps them all, with a reason for each.
void TestBatchRun::newWorkbooksTakeEverySheetOfTheirWrite()
{
    WeatherDocument doc([](OutputNode *byw) {
        byw->setFileType(FileTypeExcelXlsx);
        byw->setWriteMode(WriteModeNew);
    });
    const QStringList months{"weather-2012-01.csv", "weather-2012-02.csv"};
    for (const QString &month : months) {
        QByteArray text = "day,weather\n";
        int day = 0;
        for (const char *city : {"Bergen", "Oslo"}) {
            for (const char *weather : {"rain", "snow", "rain", "fog"})
                text += QStringLiteral("%1,%2/{m.fname}_%3.xlsx[%4]\n")
                            .arg(++day)
                            .arg(doc.dir.path(), city, weather)
                            .toUtf8();
        }
        writeBytes(doc.path(month), text);
    }
    const QList<BatchRow> rows{doc.row(months[0]), doc.row(months[1])};
    const auto workbooks = [&] {
        QStringList seen;
        for (const QString &month : months) {
            for (const char *city : {"Bergen", "Oslo"}) {
                const QString name = QFileInfo(month).completeBaseName() + "_" + city + ".xlsx";
                const WorkbookOracle book(doc.path(name));
                QStringList sheets;
                for (const QString &sheet : book.sheetNames())
                    sheets.append(QStringLiteral("%1 %2").arg(sheet).arg(book.values(sheet).size() - 1));
                seen.append(name + ": " + sheets.join(", "));
            }
        }
        return seen;
    };

    BatchRun first(&doc.scene);
    first.run(rows, {});
    QCOMPARE(first.totalErrors(), 0);
    const QStringList expected{"weather-2012-01_Bergen.xlsx: rain 2, snow 1, fog 1",
                               "weather-2012-01_Oslo.xlsx: rain 2, snow 1, fog 1",
                               "weather-2012-02_Bergen.xlsx: rain 2, snow 1, fog 1",
                               "weather-2012-02_Oslo.xlsx: rain 2, snow 1, fog 1"};
    QCOMPARE(workbooks(), expected);

    const auto bytesOf = [&](const QString &name) {
        QFile file(doc.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(doc.dir.path()).entryList({"*.xlsx"}))
        before.insert(name, bytesOf(name));
    BatchRun second(&doc.scene);
    QStringList lines;
    connect(&second, &BatchRun::lineLogged, [&](const QString &text, bool error) {
        if (error)
            lines.append(text);
    });
    second.run(rows, {});
    QCOMPARE(second.totalErrors(), 2);
    for (const QString &month : months) {
        const QString stem = QFileInfo(month).completeBaseName();
        for (const char *city : {"Bergen", "Oslo"})
            QVERIFY2(lines.contains(QStringLiteral("Write mode='New' and '%1' already exists")
                                        .arg(doc.path(stem + "_" + city + ".xlsx"))),
                     qPrintable(lines.join('\n')));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(bytesOf(it.key()), it.value());
}

void TestBatchRun::multipleFilesClearedBeforeTheirFirstAppend_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("cleared"); // the files cleared by the first batch, then by the second
    QTest::addColumn<QStringList>("afterClearing");

    QTest::newRow("a file a weather") << int(FileTypeDelimited) << QStringList{"rain.csv", "rain.csv snow.csv"}
                                      << QStringList{"fog: day 0", "rain: day 1 3 4", "snow: day 2 5"};
    // The workbook is the file: cleared whole, its sheet of fog with it.
    QTest::newRow("a sheet a weather") << int(FileTypeExcelXlsx)
                                       << QStringList{"weather.xlsx", "weather.xlsx"}
                                       << QStringList{"rain: day 1 3 4", "snow: day 2 5"};
}

// With "clear 'Append' outputs before first append" a multiple-files output in Append
// mode starts each file it writes anew at the run's first append to it, and the log
// says so where it does; the run's later combinations add to it. A file the run does
// not write is left alone, and without the option every file is appended to.
void TestBatchRun::multipleFilesClearedBeforeTheirFirstAppend()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, cleared);
    QFETCH(QStringList, afterClearing);

    const bool excel = fileType == FileTypeExcelXlsx;
    WeatherDocument doc([&](OutputNode *byw) {
        byw->setFileType(fileType);
        byw->setWriteMode(WriteModeAppend);
    });
    const auto writeMonth = [&](const QString &month, const QStringList &days) {
        QByteArray text = "day,weather\n";
        for (const QString &day : days) {
            const QString weather = day.section(' ', 1);
            const QString target =
                excel ? doc.path("weather.xlsx") + "[" + weather + "]" : doc.path(weather + ".csv");
            text += (day.section(' ', 0, 0) + ',' + target).toUtf8() + '\n';
        }
        writeBytes(doc.path(month), text);
    };
    writeMonth("weather-2011-12.csv", {"0 rain", "0 fog"});
    writeMonth("weather-2012-01.csv", {"1 rain", "2 snow", "3 rain"});
    writeMonth("weather-2012-02.csv", {"4 rain", "5 snow"});
    // The days each weather's file (or sheet) holds, its header first.
    const auto contents = [&] {
        QStringList seen;
        const QStringList sheets = excel ? WorkbookOracle(doc.path("weather.xlsx")).sheetNames() : QStringList();
        for (const QString weather : {"fog", "rain", "snow"}) {
            QStringList days;
            if (excel) {
                if (!sheets.contains(weather))
                    continue;
                for (const QStringList &row : WorkbookOracle(doc.path("weather.xlsx")).values(weather))
                    days.append(row.value(0));
            } else {
                if (!QFile::exists(doc.path(weather + ".csv")))
                    continue;
                days = readWrittenText(doc.path(weather + ".csv")).split('\n', Qt::SkipEmptyParts);
            }
            seen.append(weather + ": " + days.join(' '));
        }
        return seen;
    };
    int errors = 0;
    const auto runBatch = [&](bool clear) -> QStringList {
        BatchRun batch(&doc.scene);
        QStringList lines;
        connect(&batch, &BatchRun::lineLogged, [&](const QString &text, bool error) {
            lines.append(error ? QStringLiteral("** %1 **").arg(text) : text);
        });
        BatchRunOptions options;
        options.clearBeforeAppend = clear;
        batch.run({doc.row("weather-2012-01.csv"), doc.row("weather-2012-02.csv")}, options);
        errors += batch.totalErrors();
        return withoutTimes(lines);
    };
    // The lines of the first month's write, between "Processing..." and its end.
    const auto clearingLines = [&](const QStringList &lines) {
        const int from = lines.indexOf("Processing...") + 1;
        return lines.mid(from, lines.indexOf("Completed in # second(s)", from) - from);
    };
    const auto clearedLines = [&](const QString &files) {
        QStringList expected;
        for (const QString &file : files.split(' '))
            expected.append(QStringLiteral("-Output: alias=byw, location=%1, write mode=Append, action=already "
                                           "exists, cleared before first append")
                                .arg(doc.path(file)));
        return expected;
    };

    BatchRun before(&doc.scene);
    before.run({doc.row("weather-2011-12.csv")}, {});
    QCOMPARE(contents(), (QStringList{"fog: day 0", "rain: day 0"}));

    QStringList lines = runBatch(true);
    QCOMPARE(clearingLines(lines), clearedLines(cleared.at(0)));
    QCOMPARE(lines.filter("cleared before first append").size(), cleared.at(0).count(' ') + 1);
    QCOMPARE(contents(), afterClearing);
    // A second batch clears what the first one wrote: nothing doubles.
    lines = runBatch(true);
    QCOMPARE(clearingLines(lines), clearedLines(cleared.at(1)));
    QCOMPARE(contents(), afterClearing);
    QCOMPARE(QDir(doc.dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".cleared"), QStringList());

    lines = runBatch(false);
    QCOMPARE(clearingLines(lines), QStringList());
    QStringList doubled;
    for (const QString &file : afterClearing)
        doubled.append(file.startsWith("fog") ? file : file + file.mid(file.indexOf(" day") + 4));
    QCOMPARE(contents(), doubled);
    QCOMPARE(errors, 0);
}

void TestBatchRun::stopDuringAMultipleFilesWrite_data()
{
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<bool>("clearBeforeAppend");
    QTest::addColumn<QByteArray>("fogAfter"); // fog.csv, which the stop leaves unwritten

    QTest::newRow("new") << int(WriteModeNew) << false << QByteArray();
    // Its clearing write had not replaced it when the stop came: as it was.
    QTest::newRow("append, cleared first") << int(WriteModeAppend) << true << QByteArray("day\n0\n");
}

// Stop during a multiple-files write ends the batch, and the log names each file the
// output wrote whole before it, and says that the output stopped before it finished:
// the files it leaves unwritten are not there, or as they were.
void TestBatchRun::stopDuringAMultipleFilesWrite()
{
    QFETCH(int, writeMode);
    QFETCH(bool, clearBeforeAppend);
    QFETCH(QByteArray, fogAfter);

    WeatherDocument doc([&](OutputNode *byw) { byw->setWriteMode(writeMode); });
    QByteArray text = "day,weather\n";
    for (const char *weather : {"rain", "fog"}) {
        for (int day = 0; day < 3000; ++day)
            text += QByteArray::number(day) + ',' + doc.path(QString(weather) + ".csv").toUtf8() + '\n';
    }
    writeBytes(doc.path("weather-2012-02.csv"), text);
    if (!fogAfter.isEmpty())
        writeBytes(doc.path("fog.csv"), fogAfter);

    BatchRun batch(&doc.scene);
    QStringList lines;
    connect(&batch, &BatchRun::lineLogged,
            [&](const QString &line, bool error) { lines.append(error ? QStringLiteral("** %1 **").arg(line) : line); });
    // Every report of the write turns the event loop, as a click on Stop would find
    // it, and Stop comes once the first file is written: as the second is written.
    static BatchRun *stopping = nullptr;
    static QObject *owner = nullptr;
    stopping = &batch;
    owner = &doc.owner;
    setProgressClock([] {
        static qint64 clock = 0;
        return clock += 1000;
    });
    setEventPump([] {
        for (const GraphScene *copy : owner->findChildren<GraphScene *>()) {
            for (Node *node : copy->outputNodes(false)) {
                const auto *output = qobject_cast<OutputNode *>(node);
                if (stopping && output && output->filesWritten().size() == 1)
                    stopping->stop();
            }
        }
        turnEventLoop();
    });
    BatchRunOptions options;
    options.clearBeforeAppend = clearBeforeAppend;
    batch.run({doc.row("weather-2012-02.csv"), doc.row("weather-2012-01.csv")}, options);
    setEventPump(nullptr);
    setProgressClock(nullptr);
    stopping = nullptr;

    QVERIFY(batch.wasStopped());
    const QStringList logged = withoutTimes(lines);
    const int processing = logged.indexOf("Processing...");
    QVERIFY2(processing > 0, qPrintable(logged.join('\n')));
    const QStringList expected{
        "** Output alias=byw (Multiple files) stopped before it finished: 1 file(s) written **",
        "Written to '" + doc.path("rain.csv") + "'",
        "** Stopped after # second(s) **",
        "0 error(s)",
        "",
        "** Stopped by user **",
        "",
        "Finished in # second(s)",
        "Total errors: 0"};
    QCOMPARE(logged.mid(processing + 1), expected);
    QCOMPARE(logged.count("Processing..."), 1);
    QCOMPARE(readWrittenText(doc.path("rain.csv")).count('\n'), 3001);
    QCOMPARE(QFile::exists(doc.path("fog.csv")), !fogAfter.isEmpty());
    if (!fogAfter.isEmpty())
        QCOMPARE(readWrittenText(doc.path("fog.csv")).toUtf8(), fogAfter);
    QCOMPARE(QDir(doc.dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".cleared"), QStringList());
}

void TestBatchRun::clearingLosesNothingTheRunDidNotWrite_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("before"); // ClearingDocument::make
    QTest::addColumn<QStringList>("appending"); // the outputs that take part
    QTest::addColumn<QStringList>("months"); // the targets of each month's days
    QTest::addColumn<QStringList>("rows"); // ClearingDocument::row
    QTest::addColumn<QStringList>("lines"); // whatHappened
    QTest::addColumn<QStringList>("after"); // ClearingDocument::disk

    const int csv = FileTypeDelimited;
    const QString append = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append, action=already exists, "
                                          "append");
    const QString cleared = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append, action=already "
                                           "exists, cleared before first append");
    const QString unable = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append, action=already "
                                          "exists, unable to clear before first append");
    const QString unwritten = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append");
    // An output that ends in error without writing leaves its file as it was, and its
    // line, once it has not written, claims no action.
    QTest::newRow("an output refused for its extension")
        << csv << QStringList{"file report.doc KEEP"} << QStringList{"one"} << QStringList{"x"}
        << QStringList{"1 report.doc -"}
        << QStringList{"Processing...", unwritten.arg("one", "report.doc"), "** File 'report.doc' not written. **",
                       "** 1 error(s) **", "** Total errors: 1 **"}
        << QStringList{"report.doc: KEEP"};
    QTest::newRow("a sheet name refused")
        << int(FileTypeExcelXlsx) << QStringList{"book book.xlsx Budget 2024,Contacts"} << QStringList{"one"}
        << QStringList{"x"} << QStringList{"1 book.xlsx[Q1*Q2] -"}
        << QStringList{"Processing...", unwritten.arg("one", "book.xlsx"),
                       "** File 'book.xlsx[Q1*Q2]' not written. **", "** 1 error(s) **", "** Total errors: 1 **"}
        << QStringList{"book.xlsx: Budget 2024: kept 1, Contacts: kept 1"};
    // Cleared by the run's next first append that writes it: the whole workbook.
    QTest::newRow("a sheet name refused, then one taken")
        << int(FileTypeExcelXlsx) << QStringList{"book book.xlsx Budget 2024,Contacts"} << QStringList{"one"}
        << QStringList{"x", "y"} << QStringList{"1 book.xlsx[Q1*Q2] -", "2 book.xlsx[Q1] -"}
        << QStringList{"Processing...", unwritten.arg("one", "book.xlsx"),
                       "** File 'book.xlsx[Q1*Q2]' not written. **", "** 1 error(s) **", "Processing...",
                       cleared.arg("one", "book.xlsx"), "0 error(s)", "** Total errors: 1 **"}
        << QStringList{"book.xlsx: Q1: day 2"};
    // A folder is no file to clear: the output fails as it does without the option.
    QTest::newRow("a folder at the path")
        << csv << QStringList{"file result.csv/inside.txt photos"} << QStringList{"one"} << QStringList{"x"}
        << QStringList{"1 result.csv -"}
        << QStringList{"Processing...", unwritten.arg("one", "result.csv"), "** File 'result.csv' not written. **",
                       "** 1 error(s) **", "** Total errors: 1 **"}
        << QStringList{"result.csv/", "result.csv/inside.txt: photos"};
    QTest::newRow("a folder a Multiple files output names")
        << csv << QStringList{"file rain.csv/holiday-photos.txt sun"} << QStringList{"many"}
        << QStringList{"rain.csv snow.csv"} << QStringList{"1 - -"}
        << QStringList{"-Output: alias=many, location=Multiple files, write mode=Append", "Processing...",
                       "** Output alias=many (Multiple files) returns an error. **",
                       "** Unable to append to 'rain.csv': 'rain.csv' is a folder, not a file **", "** 1 error(s) **",
                       "** Total errors: 1 **"}
        << QStringList{"rain.csv/", "rain.csv/holiday-photos.txt: sun", "snow.csv: day 2"};
    // Written through, as an append is.
    QTest::newRow("a link to a file")
        << csv << QStringList{"file real/real.csv day,target|0,old", "link link.csv real/real.csv"}
        << QStringList{"one"} << QStringList{"x", "y"} << QStringList{"1 link.csv -", "2 link.csv -"}
        << QStringList{"Processing...", cleared.arg("one", "link.csv"), "0 error(s)", "Processing...",
                       append.arg("one", "link.csv"), "0 error(s)", "Total errors: 0"}
        << QStringList{"link.csv -> real/real.csv", "real/", "real/real.csv: day,target 1,x 2,y"};
    QTest::newRow("one file, two spellings")
        << csv << QStringList{"file b/x.csv day,target|0,old", "dir a", "link l b"} << QStringList{"one"}
        << QStringList{"x", "y", "z"} << QStringList{"1 a/../b/x.csv -", "2 l/x.csv -", "3 ./l/x.csv -"}
        << QStringList{"Processing...", cleared.arg("one", "a/../b/x.csv"), "0 error(s)", "Processing...",
                       append.arg("one", "l/x.csv"), "0 error(s)", "Processing...",
                       append.arg("one", "./l/x.csv"), "0 error(s)", "Total errors: 0"}
        << QStringList{"a/", "b/", "b/x.csv: day,target 1,x 2,y 3,z", "l -> b"};
    // Nothing was there: the files are the run's own, whichever name it takes.
    QTest::newRow("folders reached through links")
        << csv
        << QStringList{"dir shops", "link books shops", "link games shops", "link toys shops", "link music shops",
                       "link tools shops"}
        << QStringList{"many"}
        << QStringList{"books/north.csv games/south.csv toys/north.csv music/south.csv",
                       "tools/north.csv books/south.csv shops/north.csv"}
        << QStringList{"1 - -", "2 - -"}
        << QStringList{"-Output: alias=many, location=Multiple files, write mode=Append", "Processing...",
                       "0 error(s)", "-Output: alias=many, location=Multiple files, write mode=Append",
                       "Processing...", "0 error(s)", "Total errors: 0"}
        << QStringList{"books -> shops", "games -> shops", "music -> shops", "shops/",
                       "shops/north.csv: day 1 3 5 7", "shops/south.csv: day 2 4 6", "tools -> shops",
                       "toys -> shops"};
    // The file the system reaches through the link is cleared, and no other.
    QTest::newRow("a link out of a linked folder")
        << csv
        << QStringList{"file T/deep/real.csv day,target|0,old", "dir T/deep/sub", "rawlink T/s deep/sub",
                       "file T/real.csv UNRELATED", "rawlink T/link.csv s/../real.csv"}
        << QStringList{"one"} << QStringList{"x"} << QStringList{"1 T/link.csv -"}
        << QStringList{"Processing...", cleared.arg("one", "T/link.csv"), "0 error(s)", "Total errors: 0"}
        << QStringList{"T/", "T/deep/", "T/deep/real.csv: day,target 1,x", "T/deep/sub/", "T/link.csv -> s/../real.csv",
                       "T/real.csv: UNRELATED", "T/s -> deep/sub"};
    const QString longName = QString(251, 'n') + ".csv";
    QTest::newRow("a name of 255 bytes")
        << csv << QStringList{"file " + longName + " day,target|0,old"} << QStringList{"one"} << QStringList{"x"}
        << QStringList{"1 " + longName + " -"}
        << QStringList{"Processing...", cleared.arg("one", longName), "0 error(s)", "Total errors: 0"}
        << QStringList{longName + ": day,target 1,x"};
    // Written whole, a file with two names would become two files: it is appended
    // to, and one file it stays, reached by both names.
    QTest::newRow("one file, two names, two outputs")
        << csv << QStringList{"file h1.csv day,target|0,old|", "hardlink h2.csv h1.csv"} << QStringList{"one", "two"}
        << QStringList{"x", "y"} << QStringList{"1 h1.csv h2.csv", "2 h1.csv h2.csv"}
        << QStringList{"Processing...", unable.arg("one", "h1.csv"), append.arg("two", "h2.csv"), "0 error(s)",
                       "Processing...", append.arg("one", "h1.csv"), append.arg("two", "h2.csv"), "0 error(s)",
                       "Total errors: 0"}
        << QStringList{"h1.csv: day,target 0,old 1,x 1,x 2,y 2,y", "h2.csv: day,target 0,old 1,x 1,x 2,y 2,y"};
    QTest::newRow("a new file through two outputs")
        << csv << QStringList{} << QStringList{"one", "two"} << QStringList{"x"} << QStringList{"1 same.csv same.csv"}
        << QStringList{"Processing...",
                       "-Output: alias=one, location=same.csv, write mode=Append, action=doesn't exist, create",
                       append.arg("two", "same.csv"), "0 error(s)", "Total errors: 0"}
        << QStringList{"same.csv: day,target 1,x 1,x"};
    QTest::newRow("an old file through two outputs")
        << csv << QStringList{"file same.csv old"} << QStringList{"one", "two"} << QStringList{"x"}
        << QStringList{"1 same.csv same.csv"}
        << QStringList{"Processing...", cleared.arg("one", "same.csv"), append.arg("two", "same.csv"),
                       "0 error(s)", "Total errors: 0"}
        << QStringList{"same.csv: day,target 1,x 1,x"};
}

// With "clear 'Append' outputs before first append" a file is cleared only by an
// append that writes it, once in the run, and only when the run did not write it: an
// output that fails leaves its file, a folder is never touched, a link stays a link,
// and one file reached by two names is one file.
void TestBatchRun::clearingLosesNothingTheRunDidNotWrite()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, before);
    QFETCH(QStringList, appending);
    QFETCH(QStringList, months);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, after);

    ClearingDocument doc(fileType, appending);
    doc.make(before);
    doc.writeMonths(months);
    const QStringList happened = doc.run(rows);
    QCOMPARE(doc.disk(), after);
    QCOMPARE(happened, lines);
}

// Only a file that was there when the run started is cleared: one another program
// makes while the run goes on is appended to, and its output has one line.
void TestBatchRun::clearingSparesAFileMadeDuringTheRun()
{
    ClearingDocument doc(FileTypeDelimited, {"one"});
    doc.writeMonths({"x", "y"});
    const QStringList happened = doc.run({"1 first.csv -", "2 late.csv -"}, [&doc](BatchRun &batch) {
        QObject::connect(&batch, &BatchRun::rowStarted, [&doc](int row) {
            if (row != 1)
                return;
            // Past the tick of the clock that some file systems stamp changes with.
            QTest::qSleep(50);
            writeBytes(doc.path("late.csv"), "day,target\n20,late\n");
        });
    });
    QCOMPARE(doc.disk(), (QStringList{"first.csv: day,target 1,x", "late.csv: day,target 20,late 2,y"}));
    QCOMPARE(happened,
             (QStringList{"Processing...",
                          "-Output: alias=one, location=first.csv, write mode=Append, action=doesn't exist, create",
                          "0 error(s)", "Processing...",
                          "-Output: alias=one, location=late.csv, write mode=Append, action=already exists, append",
                          "0 error(s)", "Total errors: 0"}));
}

void TestBatchRun::aClearingWriteCutShortLeavesTheOldFile_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("stop"); // else the write fails at its last row
    QTest::addColumn<QStringList>("lines");

    // Nothing was written: the line claims no action.
    const QString unwritten = QStringLiteral("-Output: alias=one, location=%1, write mode=Append");
    const QStringList stopped{"** Stopped after # second(s) **", "0 error(s)", "** Stopped by user **"};
    QTest::newRow("a text file, stopped")
        << int(FileTypeDelimited) << "old.csv" << true
        << QStringList{"Processing...", unwritten.arg("old.csv"),
                       "** Output alias=one stopped before it finished: 'old.csv' not written **"}
            + stopped;
    QTest::newRow("a workbook, stopped")
        << int(FileTypeExcelXlsx) << "book.xlsx[Q1]" << true
        << QStringList{"Processing...", unwritten.arg("book.xlsx"),
                       "** Output alias=one stopped before it finished: 'book.xlsx[Q1]' not written **"}
            + stopped;
    // A text too long for a cell is found as the rows are written.
    QTest::newRow("a workbook, failed")
        << int(FileTypeExcelXlsx) << "book.xlsx[Q1]" << false
        << QStringList{"Processing...", unwritten.arg("book.xlsx"), "** File 'book.xlsx[Q1]' not written. **",
                       "** 1 error(s) **"};
}

// The run's first append to a file it clears writes the whole file before it takes
// the old one's place: cut short by Stop or a failure, or abandoned as a crash would
// leave it, the old file is where it was all along, whole, and nothing else is left.
void TestBatchRun::aClearingWriteCutShortLeavesTheOldFile()
{
    QFETCH(int, fileType);
    QFETCH(QString, location);
    QFETCH(bool, stop);
    QFETCH(QStringList, lines);

    ClearingDocument doc(fileType, {"one"});
    doc.make({"file old.csv day,target|0,old", "book book.xlsx Budget 2024,Contacts"});
    QStringList days;
    for (int day = 0; day < 3000; ++day)
        days.append("x");
    if (!stop)
        days.last() = QString(40000, 'x');
    doc.writeMonths({days.join(' ')});
    const QStringList disk = doc.disk();

    // Each report of the write looks at the file, and the second one stops the run.
    static BatchRun *stopping = nullptr;
    static QObject *owner = nullptr;
    static QString file;
    static QByteArray old;
    static int reports = 0;
    static int replaced = 0;
    owner = &doc.owner;
    file = doc.path(pathWithoutSheet(location));
    old = readBytes(file);
    reports = replaced = 0;
    setProgressClock([] {
        static qint64 clock = 0;
        return clock += 1000;
    });
    setEventPump([] {
        for (const GraphScene *copy : owner->findChildren<GraphScene *>()) {
            for (const Node *output : copy->outputNodes(false)) {
                if (output->alias() != "one" || output->status() != Node::Processing)
                    continue;
                ++reports;
                if (readBytes(file) != old)
                    ++replaced;
                if (stopping && reports == 2)
                    stopping->stop();
            }
        }
        turnEventLoop();
    });
    const QStringList happened =
        doc.run({"1 " + location + " -"}, [&](BatchRun &batch) { stopping = stop ? &batch : nullptr; });
    setEventPump(nullptr);
    setProgressClock(nullptr);
    stopping = nullptr;

    QCOMPARE(happened.mid(0, lines.size()), lines);
    QVERIFY2(reports >= 2, qPrintable(QString::number(reports)));
    QCOMPARE(replaced, 0);
    QCOMPARE(readBytes(file), old);
    QCOMPARE(doc.disk(), disk);
}

void TestBatchRun::aFileThatCannotBeReplacedIsAppendedTo_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("disk");

    const QString unable = QStringLiteral("-Output: alias=one, location=%1, write mode=Append, action=already exists, "
                                          "unable to clear before first append");
    QTest::newRow("a text file")
        << int(FileTypeDelimited) << "file grow.csv day,target|0,old|" << "grow.csv"
        << QStringList{"Processing...", unable.arg("grow.csv"), "0 error(s)", "Processing...",
                       "-Output: alias=one, location=grow.csv, write mode=Append, action=already exists, append",
                       "0 error(s)", "Total errors: 0"}
        << QStringList{"grow.csv: day,target 0,old 1,x 2,y"};
    // A workbook is appended to by saving it anew too: it cannot be, and claims
    // nothing done to it.
    const QString none = QStringLiteral("-Output: alias=one, location=grow.xlsx, write mode=Append");
    QTest::newRow("a workbook")
        << int(FileTypeExcelXlsx) << "book grow.xlsx Q1" << "grow.xlsx[Q1]"
        << QStringList{"Processing...", none, "** File 'grow.xlsx[Q1]' not written. **",
                       "** 1 error(s) **", "Processing...", none,
                       "** File 'grow.xlsx[Q1]' not written. **", "** 1 error(s) **", "** Total errors: 2 **"}
        << QStringList{"grow.xlsx: Q1: kept 1"};
}

// A file that may only grow (as the file system's append-only mark keeps it) cannot
// be written anew: it is appended to, as far as it can be, and the run says what.
void TestBatchRun::aFileThatCannotBeReplacedIsAppendedTo()
{
    QFETCH(int, fileType);
    QFETCH(QString, file);
    QFETCH(QString, location);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, disk);

    ClearingDocument doc(fileType, {"one"});
    doc.make({file});
    const QString name = file.section(' ', 1, 1);
    if (QProcess::execute("chattr", {"+a", doc.path(name)}) != 0)
        QSKIP("The file system's append-only mark cannot be set here.");
    const auto unmark = qScopeGuard([&] { QProcess::execute("chattr", {"-a", doc.path(name)}); });
    doc.writeMonths({"x", "y"});
    const QStringList happened = doc.run({"1 " + location + " -", "2 " + location + " -"});
    QCOMPARE(doc.disk(), disk);
    QCOMPARE(happened, lines);
}

void TestBatchRun::appendLinesNameOnlyWhatWasWritten_data()
{
    QTest::addColumn<bool>("clear"); // "clear 'Append' outputs before first append"
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("before"); // ClearingDocument::make
    QTest::addColumn<QStringList>("appending"); // the outputs that take part
    QTest::addColumn<QStringList>("rows"); // ClearingDocument::row, month i with day i
    QTest::addColumn<int>("stopRow"); // the row whose append Stop cuts short; -1: none
    QTest::addColumn<QStringList>("lines"); // whatHappened
    QTest::addColumn<QStringList>("after"); // ClearingDocument::disk

    const int csv = FileTypeDelimited;
    const int xlsx = FileTypeExcelXlsx;
    const QString did = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append, action=%3");
    const QString unwritten = QStringLiteral("-Output: alias=%1, location=%2, write mode=Append");
    const QString append = QStringLiteral("already exists, append");
    const QString cleared = QStringLiteral("already exists, cleared before first append");
    const QString create = QStringLiteral("doesn't exist, create");
    const QStringList stopped{"** Output alias=one stopped before it finished: 'grow.csv' not written **",
                              "** Stopped after # second(s) **", "0 error(s)", "** Stopped by user **",
                              "Total errors: 0"};

    for (const bool clear : {false, true}) {
        const char *box = clear ? ", box ticked" : ", box unticked";
        QTest::addRow("a text output refused for its extension%s", box)
            << clear << csv << QStringList{"file report.doc KEEP"} << QStringList{"one"}
            << QStringList{"1 report.doc -"} << -1
            << QStringList{"Processing...", unwritten.arg("one", "report.doc"),
                           "** File 'report.doc' not written. **", "** 1 error(s) **", "** Total errors: 1 **"}
            << QStringList{"report.doc: KEEP"};
        QTest::addRow("a sheet name refused in a later combination%s", box)
            << clear << xlsx << QStringList{"book book.xlsx Budget 2024,Contacts"} << QStringList{"one"}
            << QStringList{"1 book.xlsx[Q1] -", "2 book.xlsx[Q1*Q2] -"} << -1
            << QStringList{"Processing...",
                           did.arg("one", "book.xlsx", clear ? cleared : "already exists, append to sheet 'Q1'"),
                           "0 error(s)",
                           "Processing...",
                           unwritten.arg("one", "book.xlsx"),
                           "** File 'book.xlsx[Q1*Q2]' not written. **",
                           "** 1 error(s) **",
                           "** Total errors: 1 **"}
            << QStringList{clear ? "book.xlsx: Q1: day 1"
                                 : "book.xlsx: Budget 2024: kept 1, Contacts: kept 1, Q1: day 1"};
        // Named as the sheet the write goes to: the default one.
        QTest::addRow("a workbook output that names no sheet%s", box)
            << clear << xlsx << QStringList{"book book.xlsx Budget 2024"} << QStringList{"one"}
            << QStringList{"1 book.xlsx -", "2 book.xlsx -"} << -1
            << QStringList{"Processing...",
                           did.arg("one", "book.xlsx", clear ? cleared : "already exists, append to sheet 'Quarrow'"),
                           "0 error(s)",
                           "Processing...",
                           did.arg("one", "book.xlsx", "already exists, append to sheet 'Quarrow'"),
                           "0 error(s)",
                           "Total errors: 0"}
            << QStringList{clear ? "book.xlsx: Quarrow: day 1 2" : "book.xlsx: Budget 2024: kept 1, Quarrow: day 1 2"};
        QTest::addRow("appends that write, to a new file and to an old one%s", box)
            << clear << csv << QStringList{"file old.csv day,target|0,old|"} << QStringList{"one", "two"}
            << QStringList{"1 new.csv old.csv", "2 new.csv old.csv"} << -1
            << QStringList{"Processing...",
                           did.arg("one", "new.csv", create),
                           did.arg("two", "old.csv", clear ? cleared : append),
                           "0 error(s)",
                           "Processing...",
                           did.arg("one", "new.csv", append),
                           did.arg("two", "old.csv", append),
                           "0 error(s)",
                           "Total errors: 0"}
            << QStringList{"new.csv: day,target 1,x 2,x",
                           clear ? "old.csv: day,target 1,x 2,x" : "old.csv: day,target 0,old 1,x 2,x"};
        // The stopped append adds nothing to the file the first one wrote.
        QTest::addRow("a later append stopped%s", box)
            << clear << csv << QStringList{"file grow.csv day,target|0,old|"} << QStringList{"one"}
            << QStringList{"1 grow.csv -", "2 grow.csv -"} << 1
            << QStringList{"Processing...", did.arg("one", "grow.csv", clear ? cleared : append), "0 error(s)",
                           "Processing...", unwritten.arg("one", "grow.csv")}
                + stopped
            << QStringList{clear ? "grow.csv: day,target 1,x" : "grow.csv: day,target 0,old 1,x"};
    }
}

// An Append output's line says what its write did to its file, once it has done it,
// whether or not the run clears files before their first append: one that wrote
// nothing (refused, failed, stopped) names no action, and the lines after it say why.
void TestBatchRun::appendLinesNameOnlyWhatWasWritten()
{
    QFETCH(bool, clear);
    QFETCH(int, fileType);
    QFETCH(QStringList, before);
    QFETCH(QStringList, appending);
    QFETCH(QStringList, rows);
    QFETCH(int, stopRow);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, after);

    ClearingDocument doc(fileType, appending);
    doc.clearBeforeAppend = clear;
    doc.make(before);
    // The stopped month is long enough for its write to report its progress.
    QStringList months;
    for (int r = 0; r < rows.size(); ++r)
        months.append(r == stopRow ? QVector<QString>(3000, "x").toList().join(' ') : QStringLiteral("x"));
    doc.writeMonths(months);

    // Stop comes at the second report of the stopped row's write, while it appends:
    // every report turns the event loop, where a click on Stop would arrive.
    static BatchRun *stopping = nullptr;
    static QObject *owner = nullptr;
    static int reports = 0;
    stopping = nullptr;
    owner = &doc.owner;
    reports = 0;
    const auto restore = qScopeGuard([] {
        setEventPump(nullptr);
        setProgressClock(nullptr);
        stopping = nullptr;
    });
    if (stopRow >= 0) {
        setProgressClock([] {
            static qint64 clock = 0;
            return clock += 1000;
        });
        setEventPump([] {
            for (const GraphScene *copy : owner->findChildren<GraphScene *>()) {
                for (const Node *output : copy->outputNodes(false)) {
                    if (stopping && output->alias() == "one" && output->status() == Node::Processing
                        && ++reports == 2)
                        stopping->stop();
                }
            }
            turnEventLoop();
        });
    }
    const QStringList happened = doc.run(rows, [stopRow](BatchRun &batch) {
        QObject::connect(&batch, &BatchRun::rowStarted, [&batch, stopRow](int row) {
            if (row == stopRow)
                stopping = &batch;
        });
    });

    QCOMPARE(happened, lines);
    QCOMPARE(doc.disk(), after);
}

void TestBatchRun::overwriteLinesNameTheSheetWritten_data()
{
    QTest::addColumn<QString>("location"); // of both rows
    QTest::addColumn<QString>("sheet"); // as the lines name it
    QTest::addColumn<QStringList>("after"); // ClearingDocument::disk

    // The default sheet when the output names none.
    QTest::newRow("no sheet named") << "book.xlsx" << "Quarrow"
                                    << QStringList{"book.xlsx: Budget 2024: kept 1, Q1: kept 1, Quarrow: day 2"};
    QTest::newRow("a sheet named") << "book.xlsx[Q1]" << "Q1"
                                   << QStringList{"book.xlsx: Budget 2024: kept 1, Q1: day 2, Quarrow: kept 1"};
}

// A workbook output that overwrites only its sheet (the scope it takes unless
// told) says which sheet, and the workbook keeps its other sheets.
void TestBatchRun::overwriteLinesNameTheSheetWritten()
{
    QFETCH(QString, location);
    QFETCH(QString, sheet);
    QFETCH(QStringList, after);

    ClearingDocument doc(FileTypeExcelXlsx, {"one"}, WriteModeOverwrite);
    doc.make({"book book.xlsx Budget 2024,Q1,Quarrow"});
    doc.writeMonths({"x", "x"});
    const QString did = QStringLiteral("-Output: alias=one, location=book.xlsx, write mode=Overwrite, "
                                       "action=already exists, overwrite sheet '%1'")
                            .arg(sheet);
    QCOMPARE(doc.run({"1 " + location + " -", "2 " + location + " -"}),
             (QStringList{did, "Processing...", "0 error(s)", did, "Processing...", "0 error(s)", "Total errors: 0"}));
    QCOMPARE(doc.disk(), after);
}

QTEST_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
