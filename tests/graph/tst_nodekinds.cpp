#include "graphfixture.h"
#include "nodestub.h"

#include "graph/ionode.h"
#include "graph/notenode.h"
#include "io/filetype.h"
#include "transforms/framework/options.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The file item base with the operations only input and output nodes supply.
class FileNode : public NodeStub<IONode>
{
public:
    FileNode(int fileType, const QString &location, const QString &sheet, int delimiter, QChar custom)
        : NodeStub(MediumFile, ~0u, fileType, "comment", " alias ", location, sheet, delimiter, custom, "UTF-8")
    {
    }
};

} // namespace

class TestNodeKinds : public QObject
{
    Q_OBJECT

private slots:
    void fileLocation_data();
    void fileLocation();
    void fileSnapshot();
    void fileSettersStoreOnly();
    void filePredicates();

    void newNote();
    void noteIgnoresStatusResets();
    void noteClone();
    void noteToolTip();
    void noteOutline_data();
    void noteOutline();
    void notePixelSizeStopsAtSeven();
    void notePaints();
};

void TestNodeKinds::fileLocation_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("withWorksheet");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("xlsx with sheet") << int(FileTypeExcelXlsx) << "Sales" << true << "[Sales]";
    QTest::newRow("xls with sheet") << int(FileTypeExcelXls) << "S 1" << true << "[S 1]";
    QTest::newRow("sheet not asked for") << int(FileTypeExcelXlsx) << "Sales" << false << "";
    QTest::newRow("no sheet") << int(FileTypeExcelXlsx) << "" << true << "";
    QTest::newRow("delimited text") << int(FileTypeDelimited) << "Sales" << true << "";
}

void TestNodeKinds::fileLocation()
{
    QFETCH(int, fileType);
    QFETCH(QString, sheet);
    QFETCH(bool, withWorksheet);
    QFETCH(QString, suffix);

    const QString path = "C:/data/in/book.xlsx";
    FileNode node(fileType, path, sheet, DelimiterComma, QChar());
    QCOMPARE(node.location(withWorksheet), QDir::toNativeSeparators(path) + suffix);
}

void TestNodeKinds::fileSnapshot()
{
    FileNode comma(FileTypeDelimited, "a/b.csv", "", DelimiterComma, QChar(';'));
    QCOMPARE(comma.toVariantList().mid(1),
             QVariantList({"alias", "comment", 0, 0, int(FileTypeDelimited), "a/b.csv", "", int(DelimiterComma),
                           "UTF-8"}));

    FileNode custom(FileTypeDelimited, "a/b.csv", "", DelimiterCustom, QChar(';'));
    const QVariant delimiter = custom.toVariantList().at(8);
    QCOMPARE(delimiter.userType(), int(QMetaType::QChar));
    QCOMPARE(delimiter.toChar(), QChar(';'));
}

void TestNodeKinds::fileSettersStoreOnly()
{
    FileNode node(FileTypeExcelXlsx, "a.xlsx", "Sheet1", DelimiterTab, QChar());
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

void TestNodeKinds::filePredicates()
{
    FileNode node(FileTypeXml, "a.xml", "", DelimiterComma, QChar());
    QVERIFY(node.isFile());
    QVERIFY(!node.isClipboard());
    QVERIFY(node.isJsonOrXml());
    QVERIFY(!node.supportsHeader());
    QVERIFY(node.supportsComment());
    node.setFileType(FileTypeFixedWidth);
    QVERIFY(node.isFixedWidth());
    QVERIFY(node.supportsHeader());
    QVERIFY(!node.supportsComment());
    node.setFileType(FileTypeExcelXls);
    QVERIFY(node.isExcel());
    QVERIFY(!node.isDelimitedText());
}

void TestNodeKinds::newNote()
{
    NoteNode note;
    QCOMPARE(note.color(), QColor("#ffffff"));
    QCOMPARE(note.arrow(), int(ArrowNone));
    QVERIFY(note.comment().isEmpty());
    QCOMPARE(note.status(), int(Node::UpToDate));
    QCOMPARE(note.type(), int(NoteNodeType));
    QVERIFY(!note.isDataNode());
    QCOMPARE(note.maxInputs(), 0);
    QCOMPARE(note.maxOutputs(), 0);
    QCOMPARE(note.statusIconType(), 6);

    const auto colors = NoteNode::namedColors();
    QCOMPARE(colors.size(), 15);
    QCOMPARE(colors.at(10).first, QColor("#8e24aa"));
    QCOMPARE(colors.at(10).second, QString("Dark Magenta"));
    QCOMPARE(colors.last().second, QString("Black"));
}

void TestNodeKinds::noteIgnoresStatusResets()
{
    Diagram d;
    auto *note = d.add(new NoteNode);
    note->setStatus(Node::Stale, false);
    note->setStatus(Node::Error, true);
    QCOMPARE(note->status(), int(Node::UpToDate));
    note->process(true, false);
    QCOMPARE(note->status(), int(Node::UpToDate));
}

void TestNodeKinds::noteClone()
{
    NoteNode note(12, "remember", ArrowLeft, QColor("#fb8072"));
    note.setPos(30, 40);
    std::unique_ptr<Node> copy(note.clone());
    auto *noteCopy = qobject_cast<NoteNode *>(copy.get());
    QVERIFY(noteCopy);
    QCOMPARE(noteCopy->pos(), QPointF(30, 40));
    QCOMPARE(noteCopy->toVariantList(), note.toVariantList());
    QCOMPARE(note.toVariantList().mid(5), QVariantList({int(ArrowLeft), QColor("#fb8072")}));
}

void TestNodeKinds::noteToolTip()
{
    NoteNode note;
    note.setComment(QString(600, 'x'));
    QCOMPARE(note.toolTip(false).size(), 256);
    QCOMPARE(note.toolTip(false).back(), QChar(0x2026));
    QCOMPARE(note.toolTip(true).size(), 512);
    note.setComment("short");
    QCOMPARE(note.toolTip(false), QString("short"));
}

void TestNodeKinds::noteOutline_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QPolygonF>("expected");

    // R is the box of a note drawn with the 2.0 pen: (1, 1, 178, 88); d = 14.
    QTest::newRow("none") << int(ArrowNone) << QPolygonF(QRectF(1, 1, 178, 88));
    QTest::newRow("right") << int(ArrowRight)
                           << QPolygonF({{1, 1}, {165, 1}, {179, 45}, {165, 89}, {1, 89}});
    QTest::newRow("up") << int(ArrowUp) << QPolygonF({{1, 15}, {90, 1}, {179, 15}, {179, 89}, {1, 89}});
    QTest::newRow("down") << int(ArrowDown) << QPolygonF({{1, 1}, {179, 1}, {179, 75}, {90, 89}, {1, 75}});
    QTest::newRow("left") << int(ArrowLeft) << QPolygonF({{15, 1}, {179, 1}, {179, 89}, {15, 89}, {1, 45}});
    QTest::newRow("unknown") << 9 << QPolygonF({{1, 1}, {179, 1}, {179, 89}, {1, 89}});
}

void TestNodeKinds::noteOutline()
{
    QFETCH(int, arrow);
    QFETCH(QPolygonF, expected);
    QCOMPARE(NoteNode::outline(QRectF(1, 1, 178, 88), arrow), expected);
}

void TestNodeKinds::notePixelSizeStopsAtSeven()
{
    QFont font;
    const QString text(400, 'W');
    // Half of 16 is 8, which does not fit; 0.85 of it is 6.8, and shrinking ends.
    QCOMPARE(fitNotePixelSize(font, QRectF(0, 0, 40, 16), text), 6);
    // A short text in a large box keeps the starting size.
    QCOMPARE(fitNotePixelSize(font, QRectF(0, 0, 1000, 80), "a"), 40);
}

void TestNodeKinds::notePaints()
{
    Diagram d;
    auto *note = d.add(new NoteNode(1, QString(300, 'n'), ArrowDown, QColor("#000000")));
    note->setSelected(true);
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    note->paint(&painter, nullptr, nullptr);
    note->setComment("changed");
    note->paint(&painter, nullptr, nullptr);
    painter.end();
    // The box is filled inside its outline.
    QVERIFY(image.pixelColor(100, 40).alpha() > 0);
}

QTEST_MAIN(TestNodeKinds)
#include "tst_nodekinds.moc"
