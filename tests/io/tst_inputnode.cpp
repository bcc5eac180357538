/*
 * Drives InputNode through its life: creation from a path or clipboard text, reading into its
 * Dataset, header guess, meta information, schema check, file watching, cloning and runs within a
 * scene. A typical test writes a small file, makes an input for it, sets options, calls process()
 * and compares status, table and messages; a Diagram or GraphScene with fake nodes shows whether
 * the nodes downstream ran. An input that is up to date has to become stale before it reads its
 * file again. The settings store is renewed around each test, while one temporary directory serves
 * them all.
 */
#include "tests/graph/inforowsfixture.h"
#include "../graph/graphfixture.h"
#include "../settings/testsettings.h"
#include "core/dataset.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/treenode.h"
#include "readfixture.h"
#include "settings/settings.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

Q_DECLARE_METATYPE(Rows)

// Stands in for the main window where a test needs automatic running on.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE puts the method in the meta-object, where it can be called by name without this
    // class being known. The effect shows in inputs created while such a window is alive: they
    // start with HeaderGuess, otherwise with HeaderFirstRow.
    Q_INVOKABLE bool isAutoRunChecked() const { return true; }
};

// An input whose progress reports end the run, as the memory guard does.
class GuardedInput : public InputNode
{
public:
    using InputNode::InputNode;
    // The first progress report throws, and the exception leaves process(), where
    // runEndedDuringRead() catches it. The amount reported makes no difference.
    void onProcessed(double) override { throw std::runtime_error("over the memory limit"); }
};

namespace {
// Makes an input with no sheet, the alias text and no meta information, so tests change only what
// they look at. Ownership passes to the caller.
InputNode *newFileInput(const QString &path, FileType type = FileTypeDelimited)
{
    return new InputNode(type, path, QString(), QStringLiteral("alias"), MetaInfoNotAdded, QString());
}

}

// QtTest runs the private slots in the order declared here, with init() and cleanup() around each
// test and each data row.
class TestInputNode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newInputs();
    void displayName();
    void readsFileAndGuessesHeader();
    void failures_data();
    void failures();
    void structuredFilesNameTheirColumns_data();
    void structuredFilesNameTheirColumns();
    void mendedFileKeepsItsColumnNames();
    void upToDateInputHandsOn();
    void headerModeMovesRow();
    void metaInfo_data();
    void metaInfo();
    void schemaFailureKeepsTable();
    void emptyColumnsIgnored();
    void fixedWidthKeepsGuess();
    void clipboard();
    void variantListCoversEveryEdit();
    void cloneCopiesEverything();
    void optionSummary();
    void watchReportsChanges();
    void sceneRunsInput();
    void runEndedDuringRead();

private:
    QString write(const QString &name, const QByteArray &content);

    // Not emptied between tests, so files written by one are still there for the next. A test that
    // needs a missing file must use a name that no test writes, such as missing.csv or gone.exe.
    QTemporaryDir m_dir;
    std::unique_ptr<TestSettings> m_settings;
};

// Gives each run a new store with a single date format, so a change made by one test does not
// reach the next.
void TestInputNode::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_settings->store()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
}

void TestInputNode::cleanup()
{
    // Each test's store goes before the next registers its own.
    m_settings.reset();
}

// Replaces any file of that name and returns its full path. The QFile is a local, so it is closed
// and its content flushed on return, before an input reads it. qFatal() ends the whole program;
// QVERIFY is no choice here, as it returns without a value.
QString TestInputNode::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write %s", qPrintable(path));
    file.write(content);
    return path;
}

void TestInputNode::newInputs()
{
    std::unique_ptr<InputNode> file(newFileInput(QStringLiteral("/data/a.csv")));
    QCOMPARE(file->headerMode(), int(InputNode::HeaderFirstRow));
    QCOMPARE(file->status(), int(Node::Stale));
    QCOMPARE(file->delimiter(), int(DelimiterAutomatic));
    QCOMPARE(file->customDelimiter(), QChar(QLatin1Char('*')));
    QCOMPARE(file->encoding(), QStringLiteral("Automatic"));
    QCOMPARE(file->fixedWidthMode(), int(FixedWidthAutomatic));
    QVERIFY(file->trimWhitespace() && file->simplifyWhitespace() && file->ignoreEmptyRows());
    QVERIFY(!file->ignoreEmptyColumns() && !file->isWatching() && !file->schema().inUse);
    QCOMPARE(file->alias(), QStringLiteral("alias"));
    QCOMPARE(file->maxInputs(), 0);
    QCOMPARE(file->maxOutputs(), 0x7fffffff);
    QCOMPARE(file->type(), int(InputNodeType));
    QCOMPARE(file->description(), QStringLiteral("Input from file."));
    QCOMPARE(file->helpTopic(), QStringLiteral("Input_data"));

    MainWindow window; // automatic running on
    std::unique_ptr<InputNode> guessing(newFileInput(QStringLiteral("/data/a.csv")));
    QCOMPARE(guessing->headerMode(), int(InputNode::HeaderGuess));
    // The guess is made at the first read, so before it the summary shows No although the mode is
    // HeaderGuess.
    QCOMPARE(valueOf(guessing->optionSummary(), QStringLiteral("Has header")), QStringLiteral("No"));

    InputNode clipboard(FileTypeDelimited, QStringLiteral("a,b"), MetaInfoNotAdded, QString());
    QCOMPARE(clipboard.clipboardText(), QStringLiteral("a,b"));
    QCOMPARE(clipboard.location(false), QString());
    QCOMPARE(clipboard.alias(), QString());
    QCOMPARE(clipboard.description(), QStringLiteral("Input from clipboard."));
    QVERIFY(!clipboard.usesEncoding());
}

void TestInputNode::displayName()
{
    QCOMPARE(newFileInput(QString())->displayName(), QStringLiteral("<unset>"));
    std::unique_ptr<InputNode> workbook(
        new InputNode(FileTypeExcelXlsx, QStringLiteral("/books/sales.xlsx"), QStringLiteral("Q1"), QString(), 0, QString()));
    QCOMPARE(workbook->displayName(), QStringLiteral("sales.xlsx[Q1]"));
    QCOMPARE(workbook->location(true), QStringLiteral("/books/sales.xlsx[Q1]"));
    InputNode clipboard(FileTypeDelimited, QStringLiteral("x"), 0, QString());
    QCOMPARE(clipboard.displayName(), QStringLiteral("Clipboard"));
    clipboard.setPreview(true);
    QCOMPARE(clipboard.displayName(), QStringLiteral("Input.csv"));
}

void TestInputNode::readsFileAndGuessesHeader()
{
    const QString path = write(QStringLiteral("people.csv"), "Name,Amount\r\nAnn,12\r\nBob,7\r\n");
    // The window has to exist before the input is made, or the input would start with
    // HeaderFirstRow and there would be no guess to check.
    MainWindow window;
    Diagram diagram;
    InputNode *input = diagram.add(newFileInput(path));
    diagram.link(input, diagram.node(QStringLiteral("T")));

    // The first argument lets the run go on to the nodes downstream; with false only this input
    // reads.
    input->process(true, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    // The read replaces HeaderGuess with its outcome: Name and Amount leave the rows and become
    // the header.
    QCOMPARE(input->headerMode(), int(InputNode::HeaderFirstRow));
    QVERIFY(input->hasHeader());
    QCOMPARE(input->dataset()->header(), (QStringList{"Name", "Amount"}));
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"Ann", "12"}, {"Bob", "7"}}));
    // ColumnIndex counts from 0 and the number in a ColumnRef from 1, so the second column is 1
    // here and 2 there.
    QCOMPARE(input->dataset()->columnRef(ColumnIndex(1)), ColumnRef(input->id(), 2));
    // The sample counts line ends too: 13 characters for the header line, 8 for Ann and 7 for Bob
    // make 28, with one comma in each line.
    QCOMPARE(input->infoText(false),
             QStringLiteral("Encoding=Automatic guesses 'UTF-8'. Set 'Encoding' option to change.\n\n"
                            "Delimiter=Automatic guesses 'Comma (,)'. Set 'Delimiter' option to change.\n"
                            "First 28 characters contain: 3 Comma (,), 0 Semi-colon (;), 0 Pipe (|), 0 Caret (^), "
                            "0 Tab (\\t), 0 Unit separator (0x1F)\n\n"
                            "Quoting=Automatic guesses 'Quoted'. Set 'Quoting' option to change.\n"));
    QVERIFY(input->warningsText(false).isEmpty());
    QCOMPARE(input->resultSummary(), QStringLiteral("Read"));
    QCOMPARE(diagram.fake(QStringLiteral("T"))->computed, 1);
    QCOMPARE(diagram.fake(QStringLiteral("T"))->prepared, 1);
}

void TestInputNode::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warning"); // %1 is the path

    QTest::newRow("missing") << "missing.csv" << QByteArray() << int(FileTypeDelimited) << int(Node::Error)
                             << "File '%1' not found";
    QTest::newRow("blocked") << "run.exe" << QByteArray("a,b\n") << int(FileTypeDelimited) << int(Node::Error)
                             << "The extension for this file is blocked in 'Preferences>Input Extensions':\n%1";
    // The check for existence comes before the check for a blocked extension, so a file failing
    // both gets the first message.
    QTest::newRow("missing and blocked: not found") << "gone.exe" << QByteArray() << int(FileTypeDelimited)
                                                    << int(Node::Error) << "File '%1' not found";
    QTest::newRow("extension of another type") << "list.csv" << QByteArray("a,b\n") << int(FileTypePlainText)
                                               << int(Node::UpToDate)
                                               << "'%1' extension is 'csv' but file type is Plain text.";
    // A file that does not parse fails the run downstream, so that no output
    // writes an empty table over its last good file.
    QTest::newRow("malformed JSON") << "data.json" << QByteArray("[1,") << int(FileTypeJson) << int(Node::Error)
                                    << "Error parsing JSON: unterminated array at offset 3.";
    // The text has 10 characters, and the mismatch is found at the last of them, where the closing
    // r tag ends.
    QTest::newRow("malformed XML") << "data.xml" << QByteArray("<r><a></r>") << int(FileTypeXml)
                                   << int(Node::Error)
                                   << "Error parsing XML: Opening and ending tag mismatch. at line 1 column 10";

    // Two bytes make the file exist, so the message comes from loading the workbook and not from
    // the check for a missing file.
    QTest::newRow("damaged workbook") << "book.xlsx" << QByteArray("PK") << int(FileTypeExcelXlsx) << int(Node::Error)
                                      << "Unable to load Excel workbook '%1' information.\nError: The file is not an "
                                         "Excel workbook.";
}

void TestInputNode::failures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, warning);

    const QString path = content.isEmpty() ? m_dir.filePath(file) : write(file, content);
    MainWindow window; // a new input guesses its header
    Diagram diagram;
    InputNode *input = diagram.add(newFileInput(path, FileType(type)));
    diagram.links(QStringLiteral("T>U"));
    diagram.link(input, diagram.node(QStringLiteral("T")));

    input->process(true, false);
    QCOMPARE(input->status(), status);
    // arg() is called only where there is a %1, as Qt prints a warning when the marker is absent.
    QCOMPARE(input->warningsText(false), warning.contains(QLatin1String("%1")) ? warning.arg(path) : warning);
    if (status == Node::Error) {
        // Nothing downstream runs on a failed read, and the error reaches the end.
        QCOMPARE(input->dataset()->columnCount(), 0);
        // Readers that name their columns keep a header for the next read.
        QCOMPARE(input->headerMode(),
                 int(fileTypeSupportsHeader(type) ? InputNode::HeaderNone : InputNode::HeaderFirstRow));
        QCOMPARE(input->resultSummary(), QStringLiteral("Error reading"));
        QCOMPARE(diagram.statuses(), QStringLiteral("T3 U3"));
        QCOMPARE(diagram.fake(QStringLiteral("T"))->computed, 0);
    } else if (type == FileTypeDelimited || type == FileTypePlainText) {
        // Plain text is not cut at the comma, so the line stays one cell, and the guess does not
        // take this line for a header.
        QCOMPARE(rowsOf(*input->dataset()), (Rows{{"a,b"}}));
    }
}

void TestInputNode::structuredFilesNameTheirColumns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("arrays");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    // Long arrays give one row for each element, with the other values repeated: x stands beside 1
    // and beside 2.
    QTest::newRow("json, long") << "a.json" << QByteArray(R"([{"n": "x", "t": [1, 2]}])") << int(FileTypeJson)
                                << int(JsonArraysLong) << QStringList{"n", "t"} << Rows{{"x", "1"}, {"x", "2"}};
    QTest::newRow("json, wide") << "a.json" << QByteArray(R"([{"n": "x", "t": [1, 2]}])") << int(FileTypeJson)
                                << int(JsonArraysWide) << QStringList{"n", "t.0", "t.1"} << Rows{{"x", "1", "2"}};
    // An attribute gets an underscore before its name. Repeated elements keep the plain name for
    // the first and add .1 for the second, unlike JSON, where numbering starts at t.0.
    QTest::newRow("xml, wide") << "a.xml" << QByteArray("<r><p id='1'><t>a</t><t>b</t></p></r>")
                               << int(FileTypeXml) << int(JsonArraysWide) << QStringList{"_id", "t", "t.1"}
                               << Rows{{"1", "a", "b"}};
    QTest::newRow("vcard") << "a.vcf" << QByteArray("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n") << int(FileTypeVCard)
                           << 0 << QStringList{"FN"} << Rows{{"Ann"}};
}

void TestInputNode::structuredFilesNameTheirColumns()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(int, arrays);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);

    MainWindow window; // a new input guesses its header
    Diagram diagram;
    InputNode *input = diagram.add(newFileInput(write(file, content), FileType(type)));
    input->setJsonArraysAsRows(arrays);
    diagram.link(input, diagram.node(QStringLiteral("T")));
    input->process(true, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->warningsText(false), QString());
    // These formats bring their own column names, so the guess ends as a header and no row is used
    // up for it.
    QCOMPARE(input->headerMode(), int(InputNode::HeaderFirstRow));
    QCOMPARE(input->dataset()->header(), header);
    QCOMPARE(rowsOf(*input->dataset()), rows);
    QCOMPARE(diagram.fake(QStringLiteral("T"))->computed, 1);
}

void TestInputNode::mendedFileKeepsItsColumnNames()
{
    // A new input whose first read fails, read again once the file is mended.
    const QString path = write(QStringLiteral("late.json"), "[{\"a\": 1,");
    MainWindow window;
    std::unique_ptr<InputNode> input(newFileInput(path, FileTypeJson));
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::Error));
    write(QStringLiteral("late.json"), "[{\"a\": 1}]");
    input->setStatus(Node::Stale, false);
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    // Were the input left without a header by the failed read, the name a would not be the header
    // here.
    QCOMPARE(input->dataset()->header(), QStringList{"a"});
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"1"}}));
}

void TestInputNode::upToDateInputHandsOn()
{
    const QString path = write(QStringLiteral("a.csv"), "x,y\n1,2\n");
    Diagram diagram;
    InputNode *input = diagram.add(newFileInput(path));
    diagram.link(input, diagram.node(QStringLiteral("T")));
    // With false the node T does not run, so the count of 1 further down comes from the second
    // call alone.
    input->process(false, false);
    QCOMPARE(input->status(), int(Node::UpToDate));

    // Changed on disk, but not re-read while up to date; downstream still runs.
    write(QStringLiteral("a.csv"), "p,q,r\n");
    input->process(true, false);
    QCOMPARE(input->dataset()->columnCount(), 2);
    QCOMPARE(diagram.fake(QStringLiteral("T"))->computed, 1);

    // The stop flag is global. Raised before a run, it keeps the input from reading, so the status
    // stays stale.
    stopProcessingRequested = true;
    input->setStatus(Node::Stale, false);
    input->process(true, false);
    // Lowered before the check, because a failing QCOMPARE leaves the method at once and would
    // pass the raised flag on to later tests.
    stopProcessingRequested = false;
    QCOMPARE(input->status(), int(Node::Stale));
}

void TestInputNode::headerModeMovesRow()
{
    const QString path = write(QStringLiteral("h.csv"), "a,b\n1,2\n");
    std::unique_ptr<InputNode> input(newFileInput(path));
    input->setHeaderMode(false);
    input->process(false, false);
    QCOMPARE(input->dataset()->rowCount(), 2);
    // No process() follows: changing the mode on a read table moves its first row into the header,
    // and the change back puts it on top of the rows again.
    input->setHeaderMode(true);
    QCOMPARE(input->dataset()->header(), (QStringList{"a", "b"}));
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"1", "2"}}));
    input->setHeaderMode(false);
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"a", "b"}, {"1", "2"}}));
    QVERIFY(!input->hasHeader());
}

void TestInputNode::metaInfo_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Rows>("rows");

    // The variables see the table as read.
    const QString one = QStringLiteral("from m.csv, 1 rows");
    const QString two = QStringLiteral("from m.csv, 2 rows");
    // With a header, a,b is not a data row, so the variable counts 1. The new row goes above the
    // data, not above the header, and its second cell is empty.
    QTest::newRow("at start, below the header") << int(MetaInfoAtStart) << true << QStringList{"a", "b"}
                                                << Rows{{one, ""}, {"1", "2"}};
    QTest::newRow("at end") << int(MetaInfoAtEnd) << false << QStringList{"1", "2"}
                            << Rows{{"a", "b"}, {"1", "2"}, {two, ""}};
    QTest::newRow("every row, named with a header") << int(MetaInfoEveryRow) << true
                                                    << QStringList{"a", "b", "Meta Info"} << Rows{{"1", "2", one}};
    // Without a header the line a,b counts as data, which makes 2 rows, and the added column goes
    // by its number 3.
    QTest::newRow("every row, unnamed without one") << int(MetaInfoEveryRow) << false << QStringList{"1", "2", "3"}
                                                    << Rows{{"a", "b", two}, {"1", "2", two}};
}

void TestInputNode::metaInfo()
{
    QFETCH(int, position);
    QFETCH(bool, header);
    QFETCH(QStringList, names);
    QFETCH(Rows, rows);

    const QString path = write(QStringLiteral("m.csv"), "a,b\n1,2\n");
    std::unique_ptr<InputNode> input(new InputNode(FileTypeDelimited, path, QString(), QString(), position,
                                                   QStringLiteral("from $(FileName), $(DataRows) rows")));
    // The mode comes first, as it settles how many rows $(DataRows) counts. $(FileName) gives
    // m.csv without its directory.
    input->setHeaderMode(header);
    input->process(false, false);
    QCOMPARE(input->dataset()->columnNames(), names);
    QCOMPARE(rowsOf(*input->dataset()), rows);
}

void TestInputNode::schemaFailureKeepsTable()
{
    const QString path = write(QStringLiteral("s.csv"), "a,c\n1,3\n");
    Diagram diagram;
    InputNode *input = diagram.add(newFileInput(path));
    diagram.link(input, diagram.node(QStringLiteral("T")));
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{"a", "b", "c"};
    schema.missingColumnsAction = SchemaMissingError;
    input->setSchema(schema);

    input->process(true, false);
    QCOMPARE(input->status(), int(Node::Error));
    // Unlike a file that cannot be read, which leaves no columns, a failed schema check keeps the
    // table as read; the error still goes on to T.
    QCOMPARE(input->dataset()->columnNames(), (QStringList{"a", "c"}));
    QCOMPARE(input->inputColumnNames(), (QStringList{"a", "c"}));
    QVERIFY(input->warningsText(false).endsWith(QLatin1String("Schema validation failed.")));
    QCOMPARE(diagram.statuses(), QStringLiteral("T3"));

    // Added as in schema, the table takes the schema's shape.
    schema.missingColumnsAction = SchemaMissingAdd;
    input->setSchema(schema);
    input->setStatus(Node::Stale, true);
    input->process(true, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(input->dataset()->columnNames(), (QStringList{"a", "b", "c"}));
    // c was the second column of the file and is the third after b is put in before it; its
    // reference follows the new place.
    QCOMPARE(input->dataset()->columnRef(ColumnIndex(2)), ColumnRef(input->id(), 3));
}

void TestInputNode::emptyColumnsIgnored()
{
    // The comma at the end of each line makes a fourth column, so columns 2 and 4 are empty in
    // both rows and two are dropped.
    const QString path = write(QStringLiteral("e.csv"), "a,,b,\n1,,2,\n");
    std::unique_ptr<InputNode> input(newFileInput(path));
    input->setIgnoreEmptyColumns(true);
    input->setHeaderMode(false);
    input->process(false, false);
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"a", "b"}, {"1", "2"}}));
    // section() with -1 takes the last line, as the messages on encoding, delimiter and quoting
    // may come first.
    QCOMPARE(input->infoText(false).section(QLatin1Char('\n'), -1), QStringLiteral("2 empty column(s) ignored"));
}

void TestInputNode::fixedWidthKeepsGuess()
{
    const QString path = write(QStringLiteral("f.txt"), "ab  cd\nef  gh\n");
    std::unique_ptr<InputNode> input(newFileInput(path, FileTypeFixedWidth));
    input->setHeaderMode(false);
    input->process(false, false);
    QCOMPARE(input->fixedWidths(), (QList<int>{4, 2}));
    QCOMPARE(input->fixedWidthPreviewLines(), (QStringList{"ab  cd", "ef  gh"}));
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"ab", "cd"}, {"ef", "gh"}}));

    // Switching to manual starts from the guess.
    input->setFixedWidthMode(FixedWidthManual);
    // Widths 2 and 4 cut the first line into ab and two blanks with cd; after trimming, the cells
    // equal those of the guess 4 and 2. Only the widths kept by the input show that no new guess
    // replaced them.
    input->setFixedWidths({2, 4});
    input->setStatus(Node::Stale, false);
    input->process(false, false);
    QCOMPARE(rowsOf(*input->dataset()), (Rows{{"ab", "cd"}, {"ef", "gh"}}));
    QCOMPARE(input->fixedWidths(), (QList<int>{2, 4}));
}

void TestInputNode::clipboard()
{
    InputNode input(FileTypeFixedWidth, QStringLiteral("ab  cd\n\nef  gh"), MetaInfoNotAdded, QString());
    input.setHeaderMode(false);
    input.process(false, false);
    QCOMPARE(input.status(), int(Node::UpToDate));
    QCOMPARE(rowsOf(*input.dataset()), (Rows{{"ab", "cd"}, {"ef", "gh"}}));
    // Two lines of 6 characters and 2 line breaks make 14; the empty line is counted here though
    // it gives no row.
    QCOMPARE(valueOf(input.specificInfoRows(false, false), QStringLiteral("Size")),
             QStringLiteral("14 characters"));

    InputNode json(FileTypeJson, QStringLiteral("{\"a\": [1,}"), MetaInfoNotAdded, QString());
    json.process(false, false);
    QCOMPARE(json.status(), int(Node::Error));
    QCOMPARE(json.warningsText(false), QStringLiteral("Error parsing JSON: object is missing after a comma at offset 10."));
    json.setClipboardText(QStringLiteral("<r><a x='1'/></r>"));
    json.setFileType(FileTypeXml);
    json.process(false, false);
    QCOMPARE(json.status(), int(Node::UpToDate));
    QCOMPARE(rowsOf(*json.dataset()), (Rows{{"1"}}));

    // A file input given clipboard text loses its path but stays a file input, so
    // its next read finds nothing to read.
    const QString path = write(QStringLiteral("c.csv"), "a\n");
    std::unique_ptr<InputNode> file(newFileInput(path));
    file->process(false, false);
    file->setClipboardText(QStringLiteral("x,y"));
    QCOMPARE(file->status(), int(Node::Stale));
    QCOMPARE(file->location(false), QString());
    QVERIFY(file->isFile());
    file->process(false, false);
    // Nothing to read is not an error: the input ends up to date with a table without columns.
    QCOMPARE(file->status(), int(Node::UpToDate));
    QCOMPARE(file->dataset()->columnCount(), 0);

    file->setLocation(path, QString());
    // A location clears the clipboard text just as the text cleared the path above, so an input
    // holds one source at a time.
    QCOMPARE(file->clipboardText(), QString());
}

void TestInputNode::variantListCoversEveryEdit()
{
    std::unique_ptr<InputNode> input(new InputNode(FileTypeDelimited, QStringLiteral("abc"), 0, QString()));
    input->setFixedWidths({10, 5, 20});
    QVERIFY(input->toVariantList().contains(QStringLiteral("10;5;20")));

    // Serves as the state to compare with: an edit must change the list, and undoing the edit must
    // give back an equal one.
    const QVariantList before = input->toVariantList();
    input->setIgnoreRepeatedDelimiters(true);
    QVERIFY(input->toVariantList() != before);
    input->setIgnoreRepeatedDelimiters(false);
    QCOMPARE(input->toVariantList(), before);

    Schema schema;
    schema.missingValues = QStringList{"x"};
    input->setSchema(schema);
    QVERIFY(input->toVariantList() != before);
    input->setSchema(Schema());
    QCOMPARE(input->toVariantList(), before);

    // Another text of the same length is another state.
    input->setClipboardText(QStringLiteral("abd"));
    // A new input starts stale, so setting that status again leaves the text as the only
    // difference from the first list.
    input->setStatus(Node::Stale, false);
    QVERIFY(input->toVariantList() != before);
}

void TestInputNode::cloneCopiesEverything()
{
    const QString path = write(QStringLiteral("k.csv"), "Name,Amount\nAnn,12\nBob,7\n");
    // A guess is made in the original, so the clone has to take its outcome along and not start as
    // a new input would.
    MainWindow window;
    std::unique_ptr<InputNode> input(newFileInput(path));
    input->setQuoting(InputQuotingUnquoted);
    input->setIgnoredRows(0);
    input->setMetaInfo(MetaInfoAtEnd, QStringLiteral("m"));
    input->setTrimWhitespace(false);
    input->setPos(30, 40);
    input->process(false, false);
    QVERIFY(input->hasHeader());

    std::unique_ptr<InputNode> copy(static_cast<InputNode *>(input->clone()));
    // The copy keeps the id, so column references made with the original's id hold for the copy
    // too.
    QCOMPARE(copy->id(), input->id());
    QCOMPARE(copy->pos(), QPointF(30, 40));
    QCOMPARE(copy->headerMode(), int(InputNode::HeaderFirstRow)); // the guess, not 2
    QCOMPARE(copy->inputColumnNames(), input->inputColumnNames());
    QCOMPARE(copy->status(), int(Node::Stale));
    // Same options; the status and table are the copy's own.
    input->setStatus(Node::Stale, false);
    QCOMPARE(copy->toVariantList(), input->toVariantList());
}

void TestInputNode::optionSummary()
{
    std::unique_ptr<InputNode> json(newFileInput(QStringLiteral("/d/a.json"), FileTypeJson));
    // The inputs of this test are never processed; the summary is built from the type and the
    // options alone.
    const QStringList jsonLabels = labels(json->optionSummary());
    QVERIFY(jsonLabels.contains(QStringLiteral("Format")));
    QVERIFY(!jsonLabels.contains(QStringLiteral("Ignore")));
    QVERIFY(!jsonLabels.contains(QStringLiteral("Has header")));

    std::unique_ptr<InputNode> vcard(newFileInput(QStringLiteral("/d/a.vcf"), FileTypeVCard));
    QVERIFY(labels(vcard->optionSummary()).contains(QStringLiteral("Ignore")));
    QVERIFY(!labels(vcard->optionSummary()).contains(QStringLiteral("Has header")));
    // The header option exists for vCard although the summary leaves it out, so the two must not
    // be taken for the same thing.
    QVERIFY(vcard->hasHeaderOption());

    std::unique_ptr<InputNode> csv(newFileInput(QStringLiteral("/d/a.csv")));
    csv->setIgnoredRows(3);
    QCOMPARE(labels(csv->optionSummary()),
             (QStringList{"Delimiter", "Ignore repeated delim", "Quoting", "Encoding", "Ignore", "Has header",
                          "Trim whitespace", "Simplify whitespace", "Ignore empty rows", "Ignore empty columns",
                          "Meta information", "Uses schema", "Alias"}));
    QCOMPARE(valueOf(csv->optionSummary(), QStringLiteral("Ignore")), QStringLiteral("First 3 row(s)"));
    QCOMPARE(valueOf(csv->optionSummary(), QStringLiteral("Delimiter")), QStringLiteral("Automatic"));
    QCOMPARE(labels(csv->specificInfoRows(true, false)), (QStringList{"Type", "File"}));
    QCOMPARE(labels(csv->specificInfoRows(false, true)).mid(0, 7),
             (QStringList{"Connections out", "Source", "Type", "File location", "File size", "File created",
                          "File modified"}));
}

void TestInputNode::watchReportsChanges()
{
    const QString path = write(QStringLiteral("w.csv"), "a\n");
    GraphScene scene;
    auto *input = newFileInput(path);
    scene.addItem(input);
    input->connectToScene(&scene);
    input->setWatching(true);
    scene.run(0, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    QSignalSpy spy(input, &InputNode::sourceChanged);

    // The scene marks the input stale a second after the change.
    write(QStringLiteral("w.csv"), "a,b\n");
    QVERIFY(spy.wait(30000));
    QCOMPARE(input->status(), int(Node::Stale));
    scene.run(0, false);
    QCOMPARE(input->dataset()->columnCount(), 2);

    // An undo snapshot of the scene keeps the option but watches nothing.
    std::unique_ptr<GraphScene> copy(scene.clone());
    auto *copied = qobject_cast<InputNode *>(copy->inputNodes().first());
    QVERIFY(copied && copied->isWatching());
    QSignalSpy copySpy(copied, &InputNode::sourceChanged);
    write(QStringLiteral("w.csv"), "a,b,c,d\n");
    QVERIFY(spy.wait(30000));
    // The original has reported the change by now; the extra 300 milliseconds give a late signal
    // of the copy time to arrive before the count is taken.
    QTest::qWait(300);
    QCOMPARE(copySpy.count(), 0);

    // Suspended, a change goes unnoticed; the option stays on.
    input->setWatcherActive(false);
    QVERIFY(input->isWatching());
    write(QStringLiteral("w.csv"), "a,b,c\n");
    // 1500 milliseconds is longer than the second the scene takes to pass on a change, so a report
    // would have come by then.
    QVERIFY(!spy.wait(1500));
    input->setWatching(false);
}

void TestInputNode::sceneRunsInput()
{
    const QString path = write(QStringLiteral("r.csv"), "a,b\n1,2\n");
    GraphScene scene;
    auto *input = newFileInput(path);
    scene.addItem(input);
    input->connectToScene(&scene);
    auto *down = new FakeNode;
    scene.addItem(down);
    scene.addItem(new Connection(input, down));
    scene.run(0, false);
    QCOMPARE(input->status(), int(Node::UpToDate));
    QCOMPARE(down->computed, 1);

    // The scene's copy (an undo snapshot) holds the same input.
    std::unique_ptr<GraphScene> copy(scene.clone());
    QCOMPARE(copy->inputNodes().size(), 1);
    // The copy has an input of its own with the same path, not a pointer to this one.
    QVERIFY(copy->inputNodes().first() != input);
    QCOMPARE(ioNodes(copy->inputNodes()).first()->location(false), path);
}

// The file has 3 << 20 = 3145728 bytes, with a line break in place of the byte at index 100: a
// first line of 100 characters and a second of 3145627.
void TestInputNode::runEndedDuringRead()
{
    // Big enough for progress reports.
    const QString path = write(QStringLiteral("big.csv"), QByteArray(3 << 20, 'x').replace(100, 1, "\n"));
    GuardedInput input(FileTypeDelimited, path, QString(), QString(), MetaInfoNotAdded, QString());
    QVERIFY_EXCEPTION_THROWN(input.process(false, false), std::runtime_error);
    QCOMPARE(input.status(), int(Node::Error));
    // Shared by all tables. It has to be back at 0 after the throw, or the next read would start
    // with the value of this one.
    QCOMPARE(Dataset::optimizeFor, 0);
    // Read again at the next run.
    QVERIFY_EXCEPTION_THROWN(input.process(false, false), std::runtime_error);

    // Ended while a JSON document was flattened, its trees are released all the same.
    const QString json = write(QStringLiteral("big.json"), "{\"a\": [1, 2], \"b\": {\"c\": 3}}");
    GuardedInput records(FileTypeJson, json, QString(), QString(), MetaInfoNotAdded, QString());
    QVERIFY_EXCEPTION_THROWN(records.process(false, false), std::runtime_error);
    QCOMPARE(records.status(), int(Node::Error));
    QCOMPARE(treeNodeCount(), qint64(0));
}

// Widgets and scenes need a full QApplication, which QTEST_MAIN creates when the test is built
// with Qt Widgets.
QTEST_MAIN(TestInputNode)
#include "tst_inputnode.moc"
