/*
 * Builds diagrams in memory or from stored documents, writes them as XML text, reads that text
 * into a fresh scene and checks that nothing was lost or moved. The strongest check is textual: a
 * scene that was read is written again, and the two texts must match once the signature, which
 * holds the time of saving, is removed. DocumentFixture supplies the paths and the write and read
 * calls, while FullDiagram supplies one scene loaded with difficult values. Column options add an
 * order to keep, because they hold stored text after reading and turn into values when the nodes
 * feeding them are processed.
 */
#include "documentfixture.h"

#include "core/texthelpers.h"
#include "graph/connection.h"
#include "graph/notenode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "core/options.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include <QDomDocument>
#include <QtTest>

namespace {

// Every character that could break a stored text.
QString awkwardText()
{
    // The caret and 0x1f also separate the two numbers of a position in the document, so a text
    // holding them shows whether values are escaped before being joined. "%41" would come back as
    // "A" if it were percent-decoded without having been encoded first. The last part is a
    // two-byte and a three-byte UTF-8 character.
    return QStringLiteral("a^b \"q\" 'p' %41 <x> & y\nline\r\ttab") + QChar(0x1f)
        + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC");
}

// Gives null when no transform has the id. Nodes are looked up by id because reading creates new
// objects, so a pointer from the written scene says nothing about the one read.
TransformNode *transformWithId(const GraphScene &scene, int id)
{
    for (TransformNode *node : scene.transformNodes(false)) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

// The first node is the start and the second the end: link(7, 3) is expected as start_id 7 and
// end_id 3 in itemsAndConnectionsInIdOrder. The connection is handed to the scene and not kept
// here.
void link(GraphScene &scene, Node *from, Node *to)
{
    scene.addItem(new Connection(from, to));
}

Node *nodeWithId(const GraphScene &scene, int id)
{
    for (Node *node : scene.nodes(false)) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

// Copies the cells out as strings, top row first, so that two tables can be compared by value with
// QCOMPARE. A table without rows gives an empty list.
QList<QStringList> rowsOf(const Dataset &dataset)
{
    QList<QStringList> rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.rowView(RowIndex(r)).toStringList());
    return rows;
}

// Callers use the result without a null check, so the key must be one the transform already has.
// For a transform built by hand, createParameters has to run first.
Parameter *option(TransformNode *node, const QString &key)
{
    return node->transform()->parameter(key);
}

// A diagram using every kind of item built so far and every kind of option, with
// values that differ from the defaults.
struct FullDiagram
{
    // The order of the steps matters: nodes and connections come first, then the source is
    // processed so that its columns exist, then come the options that refer to those columns. The
    // join is processed in the same way before the output's column choices are made.
    explicit FullDiagram(DocumentFixture &f)
    {
        // The positions cover fractions, negative values, a very large and a very small number.
        // 1500000 is there because a short number format could turn it into an exponent; the test
        // expects it written as 1500000.0.
        source = f.addTransform<FakeSource>(scene, {}, QPointF(12.25, -40));
        source->setComment(awkwardText());
        columns = f.addTransform<FakeColumns>(scene, {source}, QPointF(1500000, 3));
        link(scene, source, columns);
        join = f.addTransform<FakeJoin>(scene, {source, columns}, QPointF(-7.5, 1e-7));
        link(scene, source, join);
        link(scene, columns, join);
        auto *note = new NoteNode(~0u, awkwardText(), 2, QColor(10, 200, 30));
        note->setPos(40, 50);
        scene.addItem(note);
        // A note with nothing set, to check that defaults also survive. Its empty comment is how
        // the test later tells it from the note above.
        scene.addItem(new NoteNode);
        scene.setSnapToGrid(false);

        option(source, "Flag")->setValue(true);
        option(source, "Choice")->setValue(QStringLiteral("a^b"));
        option(source, "Text")->setValue(awkwardText());
        option(source, "Count")->setValue(-7);
        option(source, "Char")->setValue(QChar(0x1f));
        // The second term replaces an empty text by a lone caret, so both an empty field and a
        // separator character must survive inside a nested list.
        option(source, "Terms")->setValue(replaceTermsToVariant({{1, "a b", awkwardText()}, {0, "", "^"}}));
        option(source, "Real")->setValue(1.25);
        option(source, "Long")->setValue(QStringLiteral("first line\nsecond line"));

        // Column options refer to the columns of the source's table.
        source->process(true, false);
        // A column reference pairs the id of the node owning the table with a serial number. The
        // references stored below therefore resolve after reading only if the source comes back
        // with the same id.
        const int sid = source->id();
        const auto ref = [sid](int serial) { return ColumnRef(sid, uint(serial)); };
        // Keeps the order given. The lists below, such as {3, 1} and {2, 1, 3}, are not in rising
        // order, so sorting them on reading would show as a difference.
        const auto refs = [&ref](const QList<int> &serials) {
            QList<ColumnRef> list;
            for (int s : serials)
                list.append(ref(s));
            return columnRefListToVariant(list);
        };
        FilterSpec filter;
        filter.keep = false;
        // The second condition has a default ColumnRef, so a condition that names no column has to
        // be stored and read back too.
        filter.terms = {Condition(ref(2), 1, awkwardText()), Condition(ColumnRef(), 0, "x")};
        IfTable ifTable;
        ifTable.clauses = {IfClause{{Condition(ref(1), 0, "a"), Condition(ref(3), 2, "^")}, "yes"}};
        ifTable.elseResult = "no";
        SplitRowsSpec split;
        split.mode = 1;
        split.times = 2;
        split.every = 3;
        split.startColumn = ref(2);
        split.matchValue = "v w";
        VerifyRules rules;
        rules.setDatasetRule(4, 10, 2, true);
        rules.setColumnType(ref(2), 1);
        rules.addColumnRule(ref(2), 11, 5, 1, true);

        // Plain references are stored with toVariant, while the structured options go through the
        // conversion function for their own type. The test compares them through toText, so it
        // needs no knowledge of the types.
        option(columns, "Kind_0")->setValue(ref(2).toVariant());
        option(columns, "Kind_1")->setValue(refs({3, 1}));
        option(columns, "Kind_2")->setValue(sortLevelsToVariant({{ref(3), true}, {ref(1), false}}));
        option(columns, "Kind_3")->setValue(filterSpecToVariant(filter));
        option(columns, "Kind_4")->setValue(refs({2, 1, 3}));
        option(columns, "Kind_10")->setValue(ifTableToVariant(ifTable));
        option(columns, "Kind_11")->setValue(refs({1}));
        option(columns, "Kind_12")->setValue(QStringLiteral("$(amount) + \"^\""));
        option(columns, "Kind_13")->setValue(columnRenamesToVariant({{ref(2), QString::fromUtf8("Amount \xE2\x82\xAC")}}));
        option(columns, "Kind_14")->setValue(splitRowsSpecToVariant(split));
        option(columns, "Kind_15")->setValue(uniqueOptionsToVariant({{ref(1), 1}, {ref(2), 3}, {ref(3), 1}}));
        option(columns, "Kind_19")->setValue(verifyRulesToVariant(rules));
        option(columns, "Operation")->setValue(QStringLiteral("DateToJulianDay"));
        option(join, "Top_Key")->setValue(ref(1).toVariant());
        option(join, "Bottom_Key")->setValue(ref(3).toVariant());

        // Inputs: a file with every option changed, a workbook sheet and the clipboard.
        QFile data(f.path("in data.csv"));
        // Opening for writing creates the file, so the path given to the input exists. Nothing is
        // written to it, which leaves it empty.
        data.open(QIODevice::WriteOnly);
        Schema schema;
        schema.inUse = true;
        // The empty column name and the empty missing value must stay as list entries: {"x", ""}
        // has to come back with two entries, not one.
        schema.columnNames = QStringList{"a", "b c", "", awkwardText()};
        schema.missingValues = QStringList{"x", ""};
        schema.missingColumnsAction = 1;
        schema.reorderedColumnsAction = 1;
        schema.extraColumnsAction = 2;
        // The custom delimiter 0xe9 lies outside ASCII but is a single byte in ISO-8859-1, the
        // encoding chosen for this input.
        fileInput = new InputNode(MediumFile, ~0u, FileTypeDelimited, awkwardText(), f.path("in data.csv"), QString(),
                                  QString(), true, DelimiterCustom, QChar(0xe9), true, 2, 0, {10, 5, 20},
                                  "ISO-8859-1", false, false, false, 3, true, true, false, 2, awkwardText(), schema,
                                  "in", 0, true);
        fileInput->setPos(-300, 20);
        scene.addItem(fileInput);
        // The sheet name has a space and square brackets of its own, the characters that also
        // enclose the sheet name after the style template's path further down.
        auto *sheetInput = new InputNode(FileTypeExcelXlsx, f.path("book.xlsx"), "Q1 [2024]", "book", 0, QString());
        sheetInput->setIgnoreHiddenExcelColumns(true);
        sheetInput->setPos(-300, 200);
        scene.addItem(sheetInput);
        auto *clipboard = new InputNode(FileTypeDelimited, awkwardText(), 3, "$(CurrentDateTime)");
        clipboard->setPos(-300, 400);
        scene.addItem(clipboard);

        // Outputs: one of an input that has not been read, one of a transform with
        // per-column choices made in Manual mode and kept while General is chosen.
        auto *fromInput = new OutputNode(FileTypeJson, f.path("out/result {date}.json"), QString(), "result");
        scene.addItem(fromInput);
        link(scene, fileInput, fromInput);
        multiple = new OutputNode(FileTypeExcelXlsx, f.path("out/by name.xlsx"), "Sheet {alias}", "by name");
        multiple->setPos(600, 0);
        scene.addItem(multiple);
        link(scene, join, multiple);
        // Gives the output a table to choose from before a files column and the per-column lists
        // are set. Both lists have three entries.
        join->process(false, false);
        multiple->setOutputType(1);
        multiple->setFilesColumn(ref(2));
        multiple->setConfirmFiles(false);
        // The list is set while 2 is in force, then the choice moves to 1. The document must carry
        // the chosen setting and the list it does not currently use; the hashes compared in the
        // test cover the list.
        multiple->setExcelFormatting(2);
        multiple->setExcelColumnFormatList({0, 2, 5});
        multiple->setExcelFormatting(1);
        multiple->setJsonTypes(2);
        multiple->setJsonColumnTypeList({3, 0, 4});
        multiple->setWriteBom(false);
        multiple->setWriteMode(0); // processing the copy writes nothing
        multiple->setExcelOverwriteMode(0);
        multiple->setXmlAboveRoot(awkwardText());
        multiple->setXmlRoot("rows");
        multiple->setXmlBelowRoot("<!-- end -->");
        multiple->setXmlRow("row");
        multiple->setHtmlEscape(false);
        multiple->setRemoveEmpty(false);
        multiple->setQuoting(1);
        multiple->setLineEndings(4);
        multiple->setWriteHeader(false, false);
        multiple->setFileComment("made {date} " + awkwardText());
        multiple->setUseStyleTemplate(true);
        multiple->setExcelStyleTemplatePath(f.path("style.xlsx") + "[Template]");
        multiple->setDelimiter(DelimiterCustom);
        multiple->setCustomDelimiter(QChar('|'));
        multiple->setEncoding("UTF-16LE");

        // Batch values are keyed by a number and a name together. They live outside the scene, so
        // they are passed to the write separately and come back in DocumentProperties.
        batch.setValue({0, "in"}, "/data/a b.csv");
        batch.setValue({3, "out"}, "/out/{date}.csv");
        batch.setLogging(true, "/logs/batch.log", true);
    }

    // The pointers below refer to nodes in this scene and are not deleted by the struct, so they
    // may be used only while the diagram exists.
    GraphScene scene;
    TransformNode *source;
    TransformNode *columns;
    TransformNode *join;
    InputNode *fileInput;
    OutputNode *multiple;
    BatchSettings batch;
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for the test of the same name. The tests create their own fixture and scenes, so they do not
// depend on one another.
class TestDocumentRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void emptyDiagram();
    void everyItemAndOptionKind();
    void itemsAndConnectionsInIdOrder();
    void inputsAtOneHeightKeepTheirOrder();
    void schemaKeepsInputWithoutHeader();
    void unreadableNoteColourIsTheDefault();
    void damagedDocumentSettlesInOneSave_data();
    void damagedDocumentSettlesInOneSave();
};

// Pins down the skeleton of a document: sections are written even when they have no content, in a
// fixed order, and reading them back gives the defaults.
void TestDocumentRoundTrip::emptyDiagram()
{
    DocumentFixture f;
    GraphScene scene;
    const QString text = f.write(scene, "empty.transform");
    QVERIFY2(text.startsWith("<!DOCTYPE Quarrow>\n<root>\n    <meta>\n"), qPrintable(text));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QStringList children;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.append(e.tagName());
    QCOMPARE(children, (QStringList{"meta", "inputs", "transforms", "outputs", "notes", "connections",
                                    "batch_values", "batch_logging"}));
    QStringList meta;
    // The fallback "-" tells a missing attribute from an empty one. Empty notes are expected as
    // "notes=-", meaning no value attribute at all; value="" would give "notes=".
    for (QDomElement e = document.documentElement().firstChildElement("meta").firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
        meta.append(e.tagName() + "=" + e.attribute("value", "-"));
    }
    QCOMPARE(meta.size(), 7);
    QCOMPARE(meta.at(0), QStringLiteral("version=72"));
    // This entry holds the system and the time of saving, so only its shape can be checked. The
    // encoded slashes are turned into underscores in a copy first, which lets one pattern match
    // the whole time.
    const QRegularExpression signature("^last_saved_by=Quarrow_v2_0_0_on_\\w+_at_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d$");
    QVERIFY2(signature.match(QString(meta.at(1)).replace("%2F", "_")).hasMatch(), qPrintable(meta.at(1)));
    // The locale and the path depend on the machine, so the expected texts are computed at run
    // time. The path is compared in its percent-encoded form.
    const QStringList expected{"locale=" + QLocale().name(), "snap_to_grid=1", "notes=-",
                               "doc_path=" + percentEncode(f.path("empty.transform")), "auto_run_on=1"};
    QCOMPARE(meta.mid(2), expected);
    const QDomElement logging = document.documentElement().firstChildElement("batch_logging");
    QCOMPARE(logging.attribute("enabled"), QStringLiteral("0"));
    QCOMPARE(logging.attribute("mode"), QStringLiteral("0"));
    // Without a log path the attribute is left out, not written empty.
    QVERIFY(!logging.hasAttribute("path"));

    GraphScene read;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(read, "empty.transform", &properties, &error), qPrintable(error));
    QCOMPARE(properties.version, 72);
    QVERIFY(!properties.newerVersion);
    QVERIFY(properties.autoRunOn);
    QVERIFY(read.snapToGrid());
    QCOMPARE(properties.warnings, QString());
    QVERIFY(properties.batch.isEmpty());
    QVERIFY(read.nodes(false).isEmpty());
}

// Writes the diagram three times: from memory, after reading but before processing, and after
// processing. The three texts must agree, which shows that options are kept both as unresolved
// text and as real values.
void TestDocumentRoundTrip::everyItemAndOptionKind()
{
    DocumentFixture f;
    FullDiagram diagram(f);
    const QString notes = awkwardText();
    const QString first = f.write(diagram.scene, "full.transform", diagram.batch, notes, false);
    // A failed write is recognised by these words in the returned text. Without this check, later
    // comparisons could match one failure message with another.
    QVERIFY2(!first.contains("write failed"), qPrintable(first));
    // The literal is split after \x1f because a hex escape takes in every hex digit that follows,
    // so "\x1f3" would be read as one larger number. The same position is also written in the
    // caret form checked on the next line.
    QVERIFY2(first.contains("pos_v12=\"1500000.0\x1f" "3\""), qPrintable(first));
    QVERIFY2(first.contains("pos=\"1500000.0^3\""), qPrintable(first));

    GraphScene read;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(read, "full.transform", &properties, &error), qPrintable(error));
    QCOMPARE(properties.warnings, QString());
    QCOMPARE(properties.notes, notes);
    QVERIFY(!properties.autoRunOn);
    QVERIFY(!read.snapToGrid());
    QVERIFY(properties.batch == diagram.batch);
    QCOMPARE(read.inputNodes(false).size(), 3);
    QCOMPARE(read.transformNodes(false).size(), 3);
    QCOMPARE(read.outputNodes(false).size(), 2);
    QCOMPARE(read.noteNodes(false).size(), 2);
    // Three connections join the transforms, one runs from the file input to its output and one
    // from the join to the other output.
    QCOMPARE(read.connections(false).size(), 5);

    // Options stay as stored until their inputs have been processed; saving then
    // writes them back unchanged.
    TransformNode *columns = transformWithId(read, diagram.columns->id());
    QVERIFY(columns);
    QVERIFY(option(columns, "Kind_3")->hasPendingText());
    // Written under the same name because doc_path in the meta section follows the file name;
    // another name would make the texts differ.
    const QString second = f.write(read, "full.transform", properties.batch, properties.notes, properties.autoRunOn);
    QCOMPARE(DocumentFixture::withoutSignature(second), DocumentFixture::withoutSignature(first));

    // Once processed, every option holds the value it was saved with.
    transformWithId(read, diagram.source->id())->process(true, false);
    // Only the source was processed directly. The check for pending text on the other two shows
    // that the run reached them through the connections that were read.
    for (TransformNode *original : {diagram.source, diagram.columns, diagram.join}) {
        TransformNode *copy = transformWithId(read, original->id());
        QCOMPARE(copy->comment(), original->comment());
        QCOMPARE(copy->pos(), original->pos());
        for (const Parameter *p : original->transform()->parameters()) {
            const Parameter *q = option(copy, p->key());
            QVERIFY2(!q->hasPendingText(), qPrintable(p->key()));
            QCOMPARE(q->toText(), p->toText());
        }
    }
    // The cast gives null if the id is missing or belongs to another kind of node, and the &&
    // keeps the second half from being evaluated then.
    const auto *output = qobject_cast<OutputNode *>(nodeWithId(read, diagram.multiple->id()));
    QVERIFY(output && !output->hasPendingColumnTexts());
    QCOMPARE(output->filesColumn(), diagram.multiple->filesColumn());
    QCOMPARE(output->excelColumnFormatHash(), diagram.multiple->excelColumnFormatHash());
    QCOMPARE(output->jsonColumnTypeHash(), diagram.multiple->jsonColumnTypeHash());
    QCOMPARE(output->fileComment(false), diagram.multiple->fileComment(false));
    const auto *input = qobject_cast<InputNode *>(nodeWithId(read, diagram.fileInput->id()));
    QVERIFY(input);
    QCOMPARE(input->toVariantList(), diagram.fileInput->toVariantList());
    QVERIFY(input->schema() == diagram.fileInput->schema());
    QCOMPARE(input->pos(), diagram.fileInput->pos());
    QCOMPARE(option(columns, "Kind_13")->columnRenames().value(0).newName, QString::fromUtf8("Amount \xE2\x82\xAC"));
    QCOMPARE(option(transformWithId(read, diagram.source->id()), "Text")->toString(), awkwardText());
    const QString third = f.write(read, "full.transform", properties.batch, properties.notes, properties.autoRunOn);
    QCOMPARE(DocumentFixture::withoutSignature(third), DocumentFixture::withoutSignature(first));

    const QList<NoteNode *> readNotes = read.noteNodes(false);
    // Compares by content, not by position in the list. The note without a comment is checked
    // against the colour of a newly made NoteNode.
    for (const NoteNode *note : readNotes) {
        if (!note->comment().isEmpty()) {
            QCOMPARE(note->comment(), awkwardText());
            QCOMPARE(note->color(), QColor(10, 200, 30));
            QCOMPARE(note->arrow(), 2);
            QCOMPARE(note->pos(), QPointF(40, 50));
        } else {
            QCOMPARE(note->color(), NoteNode().color());
        }
    }
}

// Ids are given in falling order and the connections are added with the higher start id first, so
// the order of adding cannot pass for the order by id.
void TestDocumentRoundTrip::itemsAndConnectionsInIdOrder()
{
    DocumentFixture f;
    GraphScene scene;
    // Stacked off the grid: with snap on, loading would move them apart.
    scene.setSnapToGrid(false);
    QList<TransformNode *> nodes;
    for (int id : {7, 3, 2}) {
        auto *transform = new FakeColumns;
        auto *node = new TransformNode(uint(id), QString(), transform);
        scene.addItem(node);
        // No inputs exist yet, so the options are created from an empty list. The connections are
        // added after all three nodes are in the scene.
        transform->createParameters({}, false);
        nodes.append(node);
    }
    link(scene, nodes.at(0), nodes.at(1)); // 7 -> 3
    link(scene, nodes.at(2), nodes.at(0)); // 2 -> 7
    const QString text = f.write(scene, "order.transform");
    const int at2 = text.indexOf("<transform id=\"2\"");
    const int at3 = text.indexOf("<transform id=\"3\"");
    const int at7 = text.indexOf("<transform id=\"7\"");
    // indexOf gives -1 for a missing text. Requiring the first position to be at least 0 and the
    // others to rise proves that all three were found.
    QVERIFY2(at2 >= 0 && at2 < at3 && at3 < at7, qPrintable(text));
    // Accepts the two attributes in either order, so the test depends on the order of the
    // connections alone. One digit per id is enough for 2, 3 and 7.
    const QRegularExpression connection("<connection (start_id|end_id)=\"(\\d)\" (start_id|end_id)=\"(\\d)\"/>");
    QStringList order;
    for (auto it = connection.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Puts the start first whichever attribute came first: end_id="3" start_id="7" is captured
        // as 3 and 7 and becomes "7>3".
        order.append(m.captured(1) == "start_id" ? m.captured(2) + ">" + m.captured(4)
                                                 : m.captured(4) + ">" + m.captured(2));
    }
    QCOMPARE(order, (QStringList{"2>7", "7>3"}));

    GraphScene read;
    DocumentProperties properties;
    QString error;
    QVERIFY(f.read(read, "order.transform", &properties, &error));
    QCOMPARE(DocumentFixture::withoutSignature(f.write(read, "order.transform")),
             DocumentFixture::withoutSignature(text));
}

void TestDocumentRoundTrip::inputsAtOneHeightKeepTheirOrder()
{
    // Two inputs at one height feeding a two-input transform, connected bottom
    // input first: saving lists connections by start id, which must not swap
    // which input the top and bottom keys belong to.
    DocumentFixture f;
    const QString stored = QFINDTESTDATA("data/document-equal-height-inputs-swap.transform");
    QVERIFY(!stored.isEmpty());
    // Gives the ids of the nodes owning the top and bottom key columns, such as "1 2". A missing
    // transform gives a readable text, so the comparison fails with a message instead of using a
    // null pointer.
    const auto keySources = [](const GraphScene &scene) {
        TransformNode *join = transformWithId(scene, 5);
        return join ? QStringLiteral("%1 %2")
                          .arg(option(join, "Top_Key")->sourceNode()->id())
                          .arg(option(join, "Bottom_Key")->sourceNode()->id())
                    : QStringLiteral("no transform");
    };

    GraphScene first;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(first, stored, &properties, &error), qPrintable(error));
    QCOMPARE(keySources(first), QStringLiteral("1 2")); // the left input is the top one
    f.write(first, "saved.transform");
    GraphScene second;
    QVERIFY2(f.read(second, "saved.transform", &properties, &error), qPrintable(error));
    QCOMPARE(keySources(second), QStringLiteral("1 2"));

    // The run hands the inputs over in the same order (the stand-in copies the top one).
    for (GraphScene *scene : {&first, &second}) {
        // Both inputs are processed so that the transform has its two tables. The expected rows
        // are those of input 1; a swap would bring in the other table even if the keys still
        // looked right.
        for (Node *input : scene->inputNodes(false))
            input->process(true, false);
        QCOMPARE(rowsOf(*transformWithId(*scene, 5)->dataset()), (QList<QStringList>{{"a", "b"}, {"1", "2"}}));
    }
}

void TestDocumentRoundTrip::schemaKeepsInputWithoutHeader()
{
    // The schema check gives its rebuilt table a header; the input's option of no
    // header must survive saving, or reopening turns the first row into names.
    DocumentFixture f;
    const QString stored = QFINDTESTDATA("data/document-schema-sets-header.transform");
    QVERIFY(!stored.isEmpty());
    GraphScene scene;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(scene, stored, &properties, &error), qPrintable(error));
    auto *input = qobject_cast<InputNode *>(nodeWithId(scene, 1));
    QVERIFY(input);
    input->process(false, false);
    // Two separate flags: the table has a header after the schema check, while the input's own
    // option still says it has none. Saving must take the option, not the state of the table.
    QVERIFY(input->dataset()->hasHeader()); // the schema's names
    QVERIFY(!input->hasHeader());

    const QString text = f.write(scene, "saved.transform");
    // [^>]* cannot run past the end of the tag, so the attribute found belongs to the input
    // element itself.
    QVERIFY2(text.contains(QRegularExpression("<input [^>]*header=\"0\"")), qPrintable(text));
    GraphScene reopened;
    QVERIFY2(f.read(reopened, "saved.transform", &properties, &error), qPrintable(error));
    auto *again = qobject_cast<InputNode *>(nodeWithId(reopened, 1));
    QVERIFY(again);
    QCOMPARE(again->headerMode(), int(InputNode::HeaderNone));
    again->process(false, false);
    // Equal rows show that the first line of data is still a row after reopening and was not taken
    // as names.
    QCOMPARE(rowsOf(*again->dataset()), rowsOf(*input->dataset()));
}

void TestDocumentRoundTrip::unreadableNoteColourIsTheDefault()
{
    // Read as invalid, the colour would be left out on saving and come back white:
    // it is white from the start.
    DocumentFixture f;
    QFile file(f.path("note.transform"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Quarrow>\n<root><notes><note id=\"4\" comment=\"a\" color=\"0^1UTF-85\"/></notes></root>\n");
    file.close();
    GraphScene scene;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(scene, "note.transform", &properties, &error), qPrintable(error));
    // Checked straight after reading, before any save could have changed the colour.
    QCOMPARE(scene.noteNodes(false).value(0)->color(), QColor(Qt::white));
    const QString saved = f.write(scene, "saved.transform");
    GraphScene reopened;
    QVERIFY2(f.read(reopened, "saved.transform", &properties, &error), qPrintable(error));
    QCOMPARE(DocumentFixture::withoutSignature(f.write(reopened, "saved.transform")),
             DocumentFixture::withoutSignature(saved));
}

// Supplies main(). The moc output is included here because the Q_OBJECT class is declared in a
// .cpp file. The methods defined further down are already declared in the class, so they may
// follow it.
QTEST_MAIN(TestDocumentRoundTrip)
#include "tst_documentroundtrip.moc"

void TestDocumentRoundTrip::damagedDocumentSettlesInOneSave_data()
{
    QTest::addColumn<QString>("items"); // inside root, after a meta with the grid on
    // Makes inputs with ids from 0 to count - 1, all at one place: inputs(2, "0^0") gives ids 0
    // and 1, both at 0^0.
    const auto inputs = [](int count, const QString &place) {
        QString text;
        for (int id = 0; id < count; ++id)
            text += QStringLiteral("<input id='%1' pos='%2'/>").arg(id).arg(place);
        return "<inputs>" + text + "</inputs>";
    };
    // Neither input has a position, so both start from the same default, and their ids run against
    // the rising order in which a save lists items.
    QTest::newRow("ids falling, on one spot") << "<inputs><input id='5'/><input id='0'/></inputs>";
    // Five steps on, a stacked item is nearer the next grid row than its own.
    QTest::newRow("six on one spot") << inputs(6, "0^0");
    QTest::newRow("more on one spot than steps to the next grid point") << inputs(25, "0^0");
    // Large coordinates of both signs check that spreading the items and writing their places also
    // works far from the origin.
    QTest::newRow("stacked far off") << inputs(7, "150000^-3000000");
    // The ids are mixed across the kinds, 4, 1, 3 and 2, so the order by section differs from the
    // order by id. Only the notes state a position.
    QTest::newRow("kinds mixed on one spot")
        << "<inputs><input id='4'/></inputs><outputs><output id='1'/></outputs>"
           "<notes><note id='3' pos_v12='0^0'/><note id='2' pos_v12='0^0'/></notes>";
}

// A document that is not as a save writes it (damaged by hand, or by another tool)
// is saved as it was shown, and that save opens to the same places again.
void TestDocumentRoundTrip::damagedDocumentSettlesInOneSave()
{
    // The name and type must match the column added in the _data method.
    QFETCH(QString, items);
    DocumentFixture f;
    QFile file(f.path("damaged.transform"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("<!DOCTYPE Quarrow>\n<root><meta><snap_to_grid value='1'/></meta>" + items + "</root>\n").toUtf8());
    file.close();

    GraphScene opened;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(opened, "damaged.transform", &properties, &error), qPrintable(error));
    QSet<QPair<qreal, qreal>> places;
    // A set drops repeated positions, so its size equals the number of items only if no two share
    // a place. Six items left on one spot would give 1 against 6.
    for (const Node *node : opened.nodes(false))
        places.insert({node->pos().x(), node->pos().y()});
    QCOMPARE(places.size(), opened.nodes(false).size()); // every item shows
    const QString saved = f.write(opened, "saved.transform");

    GraphScene reopened;
    QVERIFY2(f.read(reopened, "saved.transform", &properties, &error), qPrintable(error));
    // The reopened scene is written to the name it was read from, so doc_path stays the same and a
    // difference means that opening moved or changed something.
    QCOMPARE(DocumentFixture::withoutSignature(f.write(reopened, "saved.transform")),
             DocumentFixture::withoutSignature(saved));
}
