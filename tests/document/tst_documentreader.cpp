/*
 * Reads stored documents into a GraphScene and checks the items, connections, settings and
 * warnings that result. The data-driven tests turn the scene and the DocumentProperties into lines
 * of text with facts(), then look for the expected lines among them and compare the warnings as a
 * whole. The later tests cover item positions, files found again after a document has moved, and
 * what stays untouched when a read fails. Ids come from the static Node::nodeIdCounter, which
 * outlives a scene, so a test that checks the next id has to reset it before reading.
 */
#include "documentfixture.h"

#include "core/colorutils.h"
#include "graph/connection.h"
#include "document/itemelements.h"
#include "graph/nodeordering.h"
#include "graph/notenode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"

#include <QtTest>

namespace {

QString number(qreal v)
{
    // Ten significant digits hide rounding noise from the grid and keep large positions readable:
    // 1500000 stays "1500000", where the default six digits would give "1.5e+06".
    return QString::number(v, 'g', 10);
}

// One line per attribute that the writer gives the element, "input 3 medium=1".
void appendAttributes(QStringList &lines, const QString &kind, int id, const QDomElement &element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList sorted;
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        // Name and value go into one arg() call, which replaces both in a single pass. Values are
        // percent-encoded, and in chained calls the "%3" of a value such as "C%3A" could be taken
        // for a place marker.
        sorted.append(QStringLiteral("%1 %2 %3=%4").arg(kind).arg(id).arg(a.name(), a.value()));
    }
    // A QDomNamedNodeMap promises no order. Only the lines of this element are sorted, so they
    // stay together in the result.
    sorted.sort();
    lines += sorted;
}

// What a read produced, one line per fact, in a stable order.
QStringList facts(const GraphScene &scene, const DocumentProperties &properties)
{
    // These lines are present for every document. An empty locale or an empty note still gives its
    // label with the trailing space, and expected lines must include that space.
    QStringList lines{QStringLiteral("version %1%2").arg(properties.version).arg(properties.newerVersion ? " newer" : ""),
                      QStringLiteral("auto run %1").arg(properties.autoRunOn ? "on" : "off"),
                      QStringLiteral("snap %1").arg(scene.snapToGrid() ? "on" : "off"),
                      "locale " + properties.locale, "notes " + properties.notes};
    QList<Node *> nodes = scene.nodes(false);
    // Sorting by id makes the result independent of the order in which the scene lists its items.
    std::sort(nodes.begin(), nodes.end(), [](Node *a, Node *b) { return a->id() < b->id(); });
    for (const Node *node : nodes) {
        const QString at = QStringLiteral(" at %1,%2").arg(number(node->pos().x()), number(node->pos().y()));
        if (const auto *t = qobject_cast<const TransformNode *>(node)) {
            lines.append(QStringLiteral("transform %1 %2%3 '%4'").arg(t->id()).arg(t->name(), at, t->comment()));
            for (const Parameter *p : t->transform()->parameters())
                lines.append(QStringLiteral("option %1 %2=%3").arg(t->id()).arg(p->key(), p->toText()));
        } else if (const auto *input = qobject_cast<const InputNode *>(node)) {
            // Inputs and outputs are described by the elements the writer would make for them. The
            // expected facts therefore use the current attribute names and encoding, whatever form
            // the document was stored in.
            QDomDocument document;
            appendAttributes(lines, "input", input->id(), inputElement(document, *input));
        } else if (const auto *output = qobject_cast<const OutputNode *>(node)) {
            QDomDocument document;
            appendAttributes(lines, "output", output->id(), outputElement(document, *output));
        } else if (const auto *n = qobject_cast<const NoteNode *>(node)) {
            // colorToString() separates the colour parts with 0x1f, which is replaced by a comma
            // so that expected lines can be typed and read.
            lines.append(QStringLiteral("note %1%2 '%3' colour %4 arrow %5")
                             .arg(n->id())
                             .arg(at, n->comment(), colorToString(n->color()).replace(QChar(0x1f), ','))
                             .arg(n->arrow()));
        }
        // Following only outgoing connections lists each one once, under the item it starts from.
        for (const Connection *c : node->connections(Node::Outgoing))
            lines.append(QStringLiteral("connection %1>%2").arg(c->startNodeId()).arg(c->endNodeId()));
    }
    for (const BatchKey &key : properties.batch.keys())
        lines.append(QStringLiteral("batch %1 %2=%3").arg(key.first).arg(key.second, properties.batch.value(key)));
    lines.append(QStringLiteral("batch rows %1").arg(properties.batch.rowCount()));
    lines.append(QStringLiteral("log %1 '%2'%3")
                     .arg(properties.batch.isLoggingEnabled() ? "on" : "off", properties.batch.logFile(),
                          properties.batch.appendToLog() ? " append" : ""));
    // The id the next new item would get; it is read from the static counter, not from the scene.
    lines.append(QStringLiteral("next id %1").arg(Node::nodeIdCounter));
    lines.append(QStringLiteral("items left out %1").arg(properties.itemsLeftOut));
    // The key is the id of an item that remains, and the value names the transforms that were left
    // out and would have fed it.
    for (auto it = properties.inputsLeftOut.cbegin(); it != properties.inputsLeftOut.cend(); ++it)
        lines.append(QStringLiteral("inputs left out %1: %2").arg(it.key()).arg(it.value().join(", ")));
    return lines;
}

} // namespace

// Qt Test pairs each slot ending in _data with the test of the same name and runs that test once
// per row.
class TestDocumentReader : public QObject
{
    Q_OBJECT

private slots:
    void storedDocuments_data();
    void storedDocuments();
    void unreadableValues_data();
    void unreadableValues();
    void unreadableNewPositionKeepsTheInputOrder();
    void snapToGridPlacesTheItems_data();
    void snapToGridPlacesTheItems();
    void movedDocumentFindsItsFiles();
    void windowsDocumentFindsItsFiles();
    void failedReadLeavesTheDiagram();
    void resetIsCalledOnlyForUsableDocuments();
};

void TestDocumentReader::storedDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected"); // facts that must be among those of the read
    QTest::addColumn<QString>("warnings");

    // Shows the values a read falls back to. "locale " and "notes " end in a space because facts()
    // adds an empty value after the label, and whole lines are compared.
    QTest::newRow("root only") << "root_only.transform"
                               << QStringList{"version 72", "auto run on", "snap off", "locale ", "notes ",
                                              "batch rows 0", "log off ''", "items left out 0"}
                               << "";
    QTest::newRow("renamed values before 59")
        << "v58_split_col.transform"
        << QStringList{"version 58", "transform 1 Split at 10,20 ''", "option 1 Delimiter_Type=Text%20delimiter",
                       "option 2 Delimiter_Type=Regex%20delimiter", "option 3 Operation=DateToJulianDay"}
        << "";
    // At version 59 the delimiter type stays "Text%20", while the version 58 row above expects
    // "Text%20delimiter". The two renames therefore have different version limits, 59 and 68, and
    // must not be merged into one.
    QTest::newRow("renamed values before 68")
        << "v59_split_col.transform"
        << QStringList{"option 1 Delimiter_Type=Text%20", "option 3 Operation=DateToJulianDay"} << "";
    // Here "JulianDay" must stay as it is, although the older documents above end up with
    // "DateToJulianDay". Applying the old rename to a current document would change which
    // operation it runs. The next id is 4, one above the highest id, 3.
    QTest::newRow("current values from 68")
        << "v68_calculate.transform"
        << QStringList{"option 3 Operation=JulianDay", "option 3 Kind_0=0", "next id 4"} << "";
    // Batch row 2 is the highest, so the row count is 3 even though row 1 has no entry; likewise
    // item 9 makes the next id 10. The position 1500000 is far out but still accepted, unlike
    // those in the "position past any diagram" row further down.
    QTest::newRow("older positions, lists and settings")
        << "v40_legacy_forms.transform"
        << QStringList{"version 40",
                       "auto run off",
                       "snap off", // on would move the items to the grid
                       "locale de_DE",
                       "notes old notes",
                       "transform 2 Calculate at 7,8 ''",
                       "connection 2>9",
                       "note 4 at 0,0 'a note' colour 0,128,255 arrow 1",
                       "transform 9 Calculate at -12.5,1500000 'only the old position'",
                       "batch 0 in=first.csv",
                       "batch 2 in=C:/data/in.csv",
                       "batch rows 3",
                       "log on 'C:/logs/run.log' append",
                       "next id 10"}
        << "";
    // Lists and positions use 0x1f between their parts. The literals are split after \x1f wherever
    // a hex digit follows, since "\x1f4" would be read as one escape. In "b%5Ec" the %5E is an
    // encoded caret that belongs to the name and must not split it.
    QTest::newRow("inputs and outputs before 61")
        << "v60_inputs_outputs.transform"
        << QStringList{"input 1 medium=0",
                       "input 1 path=C%3A%2Fdata%2Fsales.csv",
                       "input 1 alias=sales",
                       "input 1 ignore_excel_hidden_cols=1",
                       "input 1 ignore_excel_hidden_rows=1",
                       "input 1 delimiter=0",
                       "input 1 quote=0",
                       "input 1 show_meta=0",
                       "input 1 json_arrays_as_rows=1",
                       "input 1 auto_fixed_widths=1",
                       "input 1 fixed_widths=3\x1f" "4",
                       "input 1 schema_col_name=a\x1f" "b%5Ec",
                       "input 1 custom_delimiter=%2A",
                       "input 1 encoding=Automatic",
                       "input 1 ignore_empty=1",
                       "input 1 header=0",
                       "input 1 pos_v12=1\x1f" "2",
                       "input 2 medium=1",
                       "input 2 file_type=4",
                       "input 2 pos_v12=3\x1f" "4",
                       "input 3 file_type=0",
                       "input 3 alias=sales1",
                       "input 3 header=1",
                       "input 3 trim=1",
                       "input 3 ignore_empty=0",
                       "output 4 path=C%3A%2Fout%2Fresult.tsv",
                       "output 4 alias=result",
                       "output 4 file_type=0",
                       "output 4 quote=2",
                       "output 4 delimiter=1",
                       "output 4 enable_output=1",
                       "output 4 overwrite_sheet=0",
                       "output 4 line_endings=0",
                       "output 4 excel_output=0",
                       "output 4 json_types=0",
                       "output 4 multi_file_column=2",
                       "output 4 excel_manual_col_formats=1^2",
                       "output 4 file_comment=%20File%20created%20by%20Quarrow%20%7Bversion%7D%20at%20%7Bdate%7D%20%7Btime%7D%20",
                       "output 4 encoding=UTF-8",
                       "output 4 bom=1",
                       "output 5 file_type=4",
                       "output 5 alias=report",
                       "output 5 quote=0"}
        << "";
    // From this version on, hidden columns and hidden rows have a flag each, and both are expected
    // to stay 0. The version 60 row above expects both to be 1.
    QTest::newRow("inputs and outputs from 72")
        << "v72_inputs_outputs.transform"
        << QStringList{"input 1 ignore_excel_hidden_cols=0", "input 1 ignore_excel_hidden_rows=0",
                       "input 1 worksheet=Q1", "input 1 file_type=1", "input 1 alias=book",
                       "input 1 custom_delimiter=%2A", "input 1 encoding=Automatic", "output 2 alias=mine",
                       "output 2 xml_root=root", "output 2 xml_row=record", "output 2 encoding=UTF-8"}
        << "";
    // Three items are left out: one Replace and two Trim. The rest of the document still loads,
    // and item 5 keeps its connection from item 1 while the lost Replace input is recorded under
    // its id.
    QTest::newRow("deprecated transforms")
        << "deprecated_transforms.transform"
        << QStringList{"transform 1 Sequence at 0,0 ''", "connection 1>5", "transform 5 Calculate at 0,0 ''",
                       "items left out 3", "inputs left out 5: Replace"}
        << "The following deprecated transforms were not added:\n"
           "'Replace' (1 occurrence) - use the newer 'Replace' transform.\n"
           "'Trim' (2 occurrences) - use the newer 'Whitespace' transform.";
    // A name that never was a type name is not called deprecated; one that is how a
    // transform is shown gets the name to store.
    QTest::newRow("unknown transforms")
        << "unknown_transforms.transform"
        << QStringList{"transform 1 Sequence at 0,0 ''", "transform 6 Calculate at 0,0 ''", "items left out 4",
                       "inputs left out 6: split col", "inputs left out 7: Nonesuch", "inputs left out 8: Trim"}
        << "The following deprecated transforms were not added:\n"
           "'Trim' (1 occurrence) - use the newer 'Whitespace' transform.\n"
           "\n"
           "The following unknown transforms were not added:\n"
           "'Nonesuch' (2 occurrences)\n"
           "'split col' (1 occurrence) - the type name of the 'Split Col' transform is 'Split'.";
    // A version above 72 is only flagged as newer. The items are still read and no warning is
    // given; id 40 makes the next id 41.
    QTest::newRow("newer version") << "newer_version.transform"
                                   << QStringList{"version 73 newer", "transform 40 Calculate at 0,0 ''",
                                                  "next id 41"}
                                   << "";
    // The highest usable id is 6, so replacement ids start at 7: the repeated 5 becomes 7, -3
    // becomes 8 and 2000000000 becomes 9, which leaves 10 as the next id. Starting above every
    // usable id keeps a replacement from taking the id of another item. 2000000000 would fit an
    // int, so the reader's own limit is lower. The connection 5>6 stays with the first item that
    // has the id 5.
    QTest::newRow("bad ids")
        << "bad_ids.transform"
        << QStringList{"transform 5 Sequence at 0,0 'first'", "transform 6 Calculate at 0,0 ''",
                       "transform 7 Calculate at 0,0 'second'", "note 8 at 0,0 'negative' colour 255,255,255 arrow 0",
                       "note 9 at 0,0 'huge' colour 255,255,255 arrow 0", "connection 5>6", "next id 10",
                       "items left out 2"}
        << "Parts of the document could not be used as stored:\n"
           "An item without a valid id ('transform' element) was left out.\n"
           "An item without a valid id ('transform' element) was left out.\n"
           "The id 5 occurs more than once; the later item ('transform' element) was given the id 7, "
           "and connections naming 5 go to the first.\n"
           "The id -3 is out of range; the item ('note' element) was given the id 8.\n"
           "The id 2000000000 is out of range; the item ('note' element) was given the id 9.\n"
           "A connection without valid item ids was left out.";
    // Two items on one spot, one of them with a taken id: the snap at load must move
    // the same one apart as it will when the saved document is read again.
    QTest::newRow("repeated id, stacked")
        << "document-repeated-id-stacked.transform"
        << QStringList{"input 0 pos_v12=-90\x1f" "-45", "input 2 pos_v12=-90\x1f" "194.4",
                       "input 3 pos_v12=-78.03\x1f" "206.37", "next id 4"}
        << "Parts of the document could not be used as stored:\n"
           "The id 0 occurs more than once; the later item ('input' element) was given the id 3, "
           "and connections naming 0 go to the first.";
    // Whether a connection is refused depends on those already made. 2>3 is in place, so 3>2 would
    // close a cycle and 1>3 would be a second input for an item that takes one. Item 4 already has
    // 1 and 2 as inputs, so 3>4 is one too many. The four connections that remain are compared as
    // a complete list.
    QTest::newRow("bad connections")
        << "bad_connections.transform"
        << QStringList{"connection 1>2", "connection 1>4", "connection 2>3", "connection 2>4"}
        << "The following deprecated transforms were not added:\n"
           "'Trim' (1 occurrence) - use the newer 'Whitespace' transform.\n"
           "\n"
           "Parts of the document could not be used as stored:\n"
           "The connection from item 3 to item 2 was left out: it would close a cycle.\n"
           "The connection from item 1 to item 2 was left out: the items are already connected.\n"
           "The connection from item 3 to item 1 was left out: the transform takes no incoming connection.\n"
           "The connection from item 1 to item 3 was left out: the transform takes at most 1 input.\n"
           "The connection from item 3 to item 4 was left out: the transform takes at most 2 inputs.\n"
           "The connection from item 5 to item 2 was left out: the note takes no outgoing connection.\n"
           "The connection from item 1 to item 5 was left out: the note takes no incoming connection.\n"
           "The connection from item 2 to item 2 was left out: an item cannot feed itself.\n"
           "The connection from item 1 to item 9 was left out: no item has the id 9.\n"
           "A connection without valid item ids was left out.";
}

void TestDocumentReader::storedDocuments()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QFETCH(QString, warnings);

    DocumentFixture f;
    GraphScene scene;
    // Rows run in one process and share this counter. Without the reset, the "next id" facts could
    // depend on the rows that ran before.
    Node::nodeIdCounter = 0;
    DocumentProperties properties;
    QString error;
    const QString path = QFINDTESTDATA("data/" + file);
    // QFINDTESTDATA gives an empty string when the file isn't found; stopping here keeps that
    // apart from a failed read.
    QVERIFY(!path.isEmpty());
    QVERIFY2(f.read(scene, path, &properties, &error), qPrintable(error));

    const QStringList actual = facts(scene, properties);
    // A row lists only the facts it is about, so extra lines are fine. On failure the message
    // shows every line that the read produced.
    for (const QString &fact : expected)
        QVERIFY2(actual.contains(fact), qPrintable(fact + "\n  not among:\n" + actual.join("\n")));
    QCOMPARE(properties.warnings, warnings);
    // Connections only where both ends exist and the diagram allows them.
    for (const Connection *c : scene.connections(false))
        QVERIFY(actual.contains(QStringLiteral("connection %1>%2").arg(c->startNodeId()).arg(c->endNodeId())));
    // The loop above shows that each connection of the scene is among the facts; equal counts show
    // that the facts hold no others. The scene's list and the outgoing lists of the items must
    // therefore agree.
    QCOMPARE(scene.connections(false).size(), actual.filter(QRegularExpression("^connection ")).size());
    // A row that names any connection must name them all, in the order of facts(), which goes by
    // the id of the starting item. Rows that name none skip this check.
    if (!expected.filter(QRegularExpression("^connection ")).isEmpty())
        QCOMPARE(actual.filter(QRegularExpression("^connection ")), expected.filter(QRegularExpression("^connection ")));
}

void TestDocumentReader::unreadableValues_data()
{
    QTest::addColumn<QString>("body"); // inside root
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warnings");

    // The text names item 1, so rows that use it need id='1' in their XML. The remaining %1 takes
    // the element name.
    const QString lost = QStringLiteral("Parts of the document could not be used as stored:\n"
                                        "The position of item 1 ('%1' element) could not be read; the item was "
                                        "placed at 0,0.");
    // Typed as it shows in an editor, pos_v12 loses its invisible separator.
    QTest::newRow("new position without its separator")
        << "<transforms><transform id='1' name='Calculate' pos='900^-20' pos_v12='900-20'/></transforms>"
        << QStringList{"transform 1 Calculate at 900,-20 ''"} << "";
    // The older position is looked at only when the new one can't be read, so a broken one next to
    // a good pos_v12 gives no warning.
    QTest::newRow("new position readable, older one not")
        << "<outputs><output id='1' pos='x' pos_v12='5\x1f" "6'/></outputs>"
        << QStringList{"output 1 pos_v12=5\x1f" "6"} << "";
    // "1^2^3" has three parts where a position needs two. With both attributes unusable, the item
    // is placed at 0,0 and the warning says so; the item itself is kept.
    QTest::newRow("no position readable")
        << "<inputs><input id='1' pos='1^2^3' pos_v12='x'/></inputs>"
        << QStringList{"input 1 pos_v12=0\x1f" "0"} << lost.arg("input");
    // Without a separator, "12" can't be split into two numbers. It must not be guessed as 1,2,
    // nor read as one coordinate.
    QTest::newRow("new position unreadable, no older one")
        << "<transforms><transform id='1' name='Calculate' pos_v12='12'/></transforms>"
        << QStringList{"transform 1 Calculate at 0,0 ''"} << lost.arg("transform");
    // 1e300 and -2e9 are valid numbers but lie outside the accepted range. They are treated like
    // unreadable text and not cut down to the nearest limit, so the item goes to 0,0.
    QTest::newRow("position past any diagram")
        << "<inputs><input id='1' pos='1e300^5' pos_v12='-2e9\x1f" "5'/></inputs>"
        << QStringList{"input 1 pos_v12=0\x1f" "0"} << lost.arg("input");
    // One bad part makes the whole colour fall back to 255,255,255 instead of mixing stored and
    // default parts, and no warning is given. The position shows that pos_v12 may also use a caret
    // as its separator.
    QTest::newRow("note colour that is no number")
        << "<notes><note id='1' color='10^x^30' pos_v12='3^4'/></notes>"
        << QStringList{"note 1 at 3,4 '' colour 255,255,255 arrow 0"} << "";
    // Read as version 0, the document would get the upgrades of old versions: its
    // two hidden-cell flags would be replaced by an older attribute it lacks.
    QTest::newRow("format version that is no number")
        << "<meta><version value='7x'/></meta>"
           "<inputs><input id='1' ignore_excel_hidden_cols='1' ignore_excel_hidden_rows='1'/></inputs>"
        << QStringList{"version 72", "input 1 ignore_excel_hidden_cols=1", "input 1 ignore_excel_hidden_rows=1"}
        << "Parts of the document could not be used as stored:\n"
           "The format version '7x' could not be read; the document was read as version 72.";
    // Each row is a row of the batch dialog and a run: rows no person typed are
    // left out, not made.
    QTest::newRow("batch rows out of range")
        << "<batch_values><batch_value row='-4' alias='in' value='a.csv'/>"
           "<batch_value row='2000000000' alias='in' value='b.csv'/>"
           "<batch_value row='9999' alias='in' value='c.csv'/></batch_values>"
        << QStringList{"batch 9999 in=c.csv", "batch rows 10000"}
        << "Parts of the document could not be used as stored:\n"
           "2 batch location(s) with a row number outside 1 to 10000 were left out.";
}

void TestDocumentReader::unreadableValues()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QFETCH(QString, warnings);

    DocumentFixture f;
    QFile file(f.path("doc.transform"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The row's text is placed inside a valid document type and root, so that only the values
    // under test can cause trouble.
    file.write(("<!DOCTYPE Quarrow>\n<root>" + body + "</root>\n").toUtf8());
    // Closing flushes the buffered text to disk; a read before that could find an empty file.
    file.close();
    GraphScene scene;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(scene, "doc.transform", &properties, &error), qPrintable(error));
    // The id counter isn't reset in this test, so its rows must not expect a "next id" line.
    const QStringList actual = facts(scene, properties);
    for (const QString &fact : expected)
        QVERIFY2(actual.contains(fact), qPrintable(fact + "\n  not among:\n" + actual.join("\n")));
    QCOMPARE(properties.warnings, warnings);
}

void TestDocumentReader::unreadableNewPositionKeepsTheInputOrder()
{
    // Two documents that differ only in the separator of every pos_v12, lost in the
    // second: both place the items as drawn, so the second Join takes the first
    // Join's table as its top input, not the lower input "third".
    DocumentFixture f;
    const auto placesAndOrder = [&f](const QString &file, QString *warnings) {
        GraphScene scene;
        DocumentProperties properties;
        QString error;
        // A failed read returns its error as the only line, so the comparison further down shows
        // the reason instead of an empty list.
        if (!f.read(scene, QFINDTESTDATA("data/" + file), &properties, &error))
            return QStringList{error};
        *warnings = properties.warnings;
        QStringList lines;
        for (const Node *node : scene.nodes(false))
            lines.append(QStringLiteral("%1 at %2,%3").arg(node->id()).arg(node->pos().x()).arg(node->pos().y()));
        // Sorted before the join lines are added, so the positions come first in a fixed order.
        lines.sort();
        for (TransformNode *join : scene.transformNodes(false)) {
            // The upstream list is sorted by vertical position because that decides which table is
            // the top input. "4 takes 3 over 2" means that item 3 lies above item 2.
            QList<Node *> inputs = join->upstreamNodes();
            sortNodesByY(inputs);
            QStringList ids;
            for (const Node *input : inputs)
                ids.append(QString::number(input->id()));
            lines.append(QStringLiteral("%1 takes %2").arg(join->id()).arg(ids.join(" over ")));
        }
        return lines;
    };
    QString warnings;
    const QStringList drawn = placesAndOrder("document-unreadable-pos_v12-good.transform", &warnings);
    // Checks the intact document on its own first. Otherwise two reads that are wrong in the same
    // way would compare as equal.
    QVERIFY2(drawn.contains("4 takes 3 over 2"), qPrintable(drawn.join('\n')));
    QCOMPARE(placesAndOrder("document-unreadable-pos_v12.transform", &warnings), drawn);
    // The second read has overwritten this string, so it holds the warnings for the document with
    // the lost separators. There are none, because the older positions could be used.
    QCOMPARE(warnings, QString());
}

void TestDocumentReader::snapToGridPlacesTheItems_data()
{
    QTest::addColumn<int>("snap");
    QTest::addColumn<QStringList>("centres");
    // Stored positions are top left corners and the expected values are centres, 90 to the right
    // and 45 below: 250,50 gives 340,95. The snapped centres are the nearest multiples of 239.4
    // across and 119.7 down. 340 / 239.4 = 1.42 goes to 1, 610 / 239.4 = 2.55 goes to 3, and both
    // heights go to 119.7.
    QTest::newRow("snap on: on the grid") << 1 << QStringList{"1 at 239.4,119.7", "2 at 718.2,119.7"};
    QTest::newRow("snap off: as stored") << 0 << QStringList{"1 at 340,95", "2 at 610,85"};
}

// A document saved with snap to grid on shows its items on the grid, wherever it
// stored them (an older program, or an edited file).
void TestDocumentReader::snapToGridPlacesTheItems()
{
    QFETCH(int, snap);
    QFETCH(QStringList, centres);
    DocumentFixture f;
    QFile file(f.path("doc.transform"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE Quarrow>\n<root><meta><snap_to_grid value='%1'/></meta><transforms>"
                              "<transform id='1' name='Calculate' pos_v12='250^50'/>"
                              "<transform id='2' name='Calculate' pos_v12='520^40'/></transforms></root>\n")
                   .arg(snap)
                   .toUtf8());
    file.close();
    GraphScene scene;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(scene, "doc.transform", &properties, &error), qPrintable(error));
    // Besides moving the items, the setting itself must reach the scene, in both states.
    QCOMPARE(scene.snapToGrid(), snap == 1);
    QStringList actual;
    for (const Node *node : scene.nodes(false))
        actual.append(QStringLiteral("%1 at %2,%3").arg(node->id()).arg(number(node->centerPos().x()),
                                                                         number(node->centerPos().y())));
    actual.sort();
    QCOMPARE(actual, centres);
}

namespace {
// Creates an empty file and any folders missing above it. The folders must come first, since
// opening a file for writing does not create them.
bool touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}

// The alias is the key, so two nodes with the same alias would leave only one entry. The tests
// that use this give each node its own alias.
QMap<QString, QString> locationsByAlias(const GraphScene &scene)
{
    QMap<QString, QString> locations;
    for (const IONode *node : ioNodes(scene.inputNodes(false)) + ioNodes(scene.outputNodes(false)))
        locations.insert(node->alias(), node->location(false));
    return locations;
}
} // namespace

void TestDocumentReader::movedDocumentFindsItsFiles()
{
    DocumentFixture f;
    const QString old = f.path("old");
    QVERIFY(touch(old + "/data/in.csv"));
    // Only there to make the "out" folder exist; the output file itself is never created.
    QVERIFY(touch(old + "/out/.keep"));
    QVERIFY(touch(f.path("elsewhere.csv")));
    GraphScene scene;
    const auto input = [&scene](const QString &path, const QString &alias) {
        scene.addItem(new InputNode(FileTypeDelimited, path, QString(), alias, 0, QString()));
    };
    const auto output = [&scene](const QString &path, const QString &alias) {
        scene.addItem(new OutputNode(FileTypeDelimited, path, QString(), alias));
    };
    // Each alias names one case. "moved" has a file that travels with the document, "kept" lies
    // outside its folder, and "gone" is inside the folder by its path but has no file. "out" has
    // an existing folder, "nowhere" does not, and "relative" is no absolute path.
    input(old + "/data/in.csv", "moved");
    input(f.path("elsewhere.csv"), "kept");
    input(old + "/data/gone.csv", "gone");
    output(old + "/out/r.csv", "out");
    output(old + "/nowhere/r.csv", "nowhere");
    output("relative/r.csv", "relative");
    QString error;
    QVERIFY2(writeDocument(nullptr, scene, QString(), BatchSettings(), old + "/doc.transform", true, &error),
             qPrintable(error));
    // The document was saved with its old folder name and is read from the new one, so absolute
    // paths below "old" no longer lead anywhere.
    QVERIFY(QDir().rename(old, f.path("new")));

    GraphScene read;
    DocumentProperties properties;
    QVERIFY2(f.read(read, "new/doc.transform", &properties, &error), qPrintable(error));
    const QMap<QString, QString> locations = locationsByAlias(read);
    QCOMPARE(locations.value("moved"), f.path("new/data/in.csv"));
    QCOMPARE(locations.value("kept"), f.path("elsewhere.csv"));
    // A path is changed only if the new place has something to offer. This file isn't there
    // either, so the stored path stays and the user can still see where it was.
    QCOMPARE(locations.value("gone"), old + "/data/gone.csv");
    // An output need not exist yet, so its folder decides: "new/out" is there and the path follows
    // the document. "nowhere" has no such folder and keeps its old path.
    QCOMPARE(locations.value("out"), f.path("new/out/r.csv"));
    QCOMPARE(locations.value("nowhere"), old + "/nowhere/r.csv");
    QCOMPARE(locations.value("relative"), QStringLiteral("relative/r.csv"));
}

void TestDocumentReader::windowsDocumentFindsItsFiles()
{
    DocumentFixture f;
    QVERIFY(touch(f.path("proj/data/in.csv")));
    QVERIFY(touch(f.path("proj/out/.keep")));
    QFile file(f.path("proj/doc.transform"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The doc_path element records where the document was saved, which tells the reader which part
    // of each stored path was the document's folder. Here it is a Windows path, with %5C for each
    // backslash, while the files lie in the temporary folder created above.
    file.write("<!DOCTYPE Quarrow>\n<root><meta><doc_path value='C%3A%5CUsers%5Cann%5Cproj%5Cdoc.transform'/></meta>"
               "<inputs><input id='1' alias='in' path='C%3A%5CUsers%5Cann%5Cproj%5Cdata%5Cin.csv'/>"
               "<input id='2' alias='missing' path='C%3A%5CUsers%5Cann%5Cproj%5Cdata%5Cmissing.csv'/></inputs>"
               "<outputs><output id='3' alias='out' path='c%3A%5CUsers%5Cann%5Cproj%5Cout%5Cr.csv'/>"
               "<output id='4' alias='other' path='D%3A%5Cproj%5Cout%5Cr.csv'/>"
               "<output id='5' alias='share' path='%5C%5Cserver%5Cproj%5Cout%5Cr.csv'/></outputs></root>");
    file.close();

    GraphScene read;
    DocumentProperties properties;
    QString error;
    QVERIFY2(f.read(read, "proj/doc.transform", &properties, &error), qPrintable(error));
    const QMap<QString, QString> locations = locationsByAlias(read);
    QCOMPARE(locations.value("in"), f.path("proj/data/in.csv"));
    // Still missing next to the document, so the stored path is kept, but with forward slashes.
    QCOMPARE(locations.value("missing"), QStringLiteral("C:/Users/ann/proj/data/missing.csv"));
    // Stored with a small "c" as the drive letter while doc_path has a capital one. The drive must
    // be compared without regard to case for this path to be found.
    QCOMPARE(locations.value("out"), f.path("proj/out/r.csv"));
    // Another drive and a network share are not below the document's folder. They stay as stored
    // even though both end in "proj/out/r.csv", which would fit the folder here.
    QCOMPARE(locations.value("other"), QStringLiteral("D:/proj/out/r.csv"));
    QCOMPARE(locations.value("share"), QStringLiteral("//server/proj/out/r.csv"));
}

void TestDocumentReader::failedReadLeavesTheDiagram()
{
    DocumentFixture f;
    GraphScene scene;
    f.addTransform<FakeColumns>(scene, {}, QPointF(1, 2));
    QFile bad(f.path("bad.transform"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The document type is right but the root element is not, so the read fails only after the
    // file has been parsed.
    bad.write("<!DOCTYPE Quarrow>\n<Root/>\n");
    bad.close();

    DocumentProperties properties;
    // Both are set to values other than the defaults, to show what a failed read does to each.
    properties.notes = "kept";
    properties.newerVersion = true;
    QString error;
    QVERIFY(!f.read(scene, "bad.transform", &properties, &error));
    QCOMPARE(error, QStringLiteral("Document root not found."));
    QCOMPARE(scene.nodes(false).size(), 1);
    // The flag is cleared even when the read fails, so it can't carry over from a document read
    // earlier. The notes are left alone.
    QVERIFY(!properties.newerVersion);
    QCOMPARE(properties.notes, QStringLiteral("kept"));
}

void TestDocumentReader::resetIsCalledOnlyForUsableDocuments()
{
    DocumentFixture f;
    GraphScene scene;
    f.addTransform<FakeColumns>(scene, {}, QPointF(1, 2));
    int resets = 0;
    // The reader calls this once it knows that the document can be used. Clearing the scene inside
    // the callback is what lets a failed read leave the diagram as it was.
    const auto reset = [&] {
        ++resets;
        scene.clear();
    };
    DocumentProperties properties;
    QString error;
    // The file does not exist, so the read fails and the callback must not run.
    QVERIFY(!readDocument(&scene, f.path("absent.transform"), f.prototypes(), &properties, &error, reset));
    QCOMPARE(resets, 0);
    QVERIFY(readDocument(&scene, QFINDTESTDATA("data/newer_version.transform"), f.prototypes(), &properties, &error,
                         reset));
    QCOMPARE(resets, 1);
    // This one item is from the document. Had the callback not cleared the scene, the transform
    // added at the start would make it two.
    QCOMPARE(scene.nodes(false).size(), 1);
    QVERIFY(properties.newerVersion);
}

QTEST_MAIN(TestDocumentReader)
#include "tst_documentreader.moc"
