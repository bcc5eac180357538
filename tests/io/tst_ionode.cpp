/*
 * Checks the base of file items through a small concrete subclass: the location text it composes,
 * the list it gives as its snapshot, setters that leave the status alone, and predicates that
 * follow the current file type. Each test builds its own nodes, so no state passes between them.
 * The last test puts such nodes into a scene, three as inputs and one as an output, and asks the
 * lookup helpers which of them they find. The tests create none of the files they name.
 */
#include "../graph/nodestub.h"

#include "graph/graphscene.h"
#include "core/filetype.h"
#include "io/ionode.h"
#include "core/options.h"

#include <QDir>
#include <QtTest>

namespace {

// The file item base with the operations only input and output nodes supply.
class FileNode : public NodeStub<IONode>
{
public:
    // The fixed alias has a space on each side, so that a snapshot shows whether it was trimmed.
    // The defaults make a file input; the scene test passes another medium or item type where it
    // needs one.
    FileNode(int fileType, const QString &location, const QString &sheet, int delimiter, QChar custom,
             int medium = MediumFile, int itemType = InputNodeType)
        : NodeStub(medium, ~0u, fileType, "comment", " alias ", location, sheet, delimiter, custom, "UTF-8"),
          m_itemType(itemType)
    {
    }
    // Decides whether the scene counts the node among its inputs or its outputs.
    int type() const override { return m_itemType; }

private:
    int m_itemType;
};

} // namespace

class TstIONode : public QObject
{
    Q_OBJECT

private slots:
    void fileLocation_data();
    void fileLocation();
    void fileSnapshot();
    void fileSettersStoreOnly();
    void filePredicates();
    void sceneQueries();
};

void TstIONode::fileLocation_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("withWorksheet");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("xlsx with sheet") << int(FileTypeExcelXlsx) << "Sales" << true << "[Sales]";
    QTest::newRow("xls with sheet") << int(FileTypeExcelXls) << "S 1" << true << "[S 1]";
    QTest::newRow("sheet not asked for") << int(FileTypeExcelXlsx) << "Sales" << false << "";
    QTest::newRow("no sheet") << int(FileTypeExcelXlsx) << "" << true << "";
    // A stored sheet name is ignored for a text file, even when the worksheet is asked for.
    QTest::newRow("delimited text") << int(FileTypeDelimited) << "Sales" << true << "";
}

void TstIONode::fileLocation()
{
    QFETCH(int, fileType);
    QFETCH(QString, sheet);
    QFETCH(bool, withWorksheet);
    QFETCH(QString, suffix);

    const QString path = "C:/data/in/book.xlsx";
    FileNode node(fileType, path, sheet, DelimiterComma, QChar());
    QCOMPARE(node.location(withWorksheet), QDir::toNativeSeparators(path) + suffix);
}

void TstIONode::fileSnapshot()
{
    FileNode comma(FileTypeDelimited, "a/b.csv", "", DelimiterComma, QChar(';'));
    // The list's first entry is left out. The alias comes back without its spaces, and a named
    // delimiter goes in as its number although a custom character is set too.
    QCOMPARE(comma.toVariantList().mid(1),
             QVariantList({"alias", "comment", 0, 0, int(FileTypeDelimited), "a/b.csv", "", int(DelimiterComma),
                           "UTF-8"}));

    FileNode custom(FileTypeDelimited, "a/b.csv", "", DelimiterCustom, QChar(';'));
    // Entry 8 of the whole list is the delimiter, entry 7 of the shortened list above. A custom
    // delimiter goes in as the character itself.
    const QVariant delimiter = custom.toVariantList().at(8);
    QCOMPARE(delimiter.userType(), int(QMetaType::QChar));
    QCOMPARE(delimiter.toChar(), QChar(';'));
}

void TstIONode::fileSettersStoreOnly()
{
    FileNode node(FileTypeExcelXlsx, "a.xlsx", "Sheet1", DelimiterTab, QChar());
    // Starts up to date, so that a setter which marked the node stale would show in the status
    // checks below.
    node.setStatus(Node::UpToDate, false);
    node.setFileType(FileTypeJson);
    QCOMPARE(node.fileType(), int(FileTypeJson));
    QCOMPARE(node.delimiter(), int(DelimiterTab));
    QCOMPARE(node.encoding(), QString("UTF-8"));
    QCOMPARE(node.worksheet(), QString("Sheet1"));
    QCOMPARE(node.status(), int(Node::UpToDate));

    node.setLocation("b.xlsx", "Other");
    QCOMPARE(node.location(false), QString("b.xlsx"));
    QCOMPARE(node.worksheet(), QString("Other"));
    QCOMPARE(node.status(), int(Node::UpToDate));
}

void TstIONode::filePredicates()
{
    FileNode node(FileTypeXml, "a.xml", "", DelimiterComma, QChar());
    QVERIFY(node.isFile());
    QVERIFY(!node.isClipboard());
    QVERIFY(node.isJsonOrXml());
    QVERIFY(!node.supportsHeader());
    QVERIFY(node.supportsComment());
    // The same node changes its type, so the answers must come from the current file type and not
    // from construction.
    node.setFileType(FileTypeFixedWidth);
    QVERIFY(node.isFixedWidth());
    QVERIFY(node.supportsHeader());
    QVERIFY(!node.supportsComment());
    node.setFileType(FileTypeExcelXls);
    QVERIFY(node.isExcel());
    QVERIFY(!node.isDelimitedText());
}

void TstIONode::sceneQueries()
{
    GraphScene scene;
    auto add = [&scene](FileNode *node) {
        scene.addItem(node);
        return node;
    };
    add(new FileNode(FileTypeDelimited, "/data/sales.csv", "", DelimiterComma, QChar()));
    FileNode *other = add(new FileNode(FileTypeDelimited, "/data/more.csv", "", DelimiterComma, QChar()));
    // Added after both file inputs, so it is the last input as soon as the clipboard counts.
    FileNode *clip = add(new FileNode(FileTypeDelimited, "", "", DelimiterComma, QChar(), MediumClipboard));
    FileNode *out = add(new FileNode(FileTypeDelimited, "/data/out.csv", "", DelimiterComma, QChar(), MediumFile,
                                     OutputNodeType));

    QCOMPARE(ioNodes(scene.outputNodes()), QList<IONode *>{out});
    QCOMPARE(ioNodes(scene.inputNodes()).size(), 3);
    QCOMPARE(lastInputNode(scene, true), other); // the later of the two file inputs
    QCOMPARE(lastInputNode(scene, false), clip);
    QVERIFY(isInputLocation(scene, "/data/sales.csv"));
    // In the scene, but as an output.
    QVERIFY(!isInputLocation(scene, "/data/out.csv"));
    QVERIFY(!isInputLocation(scene, "/data/other.csv"));
    // A scene without inputs gives a null pointer.
    QVERIFY(!lastInputNode(GraphScene(), true));
}

QTEST_MAIN(TstIONode)
#include "tst_ionode.moc"
