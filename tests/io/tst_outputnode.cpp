/*
 * Checks the output item from its options to the bytes on disk. Most tests build a small diagram
 * in a temporary folder, give its source item a table, set options on the output, run it, and then
 * compare the file, the status, the warnings and the infos. Choices made per column are tested
 * apart, since they start as texts from a document and turn into column references once an
 * upstream table can be read. The tests of Stop count progress reports, so a clock that jumps
 * ahead at each reading is installed before each test, and the shared stop flag is cleared after
 * it.
 */
#include "tests/core/localeguard.h"
#include "tests/support/filesizelimit.h"
#include "tests/graph/inforowsfixture.h"
#include "io/outputnode.h"
#include "core/filetype.h"
#include "oraclefixture.h"
#include "outputfixture.h"
#include "core/options.h"
#include "core/orderedwork.h"

#include "graph/graphscene.h"
#include "graph/nodeprogress.h"
#include "io/jsoninput.h"
#include "io/readreport.h"
#include "io/textreadoptions.h"
#include "io/textwriters.h"

#include <QDate>
#include <QtTest>

namespace {
// Separates the entries in the stored text of the Excel column formats; the stored JSON types use
// '^' instead.
const QString Unit = QStringLiteral("\x1f");
// Stands for "no file" where file contents are compared, so that a missing file and an empty one
// stay different results.
const QByteArray Missing = QByteArrayLiteral("<missing>");

QByteArray contentOf(const QString &path)
{
    return QFileInfo::exists(path) ? fileBytes(path) : Missing;
}

// A second later at every reading: no progress report is thinned out.
qint64 g_clockNow = 0;
qint64 steppingClock()
{
    return g_clockNow += 1000;
}

// Row r holds r and "name r", counted from 0. A table of 5000 rows therefore ends in "4999" and
// "name 4999", which tells a complete file from one cut short.
Dataset numberedTable(int rows)
{
    Dataset table = tableOf({}, {"id", "name"});
    for (int r = 0; r < rows; ++r)
        table.appendRow({QString::number(r), QStringLiteral("name %1").arg(r)}, false);
    return table;
}

// The fractions a node shows while it works; Stop is pressed at report stopAt
// (counted from 1; 0 for never), as a user would while the window turns in it.
class ReportWatch
{
public:
    // The connection holds a pointer to this object, so the watch must end before the list it
    // fills does; the destructor cuts the link. Copying is ruled out because a copy's end would
    // cut the link of the original.
    ReportWatch(Node *node, int stopAt)
    {
        m_link = QObject::connect(node, &Node::processed, [this, stopAt](Node *, double fraction) {
            fractions.append(fraction);
            // Compared after the append, when the size is at least 1, so a stopAt of 0 never
            // matches.
            if (fractions.size() == stopAt)
                stopProcessingRequested = true;
        });
    }
    ~ReportWatch() { QObject::disconnect(m_link); }
    ReportWatch(const ReportWatch &) = delete;
    ReportWatch &operator=(const ReportWatch &) = delete;

    QList<double> fractions;

private:
    QMetaObject::Connection m_link;
};

// An output as a document stores it, with the given per-column texts.
OutputNode *storedOutput(const QString &path, const QString &filesColumn, const QString &excelFormats,
                         const QString &jsonTypes, int fileType = FileTypeDelimited)
{
    // Values such as '#', UTF-16LE, semicolon and append differ from a new output's defaults, so a
    // stored option that got lost on the way in would show. The caller owns the item until it
    // hands it to a diagram or a smart pointer.
    return new OutputNode(42, OutputSingleFile, filesColumn, false, fileType, "note", path, QString(),
                          DelimiterSemicolon, QLatin1Char('#'), "UTF-16LE", false, WriteModeAppend, 0, "above",
                          "rows", "below", "row", false, false, ExcelFormatModeManual, excelFormats,
                          JsonTypesManual, jsonTypes, OutputQuotingAlways, LineEndingUnix, true, false,
                          "made {version}", "stored", true, "/t/style.xlsx[S]");
}
}

// Qt Test runs the private slots as tests, with init() before and cleanup() after each of them and
// each of its data rows. A slot whose name ends in _data fills the table for the slot of the same
// name, and the column names given there must match those fetched in the test.
class TestOutputNode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newOutputDefaults_data();
    void newOutputDefaults();
    void storedTextsBecomeColumnReferences();
    void aChoiceMadeBeforeTheTextsAreReadStands();
    void choicesFollowTheirColumns();
    void optionsFollowMovedColumns_data();
    void optionsFollowMovedColumns();
    void columnChoiceModes();
    void cloneCarriesItsChoicesReadOrNot();
    void resolveColumnTypes();
    void numbersThatWouldChangeStayText_data();
    void numbersThatWouldChangeStayText();
    void namesAndSummaries();
    void optionSummary_data();
    void optionSummary();
    void variantListTracksOptions();

    void writesThroughTheDiagram();
    void appendAddsRowsWithoutHeaderOrMark();
    void writeModes_data();
    void writeModes();
    void noUpstreamItem();
    void blockedExtensions_data();
    void blockedExtensions();
    void failedWriteIsAnError_data();
    void failedWriteIsAnError();
    void anAppendCutShortInItsLastWriteFails_data();
    void anAppendCutShortInItsLastWriteFails();
    void extensionOfAnotherType();
    void unquotedValuesWarning();
    void encodingWarnings();
    void structuredOutputs_data();
    void structuredOutputs();
    void jsonTypeMessages();
    void jsonNumbersInADecimalCommaLocale();
    void jsonReadAndWrittenAgain();
    void stoppedWriteLeavesTheFile_data();
    void stoppedWriteLeavesTheFile();
    void progressAndStopInEachFormat_data();
    void progressAndStopInEachFormat();
    void stopWhileAnOldSheetIsRead();
    void stoppedMultipleFilesKeepWholeFiles_data();
    void stoppedMultipleFilesKeepWholeFiles();
    void runStoppedWhileWriting();

    void pathVariablesFromTheScene();
    void locationWithAliasVariables();
    void registeredInputLookup();
};

void TestOutputNode::init()
{
    // Progress reports are thinned out by time. With the real clock their number would depend on
    // the speed of the machine, and the tests that stop at the third report or count reports could
    // not name a number.
    setProgressClock(steppingClock);
}

void TestOutputNode::cleanup()
{
    setProgressClock(nullptr);
    // Shared by the whole program: a test that pressed Stop would otherwise stop the writes of the
    // next one.
    stopProcessingRequested = false;
}

void TestOutputNode::newOutputDefaults_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<int>("quoting");
    QTest::addColumn<bool>("bom");

    QTest::newRow("csv") << int(FileTypeDelimited) << "/o/a.csv" << int(DelimiterComma)
                         << int(OutputQuotingAsNeeded) << true;
    // The extension decides here, in any letter case: the same file type as the row above gets a
    // tab and no quoting because the path ends in TSV.
    QTest::newRow("tsv") << int(FileTypeDelimited) << "/o/a.TSV" << int(DelimiterTab) << int(OutputQuotingNever)
                         << true;
    QTest::newRow("txt") << int(FileTypePlainText) << "/o/a.txt" << int(DelimiterTab) << int(OutputQuotingNever)
                         << true;
    QTest::newRow("json has no mark") << int(FileTypeJson) << "/o/a.json" << int(DelimiterComma)
                                      << int(OutputQuotingAsNeeded) << false;
}

void TestOutputNode::newOutputDefaults()
{
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(int, delimiter);
    QFETCH(int, quoting);
    QFETCH(bool, bom);

    // Only the file type, path, sheet and alias are given, so what is read below is what the
    // constructor chooses itself.
    const OutputNode node(fileType, path, QString(), "alias");
    QCOMPARE(node.delimiter(), delimiter);
    QCOMPARE(node.quoting(), quoting);
    QCOMPARE(node.writeBom(), bom);
    QCOMPARE(node.encoding(), QStringLiteral("UTF-8"));
    QCOMPARE(node.customDelimiter(), QLatin1Char('*'));
    QCOMPARE(node.medium(), int(MediumFile));
    QCOMPARE(node.writeMode(), int(WriteModeOverwrite));
    // Asked for without expansion, the comment keeps its variables, which makes the text the same
    // on any day.
    QCOMPARE(node.fileComment(false), QStringLiteral(" File created by Quarrow {version} at {date} {time} "));
    QCOMPARE(node.xmlRoot(), QStringLiteral("root"));
    QCOMPARE(node.xmlRow(), QStringLiteral("record"));
    QVERIFY(node.writeHeader() && node.headerOnlyIfEmpty() && node.htmlEscape() && node.removeEmpty());
    QVERIFY(node.confirmFiles() && !node.hasPendingColumnTexts());
    QCOMPARE(node.excelOverwriteMode(), 1);
}

void TestOutputNode::storedTextsBecomeColumnReferences()
{
    OutputDiagram d;
    // Parts that do not parse, values outside the list and columns the table lacks
    // are skipped.
    auto *output = d.diagram.add(
        storedOutput(d.path("s.csv"), "2", "4" + Unit + "x" + Unit + "2" + Unit + "7", "0^3^9"));
    // The texts name columns by place, so they cannot become references before there is an
    // upstream table to look the places up in.
    QVERIFY(output->hasPendingColumnTexts());
    QCOMPARE(output->filesColumnText(), QStringLiteral("2"));
    QVERIFY(output->excelColumnFormatList().isEmpty()); // no upstream item yet
    // Now there is a table with three columns, so the list has three entries, but they are zeros
    // as long as the texts are not read.
    d.diagram.link(d.source, output);
    // Until resolved, the per-column lookups see no choices.
    QCOMPARE(output->excelColumnFormatList(), QList<int>({0, 0, 0}));
    // An upstream item that has not run, or failed, has no table to read them
    // against: they stay as stored.
    for (const int status : {int(Node::Stale), int(Node::Error)}) {
        // The item stays linked and its table stays as it is; the status alone keeps
        // prepareProcessing() from reading the texts.
        d.source->setStatus(status, false);
        output->prepareProcessing();
        QVERIFY(output->hasPendingColumnTexts());
        QCOMPARE(output->filesColumnText(), QStringLiteral("2"));
    }

    d.source->setStatus(Node::UpToDate, false);
    output->prepareProcessing();
    QVERIFY(!output->hasPendingColumnTexts());
    // Once read, the texts are emptied: from here on the references are the only record of the
    // choices.
    QVERIFY(output->filesColumnText().isEmpty() && output->excelColumnFormatsText().isEmpty()
            && output->jsonColumnTypesText().isEmpty());
    // The stored number counts from 1, as filesColumnNumber() does, where 0 means no column.
    QCOMPARE(output->filesColumnNumber(), 2);
    // From the entries 4, x, 2 and 7: the first column gets 4, the second nothing because x is no
    // number, the third 2, and 7 has no fourth column to go to.
    QCOMPARE(output->excelColumnFormatList(), QList<int>({4, 0, 2}));
    // From 0^3^9: 0 is no choice, 3 goes to the second column, and 9 is not a known type and is
    // dropped.
    QCOMPARE(output->jsonColumnTypeList(), QList<int>({0, 3, 0}));
    // Columns without a choice take no entry, so three columns give two.
    QCOMPARE(output->excelColumnFormatHash().size(), 2);

    // Stored options survive as given.
    QCOMPARE(output->id(), 42);
    QCOMPARE(output->comment(), QStringLiteral("note"));
    QCOMPARE(output->delimiter(), int(DelimiterSemicolon));
    QCOMPARE(output->customDelimiter(), QLatin1Char('#'));
    QCOMPARE(output->encoding(), QStringLiteral("UTF-16LE"));
    QCOMPARE(output->quoting(), int(OutputQuotingAlways));
    QCOMPARE(output->lineEndings(), int(LineEndingUnix));
    QCOMPARE(output->writeMode(), int(WriteModeAppend));
    QVERIFY(!output->headerOnlyIfEmpty() && !output->htmlEscape() && output->useStyleTemplate());
    QCOMPARE(output->excelStyleTemplatePath(), QStringLiteral("/t/style.xlsx[S]"));
    QCOMPARE(output->alias(), QStringLiteral("stored"));

    // A second call changes nothing.
    output->setExcelColumnFormatList({0, 8, 0});
    // With the texts gone, another prepareProcessing() has nothing to read and must not overwrite
    // a choice made since.
    output->prepareProcessing();
    QCOMPARE(output->excelColumnFormatList(), QList<int>({0, 8, 0}));
}

void TestOutputNode::choicesFollowTheirColumns()
{
    OutputDiagram d;
    d.output->setExcelFormatting(ExcelFormatModeManual);
    d.output->setExcelColumnFormatList({5, 0, 7});
    // ColumnIndex counts from 0, filesColumnNumber() from 1: this is the third column.
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(2)));
    QCOMPARE(d.output->excelColumnFormatHash().size(), 2); // zeros are not stored

    // Upstream the columns move and a new one arrives in front.
    Dataset moved = *d.source->dataset();
    // The references, not the places or names, tie a choice to its column, so the new table is
    // given the old ones in another order.
    const QList<ColumnRef> refs = moved.columnRefs();
    Dataset reordered = tableOf({{"n", "c", "b", "a"}}, {"new", "note", "name", "id"});
    // The new column has an empty reference and so no choice. The old third column comes second,
    // the old first one last.
    reordered.setColumnRefs({ColumnRef(), refs.at(2), refs.at(1), refs.at(0)});
    *d.source->dataset() = reordered;
    // The third column's 7 is now at place 2 and the first column's 5 at place 4. The files column
    // was the third and follows to place 2.
    QCOMPARE(d.output->excelColumnFormatList(), QList<int>({0, 7, 0, 5}));
    QCOMPARE(d.output->filesColumnNumber(), 2);
}

void TestOutputNode::optionsFollowMovedColumns_data()
{
    // A file read again: its columns keep the references of their places, so only
    // the names tell that they moved.
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("columnsNow");
    QTest::addColumn<int>("filesColumnNumber");
    QTest::addColumn<QList<int>>("choicesNow"); // the Excel formats or JSON types, by place
    QTest::addColumn<QString>("infos");
    QTest::addColumn<QString>("warnings");

    // Against the starting order id, city, amount, the first two change places and amount stays.
    const QStringList swapped{"city", "id", "amount"};
    QTest::newRow("files column") << int(FileTypeDelimited) << swapped << 1 << QList<int>()
                                  << "Option \"Files column\": column \"city\" moved from column 2 to column 1"
                                  << "";
    // The city column moves too, but has no format, so there is nothing to report for it. The 5 of
    // id goes to place 2 and the 4 of amount stays at place 3.
    QTest::newRow("Excel formats") << int(FileTypeExcelXlsx) << swapped << 0 << QList<int>{0, 5, 4}
                                   << "Option \"Formatting\": column \"id\" moved from column 1 to column 2"
                                   << "";
    QTest::newRow("JSON value types") << int(FileTypeJson) << swapped << 0 << QList<int>{0, 3, 2}
                                      << "Option \"Value types\": column \"id\" moved from column 1 to column 2"
                                      << "";
    // A column in front pushes all others one place on; each column with a choice gets its own
    // line, in the order of the columns.
    QTest::newRow("a column in front")
        << int(FileTypeJson) << QStringList{"location", "id", "city", "amount"} << 0 << QList<int>{0, 3, 0, 2}
        << "Option \"Value types\": column \"id\" moved from column 1 to column 2\n"
           "Option \"Value types\": column \"amount\" moved from column 3 to column 4"
        << "";
    // The old name is nowhere in the input, but its place still has a column. That one is used,
    // with a warning, and the files are written.
    QTest::newRow("files column renamed") << int(FileTypeDelimited) << QStringList{"id", "town", "amount"} << 2
                                          << QList<int>() << ""
                                          << "Option \"Files column\": column \"city\" is not in the input; "
                                             "\"town\", now at its place, used instead";
    // One column is left, so there is no second place to fall back on: the option ends up unset,
    // and the run adds its own warning about that.
    QTest::newRow("files column gone") << int(FileTypeDelimited) << QStringList{"id"} << 0 << QList<int>() << ""
                                       << "Option \"Files column\": column \"city\" is gone\n"
                                          "No column set for 'Files column'.\n";
    // The place of amount no longer exists, so its type goes with no other column to name in the
    // warning.
    QTest::newRow("types of a column gone") << int(FileTypeJson) << QStringList{"id", "city"} << 0
                                            << QList<int>{3, 0} << ""
                                            << "Option \"Value types\": column \"amount\" is gone";
    // Another column at a gone column's place keeps its own choice, none (Automatic)
    // or the one it was followed there with: the gone column's is dropped, and the
    // warning names what the column keeps.
    QTest::newRow("types of a column gone, another at its place")
        << int(FileTypeJson) << QStringList{"city", "amount"} << 0 << QList<int>{0, 2}
        << "Option \"Value types\": column \"amount\" moved from column 3 to column 2"
        << "Option \"Value types\": column \"id\" is not in the input; its value type is dropped, and \"city\", now "
           "at its place, keeps Automatic";
    // The amount column moves into the place of id. It brings its own 4 along and does not take
    // over the 5 that belonged there, and city stays without a format.
    QTest::newRow("formats of a column gone, the column at its place followed there")
        << int(FileTypeExcelXlsx) << QStringList{"amount", "city"} << 0 << QList<int>{4, 0}
        << "Option \"Formatting\": column \"amount\" moved from column 3 to column 1"
        << "Option \"Formatting\": column \"id\" is not in the input; its format is dropped, and \"amount\", now at "
           "its place, keeps Number";
}

void TestOutputNode::optionsFollowMovedColumns()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, columnsNow);
    QFETCH(int, filesColumnNumber);
    QFETCH(QList<int>, choicesNow);
    QFETCH(QString, infos);
    QFETCH(QString, warnings);

    const QString name = fileType == FileTypeJson ? "out.json" : fileType == FileTypeExcelXlsx ? "out.xlsx" : "out.csv";
    OutputDiagram d(fileType, name);
    // Builds a table of two rows from column names alone, so the tables before and after the move
    // differ just in which columns they have and where. The city and town columns hold the same
    // paths in the temporary folder, because an output to multiple files takes its file names from
    // such a column.
    const auto rowsOf = [&d](const QStringList &columns) {
        const QHash<QString, QStringList> values{{"id", {"1", "2"}},
                                                 {"city", {d.path("oslo.csv"), d.path("rome.csv")}},
                                                 {"town", {d.path("oslo.csv"), d.path("rome.csv")}},
                                                 {"amount", {"10.5", "20"}},
                                                 {"location", {"north", "south"}}};
        QList<QStringList> rows{{}, {}};
        for (const QString &column : columns) {
            rows[0].append(values.value(column).value(0));
            rows[1].append(values.value(column).value(1));
        }
        return tableOf(rows, columns);
    };
    // The choices below are made against this order: id, city, amount.
    d.setTable(rowsOf({"id", "city", "amount"}));
    const bool multiple = fileType == FileTypeDelimited;
    if (multiple) {
        d.output->setOutputType(OutputMultipleFiles);
        d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(1)));
    } else if (fileType == FileTypeExcelXlsx) {
        d.output->setExcelFormatting(ExcelFormatModeManual);
        d.output->setExcelColumnFormatList({5, 0, 4}); // id Text, amount Number
    } else {
        d.output->setJsonTypes(JsonTypesManual);
        d.output->setJsonColumnTypeList({3, 0, 2}); // id String, amount Number
    }

    // Replaces the table under the choices, as reading a changed file again would. The output
    // finds out when it runs.
    d.setTable(rowsOf(columnsNow));
    d.run();
    QCOMPARE(d.output->warningsText(true), warnings);
    QCOMPARE(d.output->movedColumnInfos().join('\n'), infos);
    // What is reported as moved must also reach the info text that the user sees.
    if (!infos.isEmpty())
        QVERIFY(d.output->infoText(true).contains(infos));
    if (multiple) {
        QCOMPARE(d.output->filesColumnNumber(), filesColumnNumber);
        // Without a files column there are no file names, hence no files to look for.
        if (filesColumnNumber > 0)
            QVERIFY(QFileInfo::exists(d.path("oslo.csv")) && QFileInfo::exists(d.path("rome.csv")));
    } else {
        QCOMPARE(fileType == FileTypeJson ? d.output->jsonColumnTypeList() : d.output->excelColumnFormatList(),
                 choicesNow);
    }
    // The next run finds the columns where the last one left them: nothing to say.
    d.run();
    // The first run has taken the new places over as the known ones, so the same table no longer
    // counts as moved.
    QCOMPARE(d.output->movedColumnInfos(), QStringList());
}

void TestOutputNode::columnChoiceModes()
{
    OutputDiagram d;
    // A list of zeros leaves nothing stored.
    d.output->setExcelColumnFormatList({0, 0, 0});
    QVERIFY(d.output->excelColumnFormatHash().isEmpty());
    d.output->setExcelFormatting(ExcelFormatModeManual);
    QCOMPARE(d.output->excelColumnFormatList(), QList<int>({0, 0, 0}));
    d.output->setExcelFormatting(ExcelFormatModeGeneral);
    // The mode gives one format for all columns, whatever was chosen by hand, and even for an
    // index that is no column.
    QCOMPARE(d.output->excelColumnFormatList(), QList<int>({3, 3, 3}));
    QCOMPARE(d.output->excelColumnFormat(-1), 3);

    d.output->setJsonTypes(JsonTypesManual);
    // These choices must outlast the changes of mode below: Automatic answers 0 and String answers
    // 3 for all columns, and back in Manual the list is 4, 1, 0 again.
    d.output->setJsonColumnTypeList({4, 1, 0});
    d.output->setJsonTypes(JsonTypesAutomatic);
    QCOMPARE(d.output->jsonColumnTypeList(), QList<int>({0, 0, 0})); // kept, but not consulted
    d.output->setJsonTypes(JsonTypesString);
    QCOMPARE(d.output->jsonColumnTypeList(), QList<int>({3, 3, 3}));
    d.output->setJsonTypes(JsonTypesManual);
    QCOMPARE(d.output->jsonColumnTypeList(), QList<int>({4, 1, 0}));
    QCOMPARE(d.output->jsonColumnType(-1), 0);
    // The table has columns 0 to 2; an index on either side of them gives 0 instead of failing.
    QCOMPARE(d.output->jsonColumnType(3), 0);

    // Without exactly one upstream item, nothing is looked up or stored.
    d.diagram.link(d.diagram.fake("second"), d.output);
    QVERIFY(d.output->inputNode() == nullptr);
    QCOMPARE(d.output->jsonColumnType(0), 0);
    QVERIFY(d.output->jsonColumnTypeList().isEmpty());
    d.output->setJsonColumnTypeList({4});
    QVERIFY(d.output->jsonColumnTypeHash().isEmpty());
    QCOMPARE(d.output->filesColumnNumber(), 0);
}

// A column chosen in the pane from an upstream table that has columns but is not up
// to date (it failed, say), while the document's texts wait for one that is.
void TestOutputNode::aChoiceMadeBeforeTheTextsAreReadStands()
{
    OutputDiagram d;
    auto *output = d.diagram.add(storedOutput(d.path("s.csv"), "2", "4" + Unit + "0" + Unit + "2", QString()));
    d.diagram.link(d.source, output);
    d.source->setStatus(Node::Error, false);
    // Choosing a column reads the waiting texts first, although the status is Error, and then sets
    // the choice over them. Otherwise the next run would read the stored "2" and undo what the
    // user picked.
    output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(0)));
    QVERIFY(!output->hasPendingColumnTexts());

    d.source->setStatus(Node::UpToDate, false);
    output->prepareProcessing();
    // The files column is the one just chosen, the first, while the formats come from the stored
    // text.
    QCOMPARE(output->filesColumnNumber(), 1);
    QCOMPARE(output->excelColumnFormatList(), QList<int>({4, 0, 2}));

    // Nothing to choose from: the texts wait.
    auto *waiting = d.diagram.add(storedOutput(d.path("t.csv"), "2", "4", QString()));
    FakeNode *empty = d.diagram.fake("empty");
    d.diagram.link(empty, waiting);
    // The upstream item has no columns, so the call has nothing to read the texts against and must
    // not throw them away either.
    waiting->setFilesColumn(ColumnRef());
    QVERIFY(waiting->hasPendingColumnTexts());
    QCOMPARE(waiting->filesColumnText(), QStringLiteral("2"));
}

void TestOutputNode::cloneCarriesItsChoicesReadOrNot()
{
    OutputDiagram d;
    d.output->setExcelFormatting(ExcelFormatModeManual);
    d.output->setExcelColumnFormatList({5, 0, 7});
    d.output->setXmlRoot("top");
    d.output->setPos(30, 40);
    // The clone belongs to the caller, so a smart pointer holds it; the cast gives access to the
    // output's own methods.
    std::unique_ptr<Node> copy(d.output->clone());
    auto *clone = dynamic_cast<OutputNode *>(copy.get());
    QVERIFY(clone);
    QCOMPARE(clone->id(), d.output->id());
    QCOMPARE(clone->pos(), QPointF(30, 40));
    // The hashes are keyed by column reference, so equal hashes mean that the clone's choices
    // belong to the same columns.
    QCOMPARE(clone->excelColumnFormatHash(), d.output->excelColumnFormatHash());
    QCOMPARE(clone->toVariantList().mid(5), d.output->toVariantList().mid(5)); // beyond connections and status

    // A clone of an output whose texts are still pending (a document not run yet,
    // copied for an undo step or a batch run) keeps them, to read them when it runs.
    std::unique_ptr<OutputNode> stored(storedOutput(d.path("s.csv"), "2", "4" + Unit + "0" + Unit + "2", "0^3"));
    std::unique_ptr<Node> storedCopy(stored->clone());
    auto *storedClone = dynamic_cast<OutputNode *>(storedCopy.get());
    QVERIFY(storedClone->hasPendingColumnTexts());
    QCOMPARE(storedClone->filesColumnText(), QStringLiteral("2"));
    QCOMPARE(storedClone->fileComment(false), QStringLiteral("made {version}"));
    // The diagram takes the clone over, and storedClone goes on pointing to it.
    d.diagram.add(storedCopy.release());
    d.diagram.link(d.source, storedClone);
    d.source->setStatus(Node::UpToDate, false);
    storedClone->prepareProcessing();
    QCOMPARE(storedClone->filesColumnNumber(), 2);
    QCOMPARE(storedClone->excelColumnFormatList(), QList<int>({4, 0, 2}));
    QCOMPARE(storedClone->jsonColumnTypeList(), QList<int>({0, 3, 0}));
    // Reading the texts in the clone leaves those of the original waiting: the two share no state.
    QVERIFY(stored->hasPendingColumnTexts());
}

void TestOutputNode::resolveColumnTypes()
{
    OutputDiagram d;
    // Two candidates, so that the result shows which one was picked and not just that there was
    // one.
    d.settings.store()->setDateFormats("dd/MM/yyyy\nyyyy-MM-dd");
    d.setTable(tableOf({{"1.5", "true", "2024-01-31", "10:30", "x", "1"},
                        {"2", "false", "2023-12-01", "11:00", "y", "0"}},
                       {"n", "b", "d", "t", "s", "nb"}));
    QMap<int, QString> dateFormats;
    // In column order: 4 for numbers, 1 for true and false, 2 for dates, 7 for times, 5 for text.
    // The last column holds just 1 and 0 and counts as numbers too.
    QCOMPARE(d.output->resolveExcelColumnFormats(dateFormats),
             (QMap<int, int>{{0, 4}, {1, 1}, {2, 2}, {3, 7}, {4, 5}, {5, 4}}));
    // The date column alone gets an entry. Its value 2024-01-31 fits the second candidate and not
    // the first.
    QCOMPARE(dateFormats, (QMap<int, QString>{{2, "yyyy-MM-dd"}}));

    // A Manual date column gets its best format too; other manual choices stay.
    d.output->setExcelFormatting(ExcelFormatModeManual);
    // Column 0 is made a date by hand although it holds numbers, and column 4 gets a 6. The zeros
    // are still resolved from the values, as under Automatic, which is why column 2 is found to be
    // a date again.
    d.output->setExcelColumnFormatList({2, 0, 0, 0, 6, 0});
    // The map is filled, not replaced as a whole, so entries of the call before would blur the
    // check.
    dateFormats.clear();
    const QMap<int, int> manual = d.output->resolveExcelColumnFormats(dateFormats);
    QCOMPARE(manual.value(0), 2);
    QCOMPARE(manual.value(4), 6);
    QVERIFY(dateFormats.contains(0) && dateFormats.contains(2));

    // JSON: numbers first, so 1 and 0 are numbers, not booleans.
    QCOMPARE(d.output->resolveJsonColumnTypes(),
             (QMap<int, int>{{0, 2}, {1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 2}}));
}

void TestOutputNode::numbersThatWouldChangeStayText_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("excelFormat"); // under Automatic
    QTest::addColumn<int>("jsonType");

    const int number = ExcelFormatNumber;
    const int text = ExcelFormatText;
    // As numbers these would lose their zeros: 00501 would come out as 501. One such value makes
    // the whole column text, since a type holds for a column and not for a cell.
    QTest::newRow("zip codes") << QStringList{"00501", "10001", "99950"} << text << int(JsonValueString);
    QTest::newRow("months from a split") << QStringList{"01", "12"} << text << int(JsonValueString);
    QTest::newRow("negative with a leading zero") << QStringList{"-01", "5"} << text << int(JsonValueString);
    QTest::newRow("19-digit ids") << QStringList{"1234567890123456789", "1"} << text << int(JsonValueString);
    // The line is between 15 and 16 digits: a double holds any whole number of 15 digits exactly
    // as written, but not a 19-digit id such as the one above.
    QTest::newRow("16 digits") << QStringList{"1234567890123456"} << text << int(JsonValueString);
    QTest::newRow("15 digits") << QStringList{"123456789012345", "2"} << number << int(JsonValueNumber);
    // A zero right before the decimal point, or alone, is how a number is written and does not
    // count as a leading zero. The empty cell has no say in the type.
    QTest::newRow("zeros that are numbers") << QStringList{"0", "0.5", "-0.25", "", "1.5e3"} << number
                                            << int(JsonValueNumber);
    QTest::newRow("a word with a leading zero is no number")
        << QStringList{"1", "2", "007 James"} << text << int(JsonValueString);
}

void TestOutputNode::numbersThatWouldChangeStayText()
{
    QFETCH(QStringList, cells);
    QFETCH(int, excelFormat);
    QFETCH(int, jsonType);

    // The first cells read as numbers; each case's cells follow, at the top and
    // again far below the rows the column's type is guessed from.
    OutputDiagram d;
    // Runs each case twice, with the odd cells first and then with them behind 5000 plain numbers.
    // The second pass shows that values which would change are looked for in the whole column and
    // not just in the rows the type is guessed from.
    for (const bool below : {false, true}) {
        Dataset table = tableOf({}, {"v"});
        if (below) {
            // Five digits without a leading zero, 10000 to 14999, so that these rows alone make a
            // column of numbers.
            for (int r = 0; r < 5000; ++r)
                table.appendRow({QString::number(10000 + r)}, false);
        }
        for (const QString &cell : cells)
            table.appendRow({cell}, false);
        d.setTable(table);
        QMap<int, QString> dateFormats;
        const QString where = below ? QStringLiteral("below") : QStringLiteral("at the top");
        // A word is no number that changes: far below, the column stays one of numbers.
        const bool word = cells.last().contains(QLatin1Char(' '));
        const int expectedExcel = word && below ? ExcelFormatNumber : excelFormat;
        const int expectedJson = word && below ? int(JsonValueNumber) : jsonType;
        QVERIFY2(d.output->resolveExcelColumnFormats(dateFormats).value(0) == expectedExcel, qPrintable(where));
        QVERIFY2(d.output->resolveJsonColumnTypes().value(0) == expectedJson, qPrintable(where));
    }
}

void TestOutputNode::namesAndSummaries()
{
    OutputNode csv(FileTypeDelimited, "/o/data/out.csv", QString(), "a");
    QCOMPARE(csv.displayName(), QStringLiteral("out.csv"));
    QCOMPARE(csv.description(), QStringLiteral("Output to file."));
    QCOMPARE(csv.helpTopic(), QStringLiteral("Output_data"));
    QCOMPARE(csv.maxInputs(), 1);
    QCOMPARE(csv.maxOutputs(), 0);
    QCOMPARE(csv.type(), int(QGraphicsItem::UserType + 3));
    // The item has never run: the summary is worked out from the options and the status, not from
    // a file.
    QCOMPARE(csv.resultSummary(), QStringLiteral("Written"));
    csv.setWriteMode(WriteModeDisabled);
    QCOMPARE(csv.resultSummary(), QStringLiteral("Disabled"));
    csv.setOutputType(OutputMultipleFiles);
    QCOMPARE(csv.displayName(), QStringLiteral("Multiple files"));
    csv.setWriteMode(WriteModeOverwrite);
    // With multiple files the summary depends on files having been written, and here there are
    // none.
    QCOMPARE(csv.resultSummary(), QStringLiteral("Not written"));
    csv.setStatus(Node::Error, false);
    // An error outranks what the mode and output type would say.
    QCOMPARE(csv.resultSummary(), QStringLiteral("Error writing"));

    QCOMPARE(OutputNode(FileTypeExcelXlsx, "/o/book.xlsx", "Sheet1", "b").displayName(),
             QStringLiteral("book.xlsx[Sheet1]"));
    // The same sheet name as above, but a text file has no sheets, so it is not shown.
    QCOMPARE(OutputNode(FileTypeDelimited, "/o/book.csv", "Sheet1", "b").displayName(), QStringLiteral("book.csv"));
    QCOMPARE(OutputNode(FileTypeDelimited, "", "", "c").displayName(), QStringLiteral("<no file name>"));
    OutputNode preview(FileTypeDelimited, "/o/x.md", "", "c");
    // A preview has a fixed name; the location it was given does not show.
    preview.setPreview(true);
    QCOMPARE(preview.displayName(), QStringLiteral("Output.csv"));

    OutputDiagram d;
    QCOMPARE(labels(d.output->specificInfoRows(true, false)), QStringList({"Type", "File"}));
    // With the flags the other way round, the connection count comes first and the option rows
    // follow, ending with the alias.
    const InfoRows rows = d.output->specificInfoRows(false, true);
    QCOMPARE(labels(rows).mid(0, 3), QStringList({"Connections in", "Type", "File"}));
    QCOMPARE(valueOf(rows, "Connections in"), QStringLiteral("1"));
    QCOMPARE(valueOf(rows, "Type"), QStringLiteral("Delimited text"));
    QCOMPARE(labels(rows).last(), QStringLiteral("Alias"));
}

void TestOutputNode::optionSummary_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("writeMode");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("expectedLabels");
    QTest::addColumn<QString>("writeModeText");
    QTest::addColumn<QString>("headerText");

    // A new output writes its header into empty files only, which matters when appending; the
    // header text says so in this mode and is a plain "Yes" in the others.
    QTest::newRow("delimited, append")
        << int(FileTypeDelimited) << int(WriteModeAppend) << "UTF-8"
        << QStringList{"Delimiter", "Quoting", "Line endings", "Encoding", "Byte Order Mark", "Write mode",
                       "Write header", "Alias"}
        << "Append" << "Yes (if empty)";
    // ISO-8859-1 has no byte order mark, so the row is missing altogether instead of saying "No".
    QTest::newRow("delimited, Latin-1 has no mark row")
        << int(FileTypeDelimited) << int(WriteModeOverwrite) << "ISO-8859-1"
        << QStringList{"Delimiter", "Quoting", "Line endings", "Encoding", "Write mode", "Write header", "Alias"}
        << "Overwrite" << "Yes";
    QTest::newRow("excel, overwrite") << int(FileTypeExcelXlsx) << int(WriteModeOverwrite) << "UTF-8"
                                      << QStringList{"Formatting", "Write mode", "Write header", "Alias"}
                                      << "Overwrite/Sheet" << "Yes";
    QTest::newRow("xml") << int(FileTypeXml) << int(WriteModeNew) << "UTF-8"
                         << QStringList{"Line endings", "Encoding", "Byte Order Mark", "Remove empty", "Above root",
                                        "Root name", "Below root", "Row name", "Write mode", "Alias"}
                         << "New" << "<none>";
    QTest::newRow("json") << int(FileTypeJson) << int(WriteModeOverwrite) << "UTF-8"
                          << QStringList{"Line endings", "Encoding", "Byte Order Mark", "Remove empty", "Types",
                                         "Write mode", "Alias"}
                          << "Overwrite" << "<none>";
    QTest::newRow("html") << int(FileTypeHtml) << int(WriteModeOverwrite) << "UTF-8"
                          << QStringList{"Line endings", "Encoding", "Byte Order Mark", "Escape special",
                                         "Write mode", "Write header", "Alias"}
                          << "Overwrite" << "Yes";
}

void TestOutputNode::optionSummary()
{
    QFETCH(int, fileType);
    QFETCH(int, writeMode);
    QFETCH(QString, encoding);
    QFETCH(QStringList, expectedLabels);
    QFETCH(QString, writeModeText);
    QFETCH(QString, headerText);

    OutputNode node(fileType, "/o/out.x", QString(), "al");
    node.setWriteMode(writeMode);
    // Set after construction, so the rows must follow the current encoding and not the one the
    // item began with.
    node.setEncoding(encoding);
    const InfoRows rows = node.optionSummary();
    QCOMPARE(labels(rows), expectedLabels);
    QCOMPARE(valueOf(rows, "Write mode"), writeModeText);
    QCOMPARE(valueOf(rows, "Write header"), headerText);
    if (expectedLabels.contains("Line endings"))
        QCOMPARE(valueOf(rows, "Line endings"), QStringLiteral("Automatic"));
}

void TestOutputNode::variantListTracksOptions()
{
    OutputNode node(FileTypeDelimited, "/o/out.csv", QString(), "al");
    const QVariantList before = node.toVariantList();
    // Whether files are confirmed is not part of the list, so changing it must not make the output
    // look changed.
    node.setConfirmFiles(false);
    QCOMPARE(node.toVariantList(), before);
    node.setWriteHeader(true, false);
    QVERIFY(node.toVariantList() != before);
    // Back at the old value the list is equal again: it describes the current options and not the
    // fact that they were touched.
    node.setWriteHeader(true, true);
    QCOMPARE(node.toVariantList(), before);
    node.setFileComment("other");
    QVERIFY(node.toVariantList() != before);
}

void TestOutputNode::writesThroughTheDiagram()
{
    OutputDiagram d;
    QSignalSpy started(d.output, &Node::processingStart);
    QSignalSpy ended(d.output, &Node::processingEnd);
    // Writes because the output has not run since its table was set; the call after the file is
    // removed shows the opposite case.
    d.output->process(true, false);
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.count(), 1);
    // The expected bytes are kept in a file next to the tests, so quoting, line endings and the
    // byte order mark are all checked at once.
    QCOMPARE(fileBytes(d.path("out.csv")), fileBytes(QFINDTESTDATA("writers/delimited_asneeded.csv")));
    QCOMPARE(d.output->warningsText(true), QString());
    // Shown because the line endings were left to the program; the append test below sets them by
    // name and gets no info.
    QCOMPARE(d.output->infoText(false),
             QStringLiteral("Line endings=Automatic sets line endings as Windows (CRLF). Set 'Line endings' option "
                            "to change.\n"));
    // The item keeps what it wrote, with references of its own for new columns.
    QCOMPARE(d.output->dataset()->rowCount(), 4);
    QCOMPARE(d.output->dataset()->columnRefs(), d.source->dataset()->columnRefs());

    // Up to date: a run does not write again.
    QVERIFY(QFile::remove(d.path("out.csv")));
    // The status counts and not the file: with the output up to date nothing is written, even
    // though the file is gone. run() writes it again in the same state.
    d.output->process(true, false);
    QVERIFY(!QFile::exists(d.path("out.csv")));
    d.run();
    QVERIFY(QFile::exists(d.path("out.csv")));
}

void TestOutputNode::appendAddsRowsWithoutHeaderOrMark()
{
    OutputDiagram d;
    d.setTable(tableOf({{"1", "2"}}, {"a", "b"}));
    d.output->setWriteMode(WriteModeAppend);
    d.output->setLineEndings(LineEndingUnix);
    d.run();
    d.run();
    // The first run makes the file with mark and header, the second adds just its row. The literal
    // is split after the mark because a hex escape takes in as many hex digits as follow, and the
    // a and b of the header are such digits.
    QCOMPARE(fileBytes(d.path("out.csv")), QByteArray("\xef\xbb\xbf" "a,b\n1,2\n1,2\n"));
    QCOMPARE(d.output->infoText(true), QString()); // named line endings: no info

    // A file holding only a byte order mark counts as empty: the header comes, no
    // second mark.
    QVERIFY(writeBytes(d.path("out.csv"), "\xef\xbb\xbf"));
    d.run();
    QCOMPARE(fileBytes(d.path("out.csv")), QByteArray("\xef\xbb\xbf" "a,b\n1,2\n"));

    // Header every time when not only into empty files.
    d.output->setWriteHeader(true, false);
    d.run();
    // The file already has content, so there is no second mark, but the header comes again before
    // the new row.
    QCOMPARE(fileBytes(d.path("out.csv")), QByteArray("\xef\xbb\xbf" "a,b\n1,2\na,b\n1,2\n"));
}

void TestOutputNode::writeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("summary");

    QTest::newRow("overwrite") << int(WriteModeOverwrite) << QByteArray("a\r\n1\r\n") << int(Node::UpToDate)
                               << "" << "Written";
    // The file is not empty, so no header is added. Its own line ending stays as it was, and the
    // new row gets the automatic one.
    QTest::newRow("append") << int(WriteModeAppend) << QByteArray("old\n1\r\n") << int(Node::UpToDate) << ""
                            << "Written";
    // An existing file is a reason to leave it alone, not an error: the status stays up to date
    // and a warning tells why nothing changed.
    QTest::newRow("new keeps the file") << int(WriteModeNew) << QByteArray("old\n") << int(Node::UpToDate)
                                        << "Write mode='New' and '%1' already exists" << "Written";
    QTest::newRow("disabled") << int(WriteModeDisabled) << QByteArray("old\n") << int(Node::UpToDate)
                              << "Write mode='Disabled'" << "Disabled";
}

void TestOutputNode::writeModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, after);
    QFETCH(int, status);
    QFETCH(QString, warning);
    QFETCH(QString, summary);

    OutputDiagram d;
    d.setTable(tableOf({{"1"}}, {"a"}));
    // Without the mark the expected bytes in the table above are plain text.
    d.output->setWriteBom(false);
    d.output->setWriteMode(mode);
    QVERIFY(writeBytes(d.path("out.csv"), "old\n"));
    d.run();
    QCOMPARE(d.output->status(), status);
    QCOMPARE(fileBytes(d.path("out.csv")), after);
    // Rows without a %1 pass through replace() unchanged, whereas arg() would print a message
    // about the missing place.
    QCOMPARE(d.output->warningsText(true), QString(warning).replace("%1", d.path("out.csv")));
    QCOMPARE(d.output->resultSummary(), summary);
}

void TestOutputNode::noUpstreamItem()
{
    TestSettings settings;
    QTemporaryDir dir;
    Diagram diagram;
    auto *output = diagram.add(new OutputNode(FileTypeDelimited, dir.filePath("out.csv"), QString(), "o"));
    // Having nothing to write is a warning and not an error, and it must not leave an empty file
    // behind.
    output->process(true, false);
    QCOMPARE(output->status(), int(Node::UpToDate));
    QCOMPARE(output->warningsText(true), QStringLiteral("No transforms or inputs connected"));
    QVERIFY(!output->dataset()->hasColumns());
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
}

void TestOutputNode::blockedExtensions_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("named");

    QTest::newRow("stored path") << "out.exe" << "out.exe";
    // The stored path shows no blocked extension. It appears once the variable is filled in, so
    // the check has to look at the expanded path.
    QTest::newRow("extension from a variable") << "out.{prog.ext}" << "out.bat";
    QTest::newRow("in any letter case") << "{prog.fname}" << "out.BAT";
}

void TestOutputNode::blockedExtensions()
{
    QFETCH(QString, fileName);
    QFETCH(QString, named);

    OutputDiagram d(FileTypeDelimited, fileName);
    // The last suffix is "bat" and the name before it is "out.BAT". The first gives the blocked
    // extension through {prog.ext}, the second gives one in capitals through {prog.fname}.
    d.diagram.add(new FakeInput("prog", "/in/out.BAT.bat"));
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
                 .arg(d.path(named)));
    // The refusal must come before a file is opened, so the folder stays empty.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files), QStringList());
}

void TestOutputNode::failedWriteIsAnError_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");

    QTest::newRow("overwrite") << int(WriteModeOverwrite) << "Unable to write '%1'";
    QTest::newRow("append") << int(WriteModeAppend) << "Unable to append to '%1'";
    QTest::newRow("new") << int(WriteModeNew) << "Unable to create '%1'";
}

void TestOutputNode::failedWriteIsAnError()
{
    QFETCH(int, mode);
    QFETCH(QString, message);

    OutputDiagram d(FileTypeDelimited, "folder/out.csv");
    // A file takes the name that the path needs for a folder, so the target can be neither opened
    // nor created. This fails in the same way whatever rights the user running the tests has.
    QVERIFY(writeBytes(d.path("folder"), "a file, not a folder"));
    d.output->setWriteMode(mode);
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    // The message starts with what was tried, which depends on the mode, and ends with the reason,
    // which does not.
    QCOMPARE(d.output->warningsText(true),
             message.arg(d.path("folder/out.csv")) + QStringLiteral(": '%1' is a file, not a folder").arg(d.path("folder")));
    QCOMPARE(d.output->resultSummary(), QStringLiteral("Error writing"));

    // A full disk is an error too, never "Written".
    if (mode == WriteModeNew || !QFileInfo::exists("/dev/full"))
        return;
    // On Linux this device can be opened but refuses data with "no space left", so the failure
    // comes during the write and not before it. The row for New has returned by now, since it
    // would find an existing file and leave it alone.
    d.output->setLocation("/dev/full", QString());
    d.run();
    QCOMPARE(d.output->status(), int(Node::Error));
    // The rest of the message is the reason given by the system, whose wording is not fixed here.
    QVERIFY2(d.output->warningsText(true).startsWith(message.arg("/dev/full") + ": "),
             qPrintable(d.output->warningsText(true)));
}

void TestOutputNode::anAppendCutShortInItsLastWriteFails_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("delimited, to a file") << int(FileTypeDelimited) << "out.csv" << QByteArray("c1,c2,c3\r\nold\r\n");
    QTest::newRow("JSON, to no file") << int(FileTypeJson) << "out.json" << Missing;
}

// The system takes part of the last write of an append and refuses the rest (here
// a file size limit one byte short of what the append adds): no later write fails
// in its place, and the output still fails with the system's reason and adds
// nothing.
void TestOutputNode::anAppendCutShortInItsLastWriteFails()
{
    QFETCH(int, fileType);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, before);

    OutputDiagram d(fileType, fileName);
    // Written in several blocks.
    d.setTable(filledTable(3, 20000));
    d.output->setWriteMode(WriteModeAppend);
    const QString target = d.path(fileName);
    // Brings the target back to its state before the write: gone where the row says there is no
    // file, otherwise with just the old bytes. It gives false if that did not work.
    const auto reset = [&] {
        return before == Missing ? !QFile::exists(target) || QFile::remove(target) : writeBytes(target, before);
    };
    QVERIFY(reset());
    // A run without a limit, to learn how large the finished file gets.
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    const qint64 needed = QFileInfo(target).size();
    // More than 196608 bytes, so the output cannot have gone out as one small write.
    QVERIFY(needed > 3 * (1 << 16));

    QVERIFY(reset());
    {
        // The limit is on the size of the file, old bytes included: one less than the complete
        // size, so that just the last byte is refused. The braces end the limit before the checks.
        const FileSizeLimit limit{rlim_t(needed - 1)};
        d.run();
    }
    QCOMPARE(d.output->status(), int(Node::Error));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Unable to append to '%1': File too large").arg(target));
    // What did get written is taken back: the old file has its old length again, and a file that
    // was not there before is gone.
    QCOMPARE(contentOf(target), before);
}

void TestOutputNode::extensionOfAnotherType()
{
    OutputDiagram d(FileTypeMarkdown, "out.csv");
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("'%1' extension is 'csv' but file type is Markdown.").arg(d.path("out.csv")));
    // The written content follows the file type and not the extension. Just the beginning is
    // compared because the date and time of the run follow.
    QVERIFY(fileBytes(d.path("out.csv")).startsWith("\xef\xbb\xbf<!-- File created by Quarrow v2_0_0 at "));

    // An extension the list does not know says nothing.
    d.output->setLocation(d.path("out.dat"), QString());
    d.run();
    QCOMPARE(d.output->warningsText(true), QString());
}

void TestOutputNode::encodingWarnings()
{
    OutputDiagram d;
    d.output->setEncoding(QStringLiteral("ISO-8859-1"));
    // The euro sign is not in ISO-8859-1. It occurs once in the first value and twice in the
    // second, which makes the three characters of the warning.
    d.setTable(tableOf({{QStringLiteral("5 \u20ac")}, {QStringLiteral("\u20ac\u20ac")}}, {"price"}));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(d.output->warningsText(true),
             QStringLiteral("3 character(s) cannot be written in encoding 'ISO-8859-1' and were replaced, the first "
                            "being '\u20ac' (U+20AC). Choose an encoding that holds them, UTF-8 for instance, in the "
                            "'Encoding' option."));
    // Each character that does not fit becomes one question mark. The output still asks for a byte
    // order mark, but this encoding has none to write.
    QCOMPARE(fileBytes(d.path("out.csv")), QByteArray("price\r\n5 ?\r\n??\r\n"));
}

void TestOutputNode::unquotedValuesWarning()
{
    OutputDiagram d;
    d.output->setQuoting(OutputQuotingNever);
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    // The count is of values, not of characters. The advice that follows it in the message is not
    // compared.
    QVERIFY(d.output->warningsText(true).startsWith(
        "Delimiter, Line Feed or Carriage Return characters were found within 2 unquoted data value(s)."));
}

void TestOutputNode::structuredOutputs_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind"); // for the independent parser; empty for none

    QTest::newRow("json") << int(FileTypeJson) << "out.json" << "json";
    QTest::newRow("xml") << int(FileTypeXml) << "out.xml" << "xml";
    QTest::newRow("yaml") << int(FileTypeYaml) << "out.yaml" << "yaml";
    // The check of the whole file by another parser is left out for this type; the other checks
    // still run.
    QTest::newRow("vcard") << int(FileTypeVCard) << "out.vcf" << QString();
}

void TestOutputNode::structuredOutputs()
{
    QFETCH(int, fileType);
    QFETCH(QString, file);
    QFETCH(QString, kind);

    // Column names that make no XML tag are written as valid ones and reported.
    OutputDiagram d(fileType, file);
    // The first name is fine, the second starts with a digit, and the third starts with letters
    // that XML keeps for itself. Just XML has to react; the other types can write any of them.
    d.setTable(tableOf({{"1", "x", "y"}, {"2", "", "z"}}, {"id", "1st", "xmlish"}));
    QVERIFY(writeBytes(d.path(file), "old"));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    const QByteArray written = fileBytes(d.path(file));
    QVERIFY(written.contains("xmlish"));
    // The warnings come from the columns' names, so each is reported once and not for each row.
    if (fileType == FileTypeXml) {
        QCOMPARE(d.output->warningsText(false),
                 QStringLiteral("Column name '1st' invalid as an XML tag: doesn't start with a letter. Written as "
                                "'_1st'.\nColumn name 'xmlish' invalid as an XML tag: starts with 'xml'."));
        QVERIFY(written.contains("<!-- File created by Quarrow "));
    } else {
        QCOMPARE(d.output->warningsText(false), QString());
    }
    if (!kind.isEmpty()) {
        QJsonArray parsed;
        QString error;
        // Success is what counts here: a file that the other parser cannot read fails the test
        // with that parser's message.
        QVERIFY2(parseWithOracle({{kind, d.path(file), "UTF-8"}}, &parsed, &error), qPrintable(error));
    }

    // New on an existing file keeps it, as for every text output.
    d.output->setWriteMode(WriteModeNew);
    QVERIFY(writeBytes(d.path(file), "old"));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(fileBytes(d.path(file)), QByteArray("old"));
}

void TestOutputNode::jsonTypeMessages()
{
    OutputDiagram d(FileTypeJson, "out.json");
    d.setTable(tableOf({{"1", "true", "a"}, {"2.5", "false", "b"}}, {"n", "b", "s"}));
    d.run();
    QCOMPARE(d.output->warningsText(false), QString());
    // Both automatic choices are explained, in this order and with an empty line between them,
    // each with the option that changes it.
    QCOMPARE(d.output->infoText(false),
             QStringLiteral("Line endings=Automatic sets line endings as Windows (CRLF). Set 'Line endings' "
                            "option to change.\n\n"
                            "Value types=Automatic sets JSON column types as:\nn: Number\nb: Boolean\ns: String\n"
                            "Set 'Value types' option to change.\n"));
    // Whole and decimal numbers keep the form they have in the cell: 1 does not become 1.0. The
    // file uses the automatic line endings inside the objects too.
    QCOMPARE(fileBytes(d.path("out.json")),
             QByteArray("[\r\n  {\r\n    \"n\": 1,\r\n    \"b\": true,\r\n    \"s\": \"a\"\r\n  },\r\n"
                        "  {\r\n    \"n\": 2.5,\r\n    \"b\": false,\r\n    \"s\": \"b\"\r\n  }\r\n]\r\n"));

    // Manual types that the values do not fit: five described, the rest counted.
    Dataset table = tableOf({}, {"n", "s"});
    // Seven rows, and neither column fits the type it is given below: that makes 14 issues. Five
    // are described, row by row, and 9 are left to count.
    for (int r = 0; r < 7; ++r)
        table.appendRow({QStringLiteral("n%1").arg(r), "x"}, false);
    d.setTable(table);
    d.output->setJsonTypes(JsonTypesManual);
    d.output->setJsonColumnTypeList({JsonValueNumber, JsonValueBoolean});
    d.run();
    // Values that do not fit are reported, but the file is written all the same.
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QCOMPARE(d.output->warningsText(false),
             QStringLiteral("'n0' not of type Number in column 1.\n'x' not of type Boolean in column 2.\n"
                            "'n1' not of type Number in column 1.\n'x' not of type Boolean in column 2.\n"
                            "'n2' not of type Number in column 1.\n+ 9 other JSON type issues\n"));
    // With types chosen by hand there is no automatic choice to explain.
    QVERIFY(!d.output->infoText(false).contains(QLatin1String("Value types")));
}

void TestOutputNode::jsonNumbersInADecimalCommaLocale()
{
    // Decimals, group separators and a large computed value as the locale writes
    // them: numbers in JSON's syntax under Automatic, with no issue, as a workbook
    // holds them.
    LocaleGuard guard(QStringLiteral("de_DE"));
    OutputDiagram d(FileTypeJson, "out.json");
    // In this locale the comma is the decimal sign and the point groups thousands: 1.234,5 is
    // 1234.5. The value 1.50 has a point but no group of three digits behind it, so it is no
    // number here and makes its whole column text, the 2 included.
    d.setTable(tableOf({{"a", "43,88", "1.234,5", "2,532433705905047e+16", "1.50"},
                        {"b", "-0,5", "12", "1e3", "2"}},
                       {"name", "val", "grouped", "computed", "dotted"}));
    d.run();
    QCOMPARE(d.output->warningsText(false), QString());
    QVERIFY2(d.output->infoText(false).contains(QStringLiteral("val: Number\ngrouped: Number\ncomputed: Number\n"
                                                               "dotted: String\n")),
             qPrintable(d.output->infoText(false)));
    // Just the signs of the locale are exchanged. The digits and the exponent stay as they are in
    // the cell, so 1e3 is not written out as 1000.
    QCOMPARE(fileBytes(d.path("out.json")),
             QByteArray("[\r\n  {\r\n    \"name\": \"a\",\r\n    \"val\": 43.88,\r\n    \"grouped\": 1234.5,\r\n"
                        "    \"computed\": 2.532433705905047e+16,\r\n    \"dotted\": \"1.50\"\r\n  },\r\n"
                        "  {\r\n    \"name\": \"b\",\r\n    \"val\": -0.5,\r\n    \"grouped\": 12,\r\n"
                        "    \"computed\": 1e3,\r\n    \"dotted\": \"2\"\r\n  }\r\n]\r\n"));
}

void TestOutputNode::jsonReadAndWrittenAgain()
{
    // Nulls, numbers and codes come back as they were: a null is an empty cell,
    // written as null (or left out); a number column with nulls stays numbers;
    // "00501" and a 19-digit id stay strings.
    const QByteArray source(R"([{"title": "A", "rating": 7.5, "votes": 10, "zip": "00501", "id": "1234567890123456789",
                                 "seen": true},
                                {"title": "B", "rating": null, "votes": null, "zip": "10001", "id": "2",
                                 "seen": null},
                                {"title": null, "rating": 6, "votes": 3, "zip": "99950", "id": "3",
                                 "seen": false}])");
    Dataset table;
    ReadReport report;
    // Reads the text through the program's own JSON input, so the test covers the way in and out
    // again: what the table cannot hold would be lost here.
    QVERIFY(parseJson(QString::fromUtf8(source), TextReadOptions(), table, report));
    OutputDiagram d(FileTypeJson, "again.json");
    d.setTable(table);
    // Parsed by Qt on both sides, so the comparison is about values and types, not about spacing
    // or the order of keys.
    const QJsonArray original = QJsonDocument::fromJson(source).array();
    for (const bool removeEmpty : {false, true}) {
        // Off, an empty cell is written with its key; on, the key is left out. Both ways are run
        // over the same table.
        d.output->setRemoveEmpty(removeEmpty);
        d.run();
        QCOMPARE(d.output->status(), int(Node::UpToDate));
        QJsonParseError error;
        const QJsonArray written = QJsonDocument::fromJson(fileBytes(d.path("again.json")), &error).array();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(written.size(), original.size());
        for (int r = 0; r < original.size(); ++r) {
            const QJsonObject from = original.at(r).toObject();
            const QJsonObject to = written.at(r).toObject();
            for (auto it = from.begin(); it != from.end(); ++it) {
                const QString where = QStringLiteral("row %1, %2").arg(r).arg(it.key());
                // Three cases: an empty cell is left out when empties are removed. Otherwise it
                // comes back as null in number and boolean columns, but as an empty string in the
                // title column, since a string column cannot tell the two apart. Values that were
                // not null must be the same in type and content, so "00501" has to stay a string.
                if (it.value().isNull() && removeEmpty)
                    QVERIFY2(!to.contains(it.key()), qPrintable(where));
                else if (it.value().isNull() && it.key() == QLatin1String("title"))
                    QVERIFY2(to.value(it.key()) == QJsonValue(QString()), qPrintable(where)); // a string column
                else
                    QVERIFY2(to.value(it.key()) == it.value(), qPrintable(where));
            }
        }
    }
}

void TestOutputNode::stoppedWriteLeavesTheFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<bool>("blocks"); // formatted on worker threads

    const QByteArray old("old\n");
    // The stop number is the report at which Stop is pressed, counted from 1. First, middle and
    // last reports are tried because the write is at a different stage in each: not begun, part of
    // the rows out, or all of them out but not yet in place.
    QTest::newRow("overwrite, first report") << int(WriteModeOverwrite) << old << 1 << false;
    QTest::newRow("overwrite, middle report") << int(WriteModeOverwrite) << old << 3 << false;
    QTest::newRow("overwrite, written in blocks") << int(WriteModeOverwrite) << old << 3 << true;
    QTest::newRow("overwrite, no file before") << int(WriteModeOverwrite) << Missing << 3 << false;
    // The last report comes once the table is written, before the file is put in place.
    QTest::newRow("overwrite, file complete") << int(WriteModeOverwrite) << old << 6 << false;
    QTest::newRow("append, file complete") << int(WriteModeAppend) << old << 6 << false;
    QTest::newRow("append, first report") << int(WriteModeAppend) << old << 1 << false;
    QTest::newRow("append, middle report") << int(WriteModeAppend) << old << 3 << false;
    QTest::newRow("append, written in blocks") << int(WriteModeAppend) << old << 3 << true;
    QTest::newRow("append, no file before") << int(WriteModeAppend) << Missing << 3 << false;
    // New writes just where there is no file, so this is the one state it can be stopped in.
    QTest::newRow("new") << int(WriteModeNew) << Missing << 3 << false;
}

void TestOutputNode::stoppedWriteLeavesTheFile()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, before);
    QFETCH(int, stopAt);
    QFETCH(bool, blocks);

    OutputDiagram d;
    // Large enough to give the six reports that the latest stop in the table above needs.
    d.setTable(numberedTable(5000));
    d.output->setWriteMode(mode);
    const QString target = d.path("out.csv");
    if (before != Missing)
        QVERIFY(writeBytes(target, before));
    // The limits are shared by all writes, so the old ones are kept and put back right after the
    // run. The rows with blocks change them so that even this table is formatted on worker
    // threads.
    const ParallelWriteLimits saved = parallelWriteLimits();
    if (blocks)
        setParallelWriteLimits({0, 7, 3});
    QSignalSpy ended(d.output, &Node::processingEnd);
    {
        ReportWatch watch(d.output, stopAt);
        d.run();
        // The write ends at the report that saw Stop.
        QCOMPARE(watch.fractions.size(), stopAt);
    }
    setParallelWriteLimits(saved);

    // An old file has its old bytes, and where there was none there is none now, not even an empty
    // one.
    QCOMPARE(contentOf(target), before);
    // Hidden files are listed too, so a temporary file left over from the broken write would show.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files | QDir::Hidden),
             before == Missing ? QStringList() : QStringList{"out.csv"});
    // Not written, and not counted as processed: the next run writes it.
    QCOMPARE(d.output->status(), int(Node::Stale));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Stopped by user"));
    QCOMPARE(d.output->statusText(), QStringLiteral("No data"));
    // The end signal is for completed work; a stopped write must not send it.
    QCOMPARE(ended.count(), 0);

    // The flag stays set until someone clears it, and with it the next write would stop as well.
    stopProcessingRequested = false;
    // A plain process() is enough: it skips outputs that are up to date, and the stopped one is
    // stale.
    d.output->process(true, false);
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    // The last row is there, so the second write went through to the end.
    QVERIFY(contentOf(target).endsWith("4999,name 4999\r\n"));
}

void TestOutputNode::progressAndStopInEachFormat_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("blockRows"); // of rows written apart on four threads; 0: as the writer cuts them

    QTest::newRow("delimited") << int(FileTypeDelimited) << "out.csv" << int(WriteModeOverwrite) << 0;
    QTest::newRow("html") << int(FileTypeHtml) << "out.html" << int(WriteModeOverwrite) << 0;
    QTest::newRow("markdown") << int(FileTypeMarkdown) << "out.md" << int(WriteModeOverwrite) << 0;
    QTest::newRow("plain text") << int(FileTypePlainText) << "out.txt" << int(WriteModeOverwrite) << 0;
    QTest::newRow("json") << int(FileTypeJson) << "out.json" << int(WriteModeOverwrite) << 0;
    QTest::newRow("xml") << int(FileTypeXml) << "out.xml" << int(WriteModeOverwrite) << 0;
    QTest::newRow("yaml") << int(FileTypeYaml) << "out.yaml" << int(WriteModeOverwrite) << 0;
    QTest::newRow("vcard") << int(FileTypeVCard) << "out.vcf" << int(WriteModeOverwrite) << 0;
    QTest::newRow("xlsx") << int(FileTypeExcelXlsx) << "out.xlsx" << int(WriteModeOverwrite) << 0;
    // An append to a workbook has a row of its own, because it must keep what the workbook already
    // holds when it is stopped.
    QTest::newRow("xlsx, append") << int(FileTypeExcelXlsx) << "out.xlsx" << int(WriteModeAppend) << 0;
    QTest::newRow("xlsx, in blocks") << int(FileTypeExcelXlsx) << "out.xlsx" << int(WriteModeOverwrite) << 64;
    QTest::newRow("xls") << int(FileTypeExcelXls) << "out.xls" << int(WriteModeOverwrite) << 0;
}

void TestOutputNode::progressAndStopInEachFormat()
{
    QFETCH(int, fileType);
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(int, blockRows);
    // Lasts to the end of the test, so both runs below use the same blocks. The rows with 0 leave
    // the limits to the writer.
    const RowBlockLimitsScope blocks(blockRows > 0 ? 4 : 0, blockRows);

    OutputDiagram d(fileType, file);
    d.setTable(numberedTable(5000));
    d.output->setWriteMode(mode);
    {
        // Reports all through the rows, not only as the write starts and ends.
        ReportWatch watch(d.output, 0);
        d.run();
        QCOMPARE(d.output->status(), int(Node::UpToDate));
        QVERIFY2(watch.fractions.size() >= 5, qPrintable(QString::number(watch.fractions.size())));
        // Takes the latest report below 0.99, which leaves out those that come when the write is
        // done. It must be 0.75 or more: with 5000 rows, a writer that reports only at its start
        // would stay near 0 and fail.
        double last = 0;
        for (const double fraction : qAsConst(watch.fractions)) {
            if (fraction < 0.99)
                last = fraction;
        }
        QVERIFY2(last >= 0.75, qPrintable(QString::number(last)));
    }
    // The result of the whole run. The stopped run must leave exactly these bytes, for appends
    // too.
    const QByteArray written = fileBytes(d.path(file));
    {
        ReportWatch watch(d.output, 3);
        d.run();
        // Stops while rows are being written, and no report may follow.
        QCOMPARE(watch.fractions.size(), 3);
    }
    QCOMPARE(d.output->status(), int(Node::Stale));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Stopped by user"));
    QCOMPARE(fileBytes(d.path(file)), written);
    // The one file is the output itself: no temporary file, hidden or not, is left beside it.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
}

void TestOutputNode::stopWhileAnOldSheetIsRead()
{
    // The sheet an output replaces is read first, and a large one takes a while:
    // the window turns and sees Stop in it too, and the workbook stays as it was.
    OutputDiagram d(FileTypeExcelXlsx, "out.xlsx");
    // Makes the old sheet large, so that reading it takes several reports.
    d.setTable(numberedTable(150000));
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    const QByteArray written = fileBytes(d.path("out.xlsx"));
    // The new table has a single row. Writing it takes almost no time, so the reports seen below
    // belong to the reading of the old sheet.
    d.setTable(numberedTable(1));
    {
        // The write's first report, then two while the old rows are read.
        ReportWatch watch(d.output, 3);
        d.run();
        // Reading the old rows is no progress of the write, so the fraction stays at 0. The
        // reports are sent all the same, because they are what gives Stop a chance.
        QCOMPARE(watch.fractions, (QList<double>{0.0, 0.0, 0.0}));
    }
    QCOMPARE(d.output->status(), int(Node::Stale));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Stopped by user"));
    // The replaced sheet is still the large one: the workbook is not touched before the new one is
    // complete.
    QCOMPARE(fileBytes(d.path("out.xlsx")), written);
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
}

void TestOutputNode::stoppedMultipleFilesKeepWholeFiles_data()
{
    QTest::addColumn<bool>("whileChecking"); // else while the second file is written
    QTest::newRow("while the rows are checked") << true;
    QTest::newRow("while the second file is written") << false;
}

void TestOutputNode::stoppedMultipleFilesKeepWholeFiles()
{
    QFETCH(bool, whileChecking);

    OutputDiagram d;
    const QString dir = d.dir.path();
    Dataset table = tableOf({}, {"id", "file"});
    // The rows of a file stand together, 3000 for each of three files, so the files are written in
    // the order a, b, c.
    for (const char *name : {"a.csv", "b.csv", "c.csv"}) {
        for (int r = 0; r < 3000; ++r)
            table.appendRow({QString::number(r), dir + "/" + name}, false);
    }
    d.setTable(table);
    d.output->setOutputType(OutputMultipleFiles);
    d.output->setFilesColumn(d.source->dataset()->columnRef(ColumnIndex(1)));
    d.output->setConfirmFiles(false);
    // The second file exists already, so the test can tell whether the stopped write touched it.
    QVERIFY(writeBytes(dir + "/b.csv", "old\n"));

    // Counts just the reports that come after a.csv has appeared.
    int reports = 0;
    const QMetaObject::Connection link = QObject::connect(d.output, &Node::processed, [&](Node *, double fraction) {
        // The check shows the first half of the progress, and a file of 3000 rows
        // reports thirds: a report between 0 and 0.25 is the check's. Else Stop
        // comes at the second report of b.csv, once a.csv is in place.
        if (whileChecking) {
            stopProcessingRequested = fraction > 0 && fraction < 0.25;
            return;
        }
        // The file is looked for first, so the counter does not move while a.csv is still being
        // written.
        if (QFile::exists(dir + "/a.csv") && ++reports == 2)
            stopProcessingRequested = true;
    });
    d.run();
    QObject::disconnect(link);

    QCOMPARE(d.output->status(), int(Node::Stale));
    QCOMPARE(d.output->warningsText(true), QStringLiteral("Stopped by user"));
    // The file being written at the stop keeps its old content, just as a single output does.
    QCOMPARE(fileBytes(dir + "/b.csv"), QByteArray("old\n"));
    // The files after the stop are not begun.
    QVERIFY(!QFile::exists(dir + "/c.csv"));
    const QString info = d.output->infoText(true);
    QVERIFY(!info.contains(dir + "/b.csv"));
    // Shown although the output is to run again: they say what is on the disk.
    QVERIFY(d.output->hasRunMessages());
    if (whileChecking) {
        // The check of the rows comes before all writing, so a stop in it leaves no new file at
        // all.
        QVERIFY(!QFile::exists(dir + "/a.csv"));
        QVERIFY(!info.contains(QStringLiteral("Written to")));
        QVERIFY(info.endsWith(QStringLiteral("Stopped by user before it finished: 0 file(s) written")));
    } else {
        // A file written whole before the stop stays, and is named.
        QCOMPARE(fileBytes(dir + "/a.csv").count('\n'), 3001);
        QCOMPARE(d.output->filesWritten(), QStringList{dir + "/a.csv"});
        QVERIFY(info.endsWith(QStringLiteral("Written to '%1/a.csv'\nStopped by user before it finished: 1 file(s) "
                                             "written")
                                  .arg(dir)));
    }
    // Just b.csv, which the test wrote itself, or a.csv and b.csv; more would be left-over
    // temporary files.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), whileChecking ? 1 : 2);
}

void TestOutputNode::runStoppedWhileWriting()
{
    // Stop pressed as the window turns in a report of the write: the run ends
    // there, the file is as it was, and the output is not counted as processed.
    TestSettings settings;
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    QVERIFY(writeBytes(target, "old\n"));
    GraphScene scene;
    // A plain item that passes for an input and brings its table along, so the run has no file to
    // read first.
    auto *source = new FakeNode(InputNodeType);
    *source->dataset() = numberedTable(5000);
    // The rows were put in directly, so the columns still need the references by which items
    // downstream know them.
    source->dataset()->assignColumnRefs(source->id());
    scene.addItem(source);
    source->connectToScene(&scene);
    auto *output = new OutputNode(FileTypeDelimited, target, QString(), "out");
    output->setPos(250, 0);
    scene.addItem(output);
    output->connectToScene(&scene);
    scene.addItem(new Connection(source, output));
    QStringList log;
    QObject::connect(&scene, &GraphScene::showLogMessage, [&log](const QString &line) { log.append(line); });

    // Declared after the scene that owns the output, so it is destroyed first and cuts its link
    // while the item still exists.
    ReportWatch watch(output, 3);
    // Goes through the scene's own run and not through the output alone, to see that the run as a
    // whole ends and what it logs.
    scene.run(0, false);
    QCOMPARE(watch.fractions.size(), 3);
    QCOMPARE(fileBytes(target), QByteArray("old\n"));
    QCOMPARE(output->status(), int(Node::Stale));
    // The two spaces in front are part of the log line. It must come once, not once from the
    // output and again from the run.
    QCOMPARE(log.count(QStringLiteral("  Stopped by user")), 1);
    // The log must not name the output as processed, because its file was not written.
    QVERIFY(!log.join('\n').contains(QStringLiteral("Processed Output")));
}

void TestOutputNode::pathVariablesFromTheScene()
{
    OutputDiagram d;
    // Inputs from the clipboard have no file to take a name from, so {clip} stays as it is in the
    // results below.
    d.diagram.add(new FakeInput("clip", "/in/clip.csv", MediumClipboard));
    d.diagram.add(new FakeInput("sales", "/in/sales.xlsx", 0, FileTypeExcelXlsx, "Q1"));
    // The same alias a second time: the first input with it wins, as the Q1 sheet and the xlsx
    // extension below show.
    d.diagram.add(new FakeInput("sales", "/in/later.csv"));
    d.diagram.add(new FakeInput("", "/in/noalias.csv"));
    d.output->setLocation(d.path("{sales}_{sales.sheet}_{clip}_{version}.md"), "{sales.fname}_{date}");
    d.output->setFileType(FileTypeExcelXlsx);
    // The alias alone gives file name and sheet, sales_Q1, and {sales.sheet} gives Q1 once more.
    // The type is Excel, but the .md of the path is kept.
    QCOMPARE(d.output->expandedPath(false), d.path("sales_Q1_Q1_{clip}_v2_0_0.md"));
    // In the sheet name the input variable is filled in, but {date} is left standing.
    QCOMPARE(d.output->expandedPath(true), d.path("sales_Q1_Q1_{clip}_v2_0_0.md[sales_{date}]"));
    d.output->setFileComment("{date} {sales.ext}");
    // The date is taken before and after the call, and either may match, so the test also holds
    // when it runs across midnight.
    const QString before = QDate::currentDate().toString("yyyy_MM_dd");
    const QString comment = d.output->fileComment(true);
    const QString after = QDate::currentDate().toString("yyyy_MM_dd");
    QVERIFY2(comment == before + " xlsx" || comment == after + " xlsx", qPrintable(comment));
    // Without expansion the text comes back as it was set, so filling in the variables has not
    // changed what is stored.
    QCOMPARE(d.output->fileComment(false), QStringLiteral("{date} {sales.ext}"));

    // Text output writes to the expanded path.
    d.output->setFileType(FileTypeDelimited);
    d.output->setLocation(d.path("{sales.fname}.csv"), QString());
    d.run();
    QCOMPARE(d.output->status(), int(Node::UpToDate));
    QVERIFY(QFile::exists(d.path("sales.csv")));
}

void TestOutputNode::locationWithAliasVariables()
{
    OutputDiagram d(FileTypeDelimited, "out.d/result.csv");
    // source is a transform item; inputs feed it.
    d.diagram.link(d.diagram.add(new FakeInput("sales", "/in/s.csv")), d.source);
    // An input without an alias is passed over and leaves no empty pair of braces.
    d.diagram.link(d.diagram.add(new FakeInput("", "/in/x.csv")), d.source);
    d.diagram.link(d.diagram.add(new FakeInput("rates", "/in/r.csv")), d.source);
    QCOMPARE(d.output->locationWithAliasVariables(false, false), d.path("out.d/result.csv"));
    // The aliases go in before the extension of the file name, in the order the inputs were
    // linked. The folder has a point in its name as well, which must not be taken for the place.
    QCOMPARE(d.output->locationWithAliasVariables(false, true), d.path("out.d/result_{sales}_{rates}.csv"));
    // With a fourth input, the third that has an alias, the name is no longer extended and the
    // location comes back plain.
    d.diagram.link(d.diagram.add(new FakeInput("fourth", "/in/f.csv")), d.source);
    QCOMPARE(d.output->locationWithAliasVariables(false, true), d.path("out.d/result.csv"));
}

void TestOutputNode::registeredInputLookup()
{
    OutputDiagram d(FileTypeDelimited, "{a}.csv");
    d.diagram.add(new FakeInput("a", "/in/from_scene.csv"));
    // Set for the class, not for one item, so it applies to all outputs until it is taken out.
    // While it is set, its list is used instead of the inputs in the scene, although both have the
    // alias a.
    OutputNode::setInputLookup([](const OutputNode *) {
        return QList<PathVariableInput>{{"a", "/in/from_lookup.csv", true}};
    });
    const QString expanded = d.output->expandedPath(false);
    // Taken out before the first comparison: a comparison that fails leaves the test at once, and
    // the lookup would then stay in place for the tests after it.
    OutputNode::setInputLookup(OutputNode::InputLookup());
    QCOMPARE(expanded, d.path("from_lookup.csv"));
    // With an empty lookup the inputs of the scene are used again.
    QCOMPARE(d.output->expandedPath(false), d.path("from_scene.csv"));
}

QTEST_MAIN(TestOutputNode)
#include "tst_outputnode.moc"
