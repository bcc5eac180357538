/*
 * Checks the scene's own rules without a view: snapping, free places for new nodes, notes beside
 * nodes, selection by index and text search. A test builds a fresh Placement, puts nodes and notes
 * at chosen centres, calls the scene and compares centres, arrows or node lists. Expected places
 * are mostly written as a start plus whole grid steps, Col across and Row down. Scene and settings
 * live in Placement, so no items carry over from one test to the next.
 */
#include "paintnode.h"

#include "core/options.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "tests/settings/testsettings.h"

#include <QtTest>

namespace {

// The grid steps across and down; Col is twice Row.
constexpr double Col = 239.4;
constexpr double Row = 119.7;

struct Placement
{
    // Places by the centre, not by the corner, so the arguments can be compared with centerPos()
    // and grid points directly.
    PaintNode *add(const QPointF &centre, int type = InputNodeType, const QString &name = QStringLiteral("People"))
    {
        auto *node = new PaintNode(type, name);
        scene.addItem(node);
        node->setCenterPos(centre);
        node->connectToScene(&scene);
        return node;
    }
    NoteNode *note(const QPointF &centre, int arrow = 0)
    {
        auto *n = new NoteNode;
        scene.addItem(n);
        n->setCenterPos(centre);
        n->setArrow(arrow);
        return n;
    }

    // Stands before the scene, so the settings are in place while the scene is built and until it
    // is gone.
    TestSettings settings;
    GraphScene scene;
};

} // namespace

// Where new items go, the grid, and selecting and finding items.
class TstGraphPlacement : public QObject
{
    Q_OBJECT

private slots:
    void snapping_data();
    void snapping();
    void stackedNodesStayVisible();
    void newNodeGoesRightOfTheSelection();
    void freePlaceIsSearchedDownUpThenRight();
    void noteMovesBesideTheNodeItCovers_data();
    void noteMovesBesideTheNodeItCovers();
    void attachedNotesPointAtTheirNode();
    void defaultInputPosition();
    void selectingByIndex();
    void findingNeedsEveryWordWithMatchAll();
};

void TstGraphPlacement::snapping_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPointF>("snapped");
    QTest::newRow("to the nearest point") << QPointF(250, 50) << QPointF(Col, 0);
    QTest::newRow("close enough stays") << QPointF(239.5, Row) << QPointF(239.5, Row);
    // Minus two and a half steps, -598.5 and -299.25, go up to -478.8 and -239.4: halves round
    // towards the greater value below zero too.
    QTest::newRow("negative halves") << QPointF(-Col * 2.5, -Row * 2.5) << QPointF(-Col * 2, -Row * 2);
}

void TstGraphPlacement::snapping()
{
    QFETCH(QPointF, centre);
    QFETCH(QPointF, snapped);
    Placement p;
    Node *node = p.add(centre);
    p.scene.snapNodeToGrid(node);
    QCOMPARE(node->centerPos(), snapped);
}

void TstGraphPlacement::stackedNodesStayVisible()
{
    Placement p;
    Node *first = p.add(QPointF(250, 10));
    Node *second = p.add(QPointF(230, -10));
    // Both are nearest to (239.4, 0). The first in the list is shifted by 11.97, a tenth of Row,
    // on both axes to (251.37, 11.97), and the second takes the point.
    p.scene.snapNodesToGrid({first, second});
    QCOMPARE(first->centerPos(), QPointF(Col + 11.97, 11.97));
    QCOMPARE(second->centerPos(), QPointF(Col, 0));

    // One node snapped onto an occupied point is the one that moves.
    Node *third = p.add(QPointF(2 * Col + 5, 5));
    Node *fourth = p.add(QPointF(2 * Col, 0));
    // The fourth node is not part of the call and is merely found on the target point, so it must
    // stay where it is.
    p.scene.snapNodeToGrid(third);
    QCOMPARE(third->centerPos(), QPointF(2 * Col + 11.97, 11.97));
    QCOMPARE(fourth->centerPos(), QPointF(2 * Col, 0));
}

void TstGraphPlacement::newNodeGoesRightOfTheSelection()
{
    Placement p;
    Node *a = p.add(QPointF(100, 200));
    Node *b = p.add(QPointF(0, 400));
    Node *t = p.add(QPointF(500, 300), TransformNodeType);
    a->setSelected(true);
    b->setSelected(true);
    // One column right of the rightmost selected centre, 100 + 239.4 = 339.4, and at the mean
    // height, (200 + 400) / 2 = 300. The transform node is not selected and does not count.
    QCOMPARE(p.scene.positionForNewNode(), QPointF(100 + Col, 300));

    // A selected connection counts by its start node.
    p.scene.clearSelection();
    auto *c = new Connection(b, t);
    p.scene.addItem(c);
    c->setSelected(true);
    // The connection starts at the node at (0, 400), so the place is one column right of that node
    // and not of its target.
    QCOMPARE(p.scene.positionForNewNode(), QPointF(Col, 400));
}

void TstGraphPlacement::freePlaceIsSearchedDownUpThenRight()
{
    Placement p;
    p.add(QPointF(100, 200));
    // The first three candidates are taken: right, below and above.
    p.add(QPointF(100 + Col, 200));
    p.add(QPointF(100 + Col, 200 + Row));
    // Starts on an occupied place, y = 200. One row down, 319.7, is taken too, and one row up,
    // 80.3, is free.
    Node *placed = p.add(QPointF(100 + Col, 200));
    p.scene.placeWithoutOverlap(placed, {});
    QCOMPARE(placed->centerPos(), QPointF(100 + Col, 200 - Row));

    Node *blocker = p.add(QPointF(100 + Col, 200 - Row));
    Node *next = p.add(QPointF(100 + Col, 200));
    // Ignored nodes are no obstacle.
    p.scene.placeWithoutOverlap(next, {blocker, placed});
    // Two nodes stand here already, but both are in the ignore list, so the place counts as free.
    QCOMPARE(next->centerPos(), QPointF(100 + Col, 200 - Row));
    // Every row of the column within the diagram's height is taken: next column.
    next->setCenterPos(QPointF(100 + Col, 200));
    // With nothing ignored, 200, 319.7 and 80.3 are all taken. The next row down, 439.4, would lie
    // below the diagram, so the search moves on to x = 100 + 2 x 239.4 = 578.8 at the starting
    // height.
    p.scene.placeWithoutOverlap(next, {});
    QCOMPARE(next->centerPos(), QPointF(100 + 2 * Col, 200));
}

void TstGraphPlacement::noteMovesBesideTheNodeItCovers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("arrow");
    // The arrow points back at the node: a note on its left gets ArrowRight. The enum values are
    // cast because QFETCH needs the exact type of the column.
    QTest::newRow("input: left") << int(InputNodeType) << QPointF(-Col, 0) << int(ArrowRight);
    QTest::newRow("output: right") << int(OutputNodeType) << QPointF(Col, 0) << int(ArrowLeft);
    QTest::newRow("transform: above") << int(TransformNodeType) << QPointF(0, -Row) << int(ArrowDown);
}

void TstGraphPlacement::noteMovesBesideTheNodeItCovers()
{
    QFETCH(int, type);
    QFETCH(QPointF, offset);
    QFETCH(int, arrow);
    Placement p;
    Node *node = p.add(QPointF(Col, Row), type);
    NoteNode *note = p.note(QPointF(Col + 10, Row + 10));
    p.scene.placeNoteBesideNode(note);
    QCOMPARE(note->centerPos(), node->centerPos() + offset);
    QCOMPARE(note->arrow(), arrow);
    // attachedNotes() goes by place and arrow, so what placeNoteBesideNode() sets must be
    // something it recognises.
    QCOMPARE(p.scene.attachedNotes(node), QList<NoteNode *>{note});

    // The first place taken: the next one in order.
    NoteNode *second = p.note(QPointF(Col, Row));
    p.scene.placeNoteBesideNode(second);
    // The exact spot is left open; it must differ from the first note's and overlap nothing.
    QVERIFY(second->centerPos() != note->centerPos());
    QVERIFY(!p.scene.overlapsOtherNode(second, {}));

    // A note on empty canvas stays.
    NoteNode *alone = p.note(QPointF(5000, 5000));
    p.scene.placeNoteBesideNode(alone);
    QCOMPARE(alone->centerPos(), QPointF(5000, 5000));
    QCOMPARE(alone->arrow(), 0);
}

void TstGraphPlacement::attachedNotesPointAtTheirNode()
{
    Placement p;
    Node *node = p.add(QPointF(0, 0));
    // 10 units off the node's middle still counts as beside it, as do 30 units sideways for the
    // note below, while 70 units do not.
    NoteNode *left = p.note(QPointF(-Col, 10), ArrowRight);
    p.note(QPointF(Col, 0), ArrowRight); // right of it, pointing away
    NoteNode *below = p.note(QPointF(30, Row), ArrowUp);
    p.note(QPointF(0, -Row), ArrowUp); // above, pointing away
    p.note(QPointF(-Col, 70), ArrowRight); // too far below the node's middle
    QList<NoteNode *> attached = p.scene.attachedNotes(node);
    // Both lists are sorted by address, so the comparison does not depend on the order in which
    // the notes are returned.
    std::sort(attached.begin(), attached.end());
    QList<NoteNode *> expected{left, below};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(attached, expected);
}

void TstGraphPlacement::defaultInputPosition()
{
    Placement p;
    QCOMPARE(p.scene.defaultInputPosition(), QPointF(0, 0));
    p.add(QPointF(300, 100));
    p.add(QPointF(-50, 400), OutputNodeType);
    // The output node is the leftmost and the lowest here, so it gives both coordinates. The
    // distance down is Col, which is two rows: 400 + 239.4 = 639.4.
    QCOMPARE(p.scene.defaultInputPosition(), QPointF(-50, 400 + Col));
}

void TstGraphPlacement::selectingByIndex()
{
    Placement p;
    Node *low = p.add(QPointF(0, 300));
    Node *top = p.add(QPointF(200, 0));
    p.add(QPointF(0, 150));
    p.add(QPointF(0, 0), OutputNodeType);
    // Inputs count from top to bottom, whatever the order of adding: y = 0, 150 and 300 have the
    // indices 0, 1 and 2. The output node at y = 0 has a count of its own.
    p.scene.selectInputByIndex(0);
    QCOMPARE(p.scene.nodes(true), QList<Node *>{top});
    p.scene.selectInputByIndex(2);
    QCOMPARE(p.scene.nodes(true), QList<Node *>{low});
    p.scene.selectInputByIndex(5);
    // An index past the last input leaves the selection as it was.
    QCOMPARE(p.scene.nodes(true), QList<Node *>{low});
    p.scene.selectOutputByIndex(0);
    QCOMPARE(p.scene.nodes(true).first()->type(), int(OutputNodeType));
}

void TstGraphPlacement::findingNeedsEveryWordWithMatchAll()
{
    Placement p;
    // Has one word in its name and the other in its comment: with matchAll the words may be found
    // in different texts of a node.
    Node *both = p.add(QPointF(0, 100), InputNodeType, QStringLiteral("sales"));
    both->setComment(QStringLiteral("figures of 2023"));
    Node *one = p.add(QPointF(0, 0), InputNodeType, QStringLiteral("sales east"));
    p.add(QPointF(0, 200), TransformNodeType, QStringLiteral("sales 2023"));
    const QStringList words{"SALES", "2023"};
    const auto find = [&](bool matchAll, bool transforms) {
        return p.scene.findNodes(words, matchAll, true, true, false, false, false, false, true, transforms, true,
                                 true, Qt::CaseInsensitive);
    };
    QCOMPARE(find(true, false), QList<Node *>{both});
    // One word is enough here. The result runs from top to bottom, y = 0 before y = 100, although
    // the lower node was added first. The extra parentheses keep the comma in the braces from
    // splitting the macro's arguments.
    QCOMPARE(find(false, false), (QList<Node *>{one, both}));
    QCOMPARE(find(true, true).size(), 2);
    // "SALES" in capitals occurs in no name or comment, so with case respected no node has both
    // words.
    QVERIFY(p.scene.findNodes(words, true, true, true, false, false, false, false, true, true, true, true,
                              Qt::CaseSensitive)
                .isEmpty());
}

QTEST_MAIN(TstGraphPlacement)
#include "tst_graphplacement.moc"
