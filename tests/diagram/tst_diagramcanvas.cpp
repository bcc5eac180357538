/*
 * Drives a graph pane with synthetic mouse, key and drop events, and with direct calls to the edit
 * functions, then checks the resulting nodes, connections, selection and undo steps. CanvasFixture
 * wraps the shared DiagramFixture, passes the pane's drop signals on to the functions that add
 * inputs, and has helpers that build small starting diagrams and turn scene positions into
 * viewport clicks. Undo and redo put another scene in place; f.scene follows it, but node pointers
 * taken earlier do not, so nodes needed after an undo are looked up again. Tests that send mouse
 * events or drops first check that the window was exposed.
 */
#include "diagramfixture.h"

#include "diagram/diagramedits.h"
#include "graph/connection.h"
#include "core/options.h"
#include "graph/nodeoverlayitem.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "transforms/framework/transform.h"

#include <QApplication>
#include <QMimeData>
#include <QtTest>

namespace {

// "alias>alias" (display names where there is no alias) of every connection, sorted.
QStringList links(const GraphScene *scene)
{
    // The alias wins over the display name, so an output with the alias "out" is listed as "out",
    // while a Sort without an alias is listed as "Sort".
    const auto name = [](const Node *node) { return node->alias().isEmpty() ? node->displayName() : node->alias(); };
    QStringList list;
    for (const Connection *c : scene->connections())
        list.append(name(c->startNode()) + QLatin1Char('>') + name(c->endNode()));
    // Sorting makes the comparison independent of the order in which the scene returns its
    // connections. Capitals sort before small letters, so "Sort>out" comes before "a>Sort".
    // Repeated entries are kept, which lets a test see a connection that exists twice.
    list.sort();
    return list;
}

// Finds a node by the same naming rule as links(): a display name counts only where the alias is
// empty. If several nodes share the name, the first in the scene's order is returned; null means
// there is none.
Node *byName(const GraphScene *scene, const QString &name)
{
    for (Node *node : scene->nodes()) {
        if (node->alias() == name || (node->alias().isEmpty() && node->displayName() == name))
            return node;
    }
    return nullptr;
}

// Grid points lie at multiples of 239.4 across and 119.7 down. The value is compared with its
// nearest multiple: 478.8 / 239.4 rounds to 2, and 2 * 239.4 gives 478.8 back, so it passes.
bool onGrid(const QPointF &centre)
{
    // The tolerance of 0.01 absorbs floating-point error from adding up grid steps; an exact
    // comparison could fail on a node that is in place.
    const auto near = [](double value, double step) {
        return std::abs(value - qRound(value / step) * step) < 0.01;
    };
    return near(centre.x(), 239.4) && near(centre.y(), 119.7);
}

// The pane shown at scale 1 with the window's handling of drops.
struct CanvasFixture
{
    CanvasFixture()
    {
        // Both lambdas read f.scene when the drop arrives, not when they are connected, so a drop
        // made after an undo or redo goes to the scene that is live by then.
        QObject::connect(&f.pane, &GraphPane::filesDropped, [this](const QList<QUrl> &urls, const QPointF &pos) {
            addInputUrls(*f.scene, urls, pos, nullptr);
        });
        QObject::connect(&f.pane, &GraphPane::textDropped,
                         [this](const QString &text, const QPointF &pos) { addClipboardInput(*f.scene, text, pos); });
        // With automatic zoom off and the scene rectangle fixed at -500 to 1000 both ways, adding
        // nodes neither rescales nor scrolls the view. Distances in pixels therefore equal
        // distances in the scene, which the drag test relies on.
        f.pane.setAutoZoom(false);
        f.pane.setSceneRect(-500, -500, 1500, 1500);
        f.pane.show();
        // The result is kept in a field because a constructor cannot end the calling test; tests
        // that depend on the window check it themselves with QVERIFY.
        exposed = QTest::qWaitForWindowExposed(&f.pane);
        f.pane.centerOn(300, 200);
    }

    // Rounds to whole pixels and depends on the current scroll position and scale, so points are
    // worked out when they are needed.
    QPoint viewPoint(const QPointF &scenePoint) const { return f.pane.mapFromScene(scenePoint); }
    void moveMouse(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // The event is built by hand so that it can carry the buttons held down: a move between
        // press and release must report the left button to count as a drag. Without buttons it is
        // a plain hover.
        QMouseEvent event(QEvent::MouseMove, at, f.pane.viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(f.pane.viewport(), &event);
    }
    bool drop(QMimeData *data, const QPoint &at)
    {
        // A drop is preceded by a drag entering the widget, so both events are sent in that order.
        // The events only point at the data, which stays with the caller and must outlive this
        // call.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.pane.viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.pane.viewport(), &dropped);
        return dropped.isAccepted();
    }
    // Hovers the node and clicks the plus button that appears on its right edge.
    void clickPlus(Node *node)
    {
        // The plus button exists only while the node is hovered, so the move has to come before
        // the button is asked for.
        moveMouse(viewPoint(node->centerPos()));
        QVERIFY(node->connectFromOverlay());
        const QGraphicsItem *plus = node->connectFromOverlay();
        // The button's centre goes from its own coordinates to the scene and then to the viewport,
        // so the click lands on it wherever the node stands.
        QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier,
                          viewPoint(plus->mapToScene(plus->boundingRect().center())));
    }
    // Works only while a connection is being drawn, normally after clickPlus(): the target's
    // button does not exist before that, and the QVERIFY fails.
    void clickConnectTo(Node *node)
    {
        QVERIFY(node->connectToOverlay());
        const QGraphicsItem *button = node->connectToOverlay();
        QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier,
                          viewPoint(button->mapToScene(button->boundingRect().center())));
    }
    // a and b as inputs at (0, 0) and (0, 239.4).
    void twoInputs()
    {
        // value() gives null instead of failing when fewer nodes were added, so a and b may be
        // null if an input was refused.
        const QList<Node *> inputs = addInputFiles(*f.scene, {f.csv("a.csv"), f.csv("b.csv")}, QPointF(0, 0));
        a = inputs.value(0);
        b = inputs.value(1);
    }

    // a and b, and a Stack fed by a alone.
    TransformNode *stackOnA()
    {
        twoInputs();
        // Newly added inputs are left selected. Without clearing, b would be selected as well and
        // would feed the new transform too.
        f.scene->clearSelection();
        a->setSelected(true);
        return addTransform(*f.scene, TransformType::Stack);
    }

    // a > Sort > out, and b.
    void chain()
    {
        twoInputs();
        f.scene->clearSelection();
        a->setSelected(true);
        // The new Sort becomes the selection in place of a, so the output added next is fed by the
        // Sort and not by the input. The order of these two calls makes the chain.
        sort = addTransform(*f.scene, TransformType::Sort);
        output = addOutput(*f.scene, f.dir.filePath("out.csv"), FileTypeDelimited);
    }

    DiagramFixture f;
    // Null until twoInputs(), stackOnA() or chain() fills them; sort and output are set by chain()
    // alone. They point into the scene that was live at that time and are not updated by undo or
    // redo.
    Node *a = nullptr;
    Node *b = nullptr;
    TransformNode *sort = nullptr;
    Node *output = nullptr;
    bool exposed = false;
};

} // namespace

// Building a diagram on the canvas as a user does, each action undone and redone.
class TstDiagramCanvas : public QObject
{
    Q_OBJECT

private slots:
    void droppedFilesAndTextBecomeInputs();
    void connectionIsDrawnWithThePlusButton();
    void connectionIsDraggedFromThePlusButton();
    void pressElsewhereCancelsConnecting();
    void itemsTakeThePressBeforeConnections();
    void disconnectingMakesOneStep();
    void deletingAMiddleItemBridgesTheChain();
    void deletingWithItsOutputLeavesTheInputAlone();
    void bridgeNeverDoublesAConnection();
    void duplicatedBranchSharesItsInputs();
    void transformInsertedIntoAConnection();
    void draggedItemSnapsToTheGrid();
    void doubleClickOnAnItemAsksForItsData();
};

void TstDiagramCanvas::droppedFilesAndTextBecomeInputs()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(c.f.csv("sales.csv")), QUrl::fromLocalFile(c.f.csv("costs.csv"))});
    // Deliberately off the grid: 250 / 239.4 and 130 / 119.7 both round to 1, so the first file
    // must land at (239.4, 119.7) and the second 239.4 below it.
    const QPoint at = c.viewPoint(QPointF(250, 130));
    QVERIFY(c.drop(&files, at));
    const QList<Node *> inputs = c.f.scene->inputNodes();
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(c.f.scene->nodes(true).size(), 2);
    // At the drop, on the grid, one below the other.
    QCOMPARE(byName(c.f.scene, "sales")->centerPos(), QPointF(239.4, 119.7));
    QCOMPARE(byName(c.f.scene, "costs")->centerPos(), QPointF(239.4, 119.7 + 239.4));
    // The default file has a header and two records, and the header is not counted as a row. The
    // rows being there also shows that the input was run.
    QCOMPARE(byName(c.f.scene, "sales")->dataset()->rowCount(), 2);
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo add file(s)"));

    QMimeData text;
    text.setText(QStringLiteral("x,y\n1,2\n3,4\n5,6\n"));
    QVERIFY(c.drop(&text, c.viewPoint(QPointF(0, 0))));
    // nodes(true) returns the selected nodes alone. One result means that the pasted input
    // replaced the two files as the selection.
    const QList<Node *> selected = c.f.scene->nodes(true);
    QCOMPARE(selected.size(), 1);
    QVERIFY(!static_cast<InputNode *>(selected.first())->isFile());
    QCOMPARE(selected.first()->dataset()->rowCount(), 3);
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo add clipboard"));

    // The two files were added in one step and the text in another, so the inputs go from 3 to 2
    // and then to 0, and two redos bring back all three.
    c.f.history.undo();
    QCOMPARE(c.f.scene->inputNodes().size(), 2);
    c.f.history.undo();
    QCOMPARE(c.f.scene->inputNodes().size(), 0);
    c.f.history.redo();
    c.f.history.redo();
    QCOMPARE(c.f.scene->inputNodes().size(), 3);
}

void TstDiagramCanvas::connectionIsDrawnWithThePlusButton()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    TransformNode *stack = c.stackOnA();
    QVERIFY(stack);
    QCOMPARE(stack->status(), int(Node::UpToDate));

    c.clickPlus(c.b);
    // The scene holds the source node for as long as a connection is being drawn; null means that
    // none is in progress.
    QCOMPARE(c.f.scene->connectFromNode(), c.b);
    // Only nodes that can take the connection offer their button.
    QVERIFY(stack->connectToOverlay());
    QVERIFY(!c.a->connectToOverlay());
    c.clickConnectTo(stack);

    QCOMPARE(c.f.scene->connectFromNode(), nullptr);
    QVERIFY(!stack->connectToOverlay());
    QCOMPARE(links(c.f.scene), (QStringList{"a>Stack", "b>Stack"}));
    // The button lay over the arrow head of a>Stack: the click selected nothing.
    QVERIFY(c.f.scene->selectedItems().isEmpty());
    QCOMPARE(stack->status(), int(Node::UpToDate));
    // Two rows from a and two from b: the new connection has already caused the Stack to run again
    // with both inputs.
    QCOMPARE(stack->dataset()->rowCount(), 4);
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo add connection"));

    c.f.history.undo();
    QCOMPARE(links(c.f.scene), QStringList{"a>Stack"});
    c.f.history.redo();
    QCOMPARE(links(c.f.scene), (QStringList{"a>Stack", "b>Stack"}));
}

// Pressed on the plus button, dragged and let go on the target's button: connected
// at once, as one step. Let go anywhere else, the guide waits for the next press.
void TstDiagramCanvas::connectionIsDraggedFromThePlusButton()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    TransformNode *stack = c.stackOnA();
    const int steps = c.f.history.count();
    // The end point is passed as a function because it may be the centre of the target's button,
    // which appears only after the press on the plus button. It is therefore called between the
    // press and the first move.
    const auto drag = [&c](Node *from, const std::function<QPoint()> &end) {
        c.moveMouse(c.viewPoint(from->centerPos()));
        QVERIFY(from->connectFromOverlay());
        const QGraphicsItem *plus = from->connectFromOverlay();
        const QPoint start = c.viewPoint(plus->mapToScene(plus->boundingRect().center()));
        QTest::mousePress(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        const QPoint to = end();
        // Moves in quarters of the way, the fourth ending exactly at the release point, so the
        // pane sees a gradual drag and not a single jump.
        for (int step = 1; step <= 4; ++step)
            c.moveMouse(start + (to - start) * step / 4, Qt::LeftButton);
        QTest::mouseRelease(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    };
    // The variable stack is captured by reference because it is pointed at another node after the
    // undo below; a copy would still ask the old node for its button.
    const auto onButton = [&c, &stack] {
        const QGraphicsItem *button = stack->connectToOverlay();
        return button ? c.viewPoint(button->mapToScene(button->boundingRect().center())) : QPoint();
    };

    // Let go on the target itself, beside its button: still drawing.
    drag(c.b, [&c, stack] { return c.viewPoint(stack->centerPos()); });
    QCOMPARE(c.f.scene->connectFromNode(), c.b);
    QCOMPARE(c.f.scene->connections().size(), 1);
    c.clickConnectTo(stack);
    QCOMPARE(links(c.f.scene), (QStringList{"a>Stack", "b>Stack"}));
    // The drag that ended beside the button and the click that completed it count as one step
    // together.
    QCOMPARE(c.f.history.count(), steps + 1);
    c.f.history.undo();
    QCOMPARE(links(c.f.scene), QStringList{"a>Stack"});

    // The undo changed the live scene, so both nodes are fetched from the new one; the old
    // pointers would name nodes that the pane no longer shows.
    stack = c.f.scene->transformNodes().value(0);
    c.b = byName(c.f.scene, "b");
    drag(c.b, onButton);
    QCOMPARE(c.f.scene->connectFromNode(), nullptr);
    QVERIFY(!stack->connectToOverlay());
    QCOMPARE(links(c.f.scene), (QStringList{"a>Stack", "b>Stack"}));
    QCOMPARE(stack->dataset()->rowCount(), 4);
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo add connection"));
    // Still one more than at the start: the new step took the place of the undone one, so the
    // count did not grow to steps + 2.
    QCOMPARE(c.f.history.count(), steps + 1);
}

void TstDiagramCanvas::pressElsewhereCancelsConnecting()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    TransformNode *stack = c.stackOnA();
    const int steps = c.f.history.count();

    c.clickPlus(c.b);
    // The source node cannot be moved while a connection is drawn from it. Cancelling has to give
    // the flag back, or the node would stay fixed in place.
    QVERIFY(!(c.b->flags() & QGraphicsItem::ItemIsMovable));
    QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, c.viewPoint(QPointF(700, 700)));
    QCOMPARE(c.f.scene->connectFromNode(), nullptr);
    QVERIFY(!stack->connectToOverlay());
    QVERIFY(c.b->flags() & QGraphicsItem::ItemIsMovable);

    // Escape cancels too.
    c.clickPlus(c.b);
    QVERIFY(stack->connectToOverlay());
    QTest::keyClick(c.f.pane.viewport(), Qt::Key_Escape);
    QCOMPARE(c.f.scene->connectFromNode(), nullptr);
    QVERIFY(!stack->connectToOverlay());
    QCOMPARE(c.f.scene->connections().size(), 1);
    // Neither cancelled attempt may leave a step behind, or the user would meet an undo that
    // changes nothing.
    QCOMPARE(c.f.history.count(), steps);
}

// A connection lies under the items: pressed where it passes under an item, ends at
// an item's edge or runs under the plus button, the item or its button takes the press.
void TstDiagramCanvas::itemsTakeThePressBeforeConnections()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    c.chain();
    // A Stack fed by b has a free input, so that the plus button shows on Sort.
    c.f.scene->clearSelection();
    c.b->setSelected(true);
    TransformNode *stack = addTransform(*c.f.scene, TransformType::Stack);
    QVERIFY(stack);
    c.f.scene->clearSelection();
    // At this point the Sort has a single outgoing connection, the one to the output, so value(0)
    // is unambiguous. It must be taken before the Sort is also connected to the Stack.
    Connection *toOutput = c.sort->connections(Node::Outgoing).value(0);
    QVERIFY(toOutput);

    // The right half of the plus button lies over Sort > out.
    c.moveMouse(c.viewPoint(c.sort->centerPos()));
    QVERIFY(c.sort->connectFromOverlay());
    const QGraphicsItem *plus = c.sort->connectFromOverlay();
    const QPointF rightHalf = plus->mapToScene(plus->boundingRect().center() + QPointF(12, 0));
    // Proves that the point really is on the connection as well as on the button; otherwise the
    // click below would not show which of them takes the press.
    QVERIFY(toOutput->shape().contains(toOutput->mapFromScene(rightHalf)));
    // Moving from the node to its button must not count as leaving the node, or the button would
    // vanish before it could be clicked.
    c.moveMouse(c.viewPoint(rightHalf));
    QVERIFY(c.sort->connectFromOverlay());
    QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, c.viewPoint(rightHalf));
    QCOMPARE(c.f.scene->connectFromNode(), c.sort);
    QVERIFY(!toOutput->isSelected());
    c.clickConnectTo(stack);
    QCOMPARE(links(c.f.scene), (QStringList{"Sort>Stack", "Sort>out", "a>Sort", "b>Stack"}));

    // Just inside the output's left edge, where its incoming arrow ends.
    c.f.scene->clearSelection();
    // Two units inside the left edge at half height, in the node's own coordinates. This point too
    // is checked to lie on the connection before it is clicked.
    const QPointF edge = c.output->mapToScene(QPointF(2, c.output->boundingRect().height() / 2));
    QVERIFY(toOutput->shape().contains(toOutput->mapFromScene(edge)));
    QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, c.viewPoint(edge));
    QCOMPARE(c.f.scene->selectedItems(), QList<QGraphicsItem *>{c.output});

    // An item standing on a connection, selected before it was (its z value below
    // the connection's nodes').
    c.f.scene->clearSelection();
    // Selecting a first and the Sort second leaves a with the lower z value, which is confirmed
    // before the click. With a on top, the press would reach it by stacking order alone and prove
    // less.
    c.a->setSelected(true);
    c.sort->setSelected(true);
    c.f.scene->clearSelection();
    const QPointF onLine = toOutput->path().pointAtPercent(0.3);
    c.a->setCenterPos(onLine);
    QVERIFY(c.a->zValue() < c.sort->zValue());
    QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, c.viewPoint(onLine));
    QCOMPARE(c.f.scene->selectedItems(), QList<QGraphicsItem *>{c.a});

    // Where no item is, the connection is picked.
    c.a->setCenterPos(c.a->centerPos() + QPointF(0, 500));
    c.f.scene->clearSelection();
    QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, c.viewPoint(onLine));
    QCOMPARE(c.f.scene->selectedItems(), QList<QGraphicsItem *>{toOutput});
}

void TstDiagramCanvas::disconnectingMakesOneStep()
{
    CanvasFixture c;
    c.twoInputs();
    c.f.scene->clearSelection();
    c.a->setSelected(true);
    addTransform(*c.f.scene, TransformType::Sort);
    // The first Sort is now the selection, so a has to be selected again; otherwise the second
    // Sort would be chained to the first and a would have one downstream node.
    c.f.scene->clearSelection();
    c.a->setSelected(true);
    addTransform(*c.f.scene, TransformType::Sort);
    QCOMPARE(c.a->downstreamNodes().size(), 2);

    c.f.scene->clearSelection();
    c.a->setSelected(true);
    // The sorts' column options would be reset: the user is asked first.
    c.f.dialogs.answer(QMessageBox::Cancel);
    QVERIFY(!disconnectSelected(*c.f.scene, Node::Outgoing));
    // One question covers both connections; the cancelled call returns false and leaves them in
    // place.
    QCOMPARE(c.f.dialogs.texts().size(), 1);
    QCOMPARE(c.a->downstreamNodes().size(), 2);
    c.f.dialogs.answer(QMessageBox::Ok);
    QVERIFY(disconnectSelected(*c.f.scene, Node::Outgoing));
    QVERIFY(c.a->downstreamNodes().isEmpty());
    for (TransformNode *sort : c.f.scene->transformNodes())
        QVERIFY(sort->status() != Node::UpToDate);
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo disconnect"));

    // A single undo restores both connections, so removing them was recorded as one step and not
    // as one per connection.
    c.f.history.undo();
    QCOMPARE(c.f.scene->connections().size(), 2);
    c.f.history.redo();
    QCOMPARE(c.f.scene->connections().size(), 0);
}

void TstDiagramCanvas::deletingAMiddleItemBridgesTheChain()
{
    CanvasFixture c;
    c.chain();
    TransformNode *sort = c.sort;
    Node *output = c.output;
    QCOMPARE(links(c.f.scene), (QStringList{"Sort>out", "a>Sort"}));

    c.f.scene->clearSelection();
    sort->setSelected(true);
    // The Sort goes with its two connections, and its input is joined to its output in the same
    // step. The single undo below therefore removes a>out and brings back both old connections.
    c.f.scene->deleteSelected();
    QCOMPARE(links(c.f.scene), QStringList{"a>out"});
    QCOMPARE(output->upstreamNodes(), QList<Node *>{c.a});
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo delete"));

    c.f.history.undo();
    QCOMPARE(links(c.f.scene), (QStringList{"Sort>out", "a>Sort"}));
    c.f.history.redo();
    QCOMPARE(links(c.f.scene), QStringList{"a>out"});
}

void TstDiagramCanvas::deletingWithItsOutputLeavesTheInputAlone()
{
    CanvasFixture c;
    c.chain();
    TransformNode *sort = c.sort;
    Node *output = c.output;
    sort->setSelected(true);
    output->setSelected(true);
    c.f.scene->deleteSelected();
    // The two inputs are left. With the output gone as well, nothing remains downstream for a to
    // be joined to, so no bridge is made.
    QCOMPARE(c.f.scene->nodes().size(), 2);
    QVERIFY(c.f.scene->connections().isEmpty());

    // Nothing selected: the step changes nothing and is dropped.
    const int steps = c.f.history.count();
    c.f.scene->deleteSelected();
    QCOMPARE(c.f.history.count(), steps);
}

void TstDiagramCanvas::bridgeNeverDoublesAConnection()
{
    // a feeds the stack directly and through the sort; the sort goes.
    CanvasFixture c;
    c.twoInputs();
    c.f.scene->clearSelection();
    c.a->setSelected(true);
    TransformNode *sort = addTransform(*c.f.scene, TransformType::Sort);
    TransformNode *stack = addTransform(*c.f.scene, TransformType::Stack);
    // Gives a second path, so a reaches the Stack both directly and through the Sort. Joining the
    // Sort's neighbours on deletion would add a>Stack once more, and links() would then list it
    // twice.
    c.f.scene->addItem(new Connection(c.a, stack));
    c.f.scene->clearSelection();
    sort->setSelected(true);
    c.f.scene->deleteSelected();
    QCOMPARE(links(c.f.scene), QStringList{"a>Stack"});
}

void TstDiagramCanvas::duplicatedBranchSharesItsInputs()
{
    CanvasFixture c;
    c.twoInputs();
    c.f.scene->clearSelection();
    c.a->setSelected(true);
    c.b->setSelected(true);
    TransformNode *stack = addTransform(*c.f.scene, TransformType::Stack);
    const QString written = c.f.dir.filePath("out.csv");
    Node *output = addOutput(*c.f.scene, written, FileTypeDelimited);
    QVERIFY(output);

    // The branch of the stack: copied with its output, fed by the same inputs.
    c.f.scene->clearSelection();
    stack->setSelected(true);
    QCOMPARE(c.f.scene->selectedBranchRoot(), stack);
    c.f.scene->onDuplicateBranch();
    QCOMPARE(c.f.scene->transformNodes().size(), 2);
    QCOMPARE(c.f.scene->outputNodes().size(), 2);
    // Both Stacks go by the same name, so the repeated entries are the connections of the original
    // and of the copy. Only the output's alias is numbered to keep it unique.
    QCOMPARE(links(c.f.scene), (QStringList{"Stack>out", "Stack>out1", "a>Stack", "a>Stack", "b>Stack", "b>Stack"}));
    // byName() returns null if no copy got this alias. The cast keeps a null pointer null, so it
    // can be checked on the next line.
    auto *copy = static_cast<OutputNode *>(byName(c.f.scene, "out1"));
    QVERIFY(copy && copy->isSelected());
    QCOMPARE(copy->writeMode(), int(WriteModeDisabled));
    QVERIFY(copy->id() != output->id());
    // Placed clear of the diagram, on the grid.
    for (Node *node : c.f.scene->nodes(true)) {
        QVERIFY(onGrid(node->centerPos()));
        QVERIFY(!c.f.scene->overlapsOtherNode(node, {}));
    }
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo duplicate branch"));

    // Two unrelated items: no branch.
    c.f.scene->clearSelection();
    c.a->setSelected(true);
    c.b->setSelected(true);
    QCOMPARE(c.f.scene->selectedBranchRoot(), nullptr);

    c.f.history.undo();
    QCOMPARE(c.f.scene->nodes().size(), 4);
    c.f.history.redo();
    QCOMPARE(c.f.scene->nodes().size(), 6);
}

void TstDiagramCanvas::transformInsertedIntoAConnection()
{
    CanvasFixture c;
    c.chain();
    TransformNode *sort = c.sort;
    Node *output = c.output;
    const QPointF outputWas = output->centerPos();
    // A note added on the output stands right of it, pointing at it.
    NoteNode *note = addNote(*c.f.scene, outputWas);
    QCOMPARE(note->centerPos(), outputWas + QPointF(239.4, 0));
    c.f.scene->clearSelection();
    // Selecting a connection and not a node is what makes addTransform() insert: the new Sort is
    // fed by the connection's start and feeds its end.
    sort->connections(Node::Outgoing).first()->setSelected(true);

    TransformNode *inserted = addTransform(*c.f.scene, TransformType::Sort);
    QVERIFY(inserted);
    QCOMPARE(inserted->upstreamNodes(), QList<Node *>{sort});
    QCOMPARE(output->upstreamNodes(), QList<Node *>{inserted});
    // Its place was the output's: the output moved one column right.
    QCOMPARE(inserted->centerPos(), outputWas);
    QCOMPARE(output->centerPos(), outputWas + QPointF(239.4, 0));
    // Its note went with it.
    QCOMPARE(note->centerPos(), outputWas + QPointF(2 * 239.4, 0));

    c.f.history.undo();
    QCOMPARE(links(c.f.scene), (QStringList{"Sort>out", "a>Sort"}));
    QCOMPARE(byName(c.f.scene, "out")->centerPos(), outputWas);
}

void TstDiagramCanvas::draggedItemSnapsToTheGrid()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    c.twoInputs();
    c.f.scene->clearSelection();
    const QPointF was = c.a->centerPos();
    const QPoint start = c.viewPoint(was);
    QTest::mousePress(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 5; ++step)
        c.moveMouse(start + QPoint(40 * step, 8 * step), Qt::LeftButton);
    QTest::mouseRelease(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(200, 40));
    // 200 x 40 pixels at scale 1 lands on the next grid column.
    QCOMPARE(c.a->centerPos(), was + QPointF(239.4, 0));
    QCOMPARE(c.f.history.undoLabel(), QStringLiteral("&Undo move item(s)"));

    // One undo takes the item all the way back, so the five moves of the drag were recorded as one
    // step. The item is looked up by name because the scene has changed.
    c.f.history.undo();
    QCOMPARE(byName(c.f.scene, "a")->centerPos(), was);
    c.f.history.redo();
    QCOMPARE(byName(c.f.scene, "a")->centerPos(), was + QPointF(239.4, 0));
}

void TstDiagramCanvas::doubleClickOnAnItemAsksForItsData()
{
    CanvasFixture c;
    QVERIFY(c.exposed);
    c.twoInputs();
    c.f.scene->clearSelection();
    // The spy listens to this scene object alone. That is enough here because the test makes no
    // undo or redo that would replace it.
    QSignalSpy asked(c.f.scene.data(), &GraphScene::doubleClickNode);
    const auto doubleClick = [&](const QPoint &at) {
        QTest::mouseClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(c.f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    doubleClick(c.viewPoint(QPointF(700, 700)));
    QCOMPARE(asked.count(), 0);
    doubleClick(c.viewPoint(c.a->centerPos()));
    // The spy's count adds up over both double clicks, so 1 means that the empty place gave no
    // signal and the node gave exactly one.
    QCOMPARE(asked.count(), 1);
}

// QTEST_MAIN creates the application object that widgets need and runs the private slots in order.
// The .moc include has to stay because a class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TstDiagramCanvas)
#include "tst_diagramcanvas.moc"
