/*
 * Checks that a note stays outside processing, copies completely, and gets the right outline, tool
 * tip and font size. The status and painting tests put the note in a Diagram first; the others
 * work on a bare note or on functions that need none. noteOutline runs once for each row that
 * noteOutline_data adds.
 */
#include "graphfixture.h"
#include "nodestub.h"

#include "graph/notenode.h"
#include "core/options.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestNoteNode : public QObject
{
    Q_OBJECT

private slots:
    void newNote();
    void noteIgnoresStatusResets();
    void noteClone();
    void noteToolTip();
    void noteOutline_data();
    void noteOutline();
    void notePixelSizeStopsAtSeven();
    void notePaints();
};

void TestNoteNode::newNote()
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

void TestNoteNode::noteIgnoresStatusResets()
{
    Diagram d;
    auto *note = d.add(new NoteNode);
    // The two calls cover both values of the second argument, which decides whether a status
    // spreads downstream; a note keeps UpToDate either way.
    note->setStatus(Node::Stale, false);
    note->setStatus(Node::Error, true);
    QCOMPARE(note->status(), int(Node::UpToDate));
    note->process(true, false);
    QCOMPARE(note->status(), int(Node::UpToDate));
}

void TestNoteNode::noteClone()
{
    NoteNode note(12, "remember", ArrowLeft, QColor("#fb8072"));
    note.setPos(30, 40);
    std::unique_ptr<Node> copy(note.clone());
    auto *noteCopy = qobject_cast<NoteNode *>(copy.get());
    QVERIFY(noteCopy);
    QCOMPARE(noteCopy->pos(), QPointF(30, 40));
    QCOMPARE(noteCopy->toVariantList(), note.toVariantList());
    // Skipping the first five entries leaves the note's own two, the arrow and then the colour.
    QCOMPARE(note.toVariantList().mid(5), QVariantList({int(ArrowLeft), QColor("#fb8072")}));
}

void TestNoteNode::noteToolTip()
{
    NoteNode note;
    note.setComment(QString(600, 'x'));
    // The limit of 256 includes the ellipsis, so 255 characters of the comment remain; passing
    // true doubles the limit to 512.
    QCOMPARE(note.toolTip(false).size(), 256);
    QCOMPARE(note.toolTip(false).back(), QChar(0x2026));
    QCOMPARE(note.toolTip(true).size(), 512);
    note.setComment("short");
    QCOMPARE(note.toolTip(false), QString("short"));
}

void TestNoteNode::noteOutline_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QPolygonF>("expected");

    // R is the box of a note drawn with the 2.0 pen: (1, 1, 178, 88); d = 14.
    QTest::newRow("none") << int(ArrowNone) << QPolygonF(QRectF(1, 1, 178, 88));
    // The right edge is 1 + 178 = 179 and the bottom 1 + 88 = 89. The tip sits at half the height,
    // 1 + 44 = 45, and the shoulders d back from it, at 179 - 14 = 165.
    QTest::newRow("right") << int(ArrowRight)
                           << QPolygonF({{1, 1}, {165, 1}, {179, 45}, {165, 89}, {1, 89}});
    QTest::newRow("up") << int(ArrowUp) << QPolygonF({{1, 15}, {90, 1}, {179, 15}, {179, 89}, {1, 89}});
    QTest::newRow("down") << int(ArrowDown) << QPolygonF({{1, 1}, {179, 1}, {179, 75}, {90, 89}, {1, 75}});
    QTest::newRow("left") << int(ArrowLeft) << QPolygonF({{15, 1}, {179, 1}, {179, 89}, {15, 89}, {1, 45}});
    // A value that is no arrow falls back to the plain box with four points; the "none" row has
    // five, because a QPolygonF made from a rectangle repeats the first corner to close it.
    QTest::newRow("unknown") << 9 << QPolygonF({{1, 1}, {179, 1}, {179, 89}, {1, 89}});
}

void TestNoteNode::noteOutline()
{
    QFETCH(int, arrow);
    QFETCH(QPolygonF, expected);
    QCOMPARE(NoteNode::outline(QRectF(1, 1, 178, 88), arrow), expected);
}

void TestNoteNode::notePixelSizeStopsAtSeven()
{
    QFont font;
    const QString text(400, 'W');
    // Half of 16 is 8, which does not fit; 0.85 of it is 6.8, and shrinking ends.
    QCOMPARE(fitNotePixelSize(font, QRectF(0, 0, 40, 16), text), 6);
    // A short text in a large box keeps the starting size.
    QCOMPARE(fitNotePixelSize(font, QRectF(0, 0, 1000, 80), "a"), 40);
}

void TestNoteNode::notePaints()
{
    Diagram d;
    auto *note = d.add(new NoteNode(1, QString(300, 'n'), ArrowDown, QColor("#000000")));
    note->setSelected(true);
    QImage image(200, 100, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0, and the note is black too, so only alpha can show
    // that the box was filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    note->paint(&painter, nullptr, nullptr);
    note->setComment("changed");
    note->paint(&painter, nullptr, nullptr);
    painter.end();
    // The box is filled inside its outline.
    QVERIFY(image.pixelColor(100, 40).alpha() > 0);
}

QTEST_MAIN(TestNoteNode)
#include "tst_notenode.moc"
