/*
 * Drives a diagram pane with synthetic key, mouse, wheel and drop events and checks what it
 * reports, selects, moves and paints. A test that needs a view builds a PaneFixture, places nodes
 * in scene coordinates, refreshes the scene rectangle where fitting or scrolling depends on it,
 * and maps scene points to viewport pixels for the events. Results are read back from the scale,
 * the selection, node positions, signal spies, recorded undo steps or grabbed images. The settings
 * store is shared between the tests, so init() restores two options before they run. Events are
 * delivered synchronously, so a check can follow directly on them.
 */
#include "paintnode.h"

#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/nodeoverlayitem.h"
#include "core/options.h"
#include "graph/notenode.h"
#include "tests/support/recordedundo.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A diagram pane of 600 x 400 on its own scene, shown offscreen.
struct PaneFixture
{
    PaneFixture()
    {
        pane.setScene(&scene);
        pane.resize(600, 400);
        pane.show();
        // The outcome is stored rather than checked here: a QVERIFY in a constructor would just
        // leave the constructor and let the test run on.
        exposed = QTest::qWaitForWindowExposed(&pane);
    }
    // Takes the top-left corner, not the centre: a node added at (0, 0) is 180 x 90 with its
    // centre at (90, 45). The scene owns the node from addItem() on, so tests hold a plain pointer
    // and do not delete it.
    PaintNode *add(double x, double y, int type = InputNodeType)
    {
        auto *node = new PaintNode(type);
        node->setPos(x, y);
        scene.addItem(node);
        node->connectToScene(&scene);
        return node;
    }
    // The paths at both ends are brought up to date here, so a test can read the connection's path
    // or bounding rectangle at once.
    Connection *link(Node *from, Node *to)
    {
        auto *c = new Connection(from, to);
        scene.addItem(c);
        updateConnectionPaths({from, to});
        return c;
    }
    // mapFromScene() rounds to whole pixels, so points aimed at an item are taken well inside it.
    QPoint viewPoint(const QPointF &scenePoint) const { return pane.mapFromScene(scenePoint); }
    // A move of the mouse over the viewport, with the buttons held.
    void moveMouse(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // A move has no button that caused it, hence NoButton first. The held buttons go in the
        // next argument and tell a drag from a hover.
        QMouseEvent event(QEvent::MouseMove, at, pane.viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(pane.viewport(), &event);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(300, 200);
        // The pixel delta stays null and the angle delta is filled in, as from a plain mouse
        // wheel; 120 is one notch in Qt's eighths of a degree.
        QWheelEvent event(at, pane.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.viewport(), &event);
    }
    void setScale(double factor)
    {
        // Auto zoom goes off first, as the pane would otherwise fit the diagram itself and could
        // replace this transform. setTransform() replaces rather than multiplies, so setScale(3.0)
        // after setScale(1.0) gives 3.0.
        pane.setAutoZoom(false);
        pane.setTransform(QTransform::fromScale(factor, factor));
    }

    // Declared before the pane and so destroyed after it: the view does not outlive the scene it
    // shows.
    GraphScene scene;
    GraphPane pane;
    bool exposed = false;
};

} // namespace

// The diagram view: zoom, keys, pointer, drops, copying and what it paints itself.
class TestGraphPane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void zoomSteps();
    // A slot ending in _data is no test itself. Qt Test calls it to fill the table for the slot of
    // the same name without the ending, which then runs once per row and reads the row with
    // QFETCH.
    void wheel_data();
    void wheel();
    void wheelStopsAtTheLimits();
    void fitLeavesALoneNodeSmall();
    void zoomToSelection();
    void shiftPansOnlyWhatDoesNotFit();
    void typingOverASelectionAsksForTheTransformMenu();
    void menuRequests();
    void hoverShowsTheConnectButton();
    void connectButtonReportsClicksAndKeepsOthersCursors();
    void draggingSnapsAndIsOneUndoStep();
    void aClickMovesNothingAsTheViewChanges_data();
    void aClickMovesNothingAsTheViewChanges();
    void snapPositions_data();
    void snapPositions();
    void steppingThroughNodes();
    void copyAsksBeforeAMillionValues_data();
    void copyAsksBeforeAMillionValues();
    void dropsBecomeRequests();
    void emptyDiagramShowsTheHint();
    void lensMagnifiesUnderTheMouse();
    void noteIsDrawnAgainAfterAnEdit();

private:
    TestSettings m_settings;
};

// Qt Test calls this before each test function and each data row, so a wheel behaviour set by one
// row does not leak into the next. A test that needs another value sets it after this and before
// building its fixture.
void TestGraphPane::init()
{
    // Signal spies keep arguments as QVariant, so Node * has to be a registered meta type to be
    // recorded and read back with value<Node *>().
    qRegisterMetaType<Node *>();
    m_settings.store()->setMouseWheelBehaviour(0);
    m_settings.store()->setShowCenterPaneTips(2);
}

// The steps are reciprocal: 1.0 x 1.25 = 1.25 and 1.25 x 0.8 = 1.0, so one in and one out end at
// the start. Each is reported once, which makes two signals.
void TestGraphPane::zoomSteps()
{
    PaneFixture f;
    f.add(0, 0);
    f.setScale(1.0);
    QSignalSpy zoomed(&f.pane, &GraphPane::zoomButtonClicked);
    f.pane.onZoomIn();
    QCOMPARE(f.pane.currentScale(), 1.25);
    f.pane.onZoomOut();
    QCOMPARE(f.pane.currentScale(), 1.0);
    QCOMPARE(zoomed.count(), 2);
    QVERIFY(!f.pane.isAutoZoom());

    // At a limit one direction closes and the other stays open: from 3.0 the scale can go down,
    // from 0.1 it can go up.
    f.setScale(3.0);
    QVERIFY(!f.pane.canZoomIn());
    QVERIFY(f.pane.canZoomOut());
    f.setScale(0.1);
    QVERIFY(f.pane.canZoomIn());
    QVERIFY(!f.pane.canZoomOut());
}

void TestGraphPane::wheel_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("delta"); // positive is the wheel turned forward
    // The outcome by name: scroll, in, out or none. wheel() turns it into an expected scale and a
    // check of the scroll bar.
    QTest::addColumn<QString>("expected");
    // The scroll rows all turn the wheel back, delta -120, which raises the scroll bar's value;
    // wheel() relies on that when it asks for a greater value.
    QTest::newRow("0: wheel scrolls") << 0 << false << -120 << "scroll";
    QTest::newRow("0: Ctrl+wheel forward zooms in") << 0 << true << 120 << "in";
    QTest::newRow("1: wheel forward zooms in") << 1 << false << 120 << "in";
    QTest::newRow("1: wheel back zooms out") << 1 << false << -120 << "out";
    QTest::newRow("1: Ctrl+wheel scrolls") << 1 << true << -120 << "scroll";
    QTest::newRow("2: wheel forward zooms out") << 2 << false << 120 << "out";
    QTest::newRow("2: Ctrl+wheel scrolls") << 2 << true << -120 << "scroll";
    QTest::newRow("3: nothing") << 3 << false << 120 << "none";
    QTest::newRow("3: nothing with Ctrl") << 3 << true << -120 << "none";
}

void TestGraphPane::wheel()
{
    QFETCH(int, behaviour);
    QFETCH(bool, control);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    // Written before the fixture is built, so the pane is created with this behaviour already
    // stored.
    m_settings.store()->setMouseWheelBehaviour(behaviour);
    PaneFixture f;
    f.add(0, 0);
    f.add(0, 3000); // taller than the view: there is something to scroll
    f.scene.updateSceneRect();
    f.setScale(1.0);
    QScrollBar *bar = f.pane.verticalScrollBar();
    // Mid-range leaves room to scroll either way. At an end of the bar a scroll could leave the
    // value as it was and look like the "none" case.
    bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) / 2);
    const int position = bar->value();

    f.wheel(delta, control ? Qt::ControlModifier : Qt::NoModifier);

    // One notch is one step, 1.25 in or 1 / 1.25 = 0.8 out. Scrolling and doing nothing both leave
    // 1.0, so the scroll bar has to tell those two apart.
    QCOMPARE(f.pane.currentScale(), expected == "in" ? 1.25 : expected == "out" ? 0.8 : 1.0);
    if (expected == "scroll")
        QVERIFY(bar->value() > position);
    if (expected == "none")
        QCOMPARE(bar->value(), position);
    // Whatever anchor a zoom by wheel uses, the view's centre must be the anchor again afterwards,
    // or later zooms would hold another point still.
    QCOMPARE(f.pane.transformationAnchor(), QGraphicsView::AnchorViewCenter);
}

void TestGraphPane::wheelStopsAtTheLimits()
{
    m_settings.store()->setMouseWheelBehaviour(1);
    PaneFixture f;
    f.add(0, 0);
    QSignalSpy zoomed(&f.pane, &GraphPane::zoomButtonClicked);
    f.setScale(3.0);
    f.wheel(120);
    QCOMPARE(f.pane.currentScale(), 3.0);
    // The limit is tested on the scale before the step, not on its result: 2.9 is below 3.0, so a
    // full step follows and ends at 3.625.
    f.setScale(2.9);
    f.wheel(120);
    QCOMPARE(f.pane.currentScale(), 2.9 * 1.25); // the last step may pass the limit
    f.setScale(0.1);
    f.wheel(-120);
    QCOMPARE(f.pane.currentScale(), 0.1);
    // The step from 2.9 is the one that changed the scale, so it alone is reported; the turns at
    // 3.0 and 0.1 emit nothing.
    QCOMPARE(zoomed.count(), 1);
}

void TestGraphPane::fitLeavesALoneNodeSmall()
{
    PaneFixture f;
    f.add(0, 0);
    f.scene.updateSceneRect();
    // setScale() also turns auto zoom off, so the isAutoZoom() check below shows that fitting
    // turned it on again.
    f.setScale(2.0);
    f.pane.onZoomToFit();
    QVERIFY(f.pane.isAutoZoom());
    const QSize view = f.pane.viewport()->size();
    // The bound is the node with one grid step free on each side: 180 + 2 x 239.4 = 658.8 wide and
    // 90 + 2 x 119.7 = 329.4 high. In a view of about 600 x 400 the width decides: 600 / 658.8 is
    // 0.91, 400 / 329.4 is 1.21.
    const double largest = qMin(view.width() / 658.8, view.height() / 329.4);
    QVERIFY2(f.pane.currentScale() <= largest + 1e-9, qPrintable(QString::number(f.pane.currentScale())));
    // The lower bound leaves a fifth for margins, yet fails a fit that makes the node far too
    // small.
    QVERIFY(f.pane.currentScale() > 0.8 * largest);
    QVERIFY(f.pane.mapToScene(f.pane.viewport()->rect()).boundingRect().contains(QRectF(0, 0, 180, 90)));
}

void TestGraphPane::zoomToSelection()
{
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    // The far node spreads the diagram over more than 2000 units, so the fitted scale is low and
    // zooming to the first node has to enlarge.
    f.add(2000, 1000);
    f.scene.updateSceneRect();
    f.pane.onZoomToFit();
    const QTransform fitted = f.pane.transform();
    QSignalSpy zoomed(&f.pane, &GraphPane::zoomButtonClicked);

    f.pane.zoomToSelected(); // nothing selected: nothing changes
    f.pane.zoomToSelectedWithMargin();
    QCOMPARE(f.pane.transform(), fitted);
    QVERIFY(f.pane.isAutoZoom());
    QCOMPARE(zoomed.count(), 0);

    a->setSelected(true);
    f.pane.zoomToSelected();
    // Zooming to the selection gives up auto zoom; left on, it could fit the whole diagram again
    // at the next resize.
    QVERIFY(!f.pane.isAutoZoom());
    // m11() is the horizontal factor of the transform and so the scale that the fit chose.
    QVERIFY(f.pane.currentScale() > fitted.m11());
    QVERIFY(f.pane.mapToScene(f.pane.viewport()->rect()).boundingRect().contains(a->sceneBoundingRect()));
    QCOMPARE(zoomed.count(), 1);
}

void TestGraphPane::shiftPansOnlyWhatDoesNotFit()
{
    PaneFixture f;
    f.add(0, 0);
    f.scene.updateSceneRect();
    f.pane.onZoomToFit();
    // A fitted diagram has nothing out of sight to pan to, so Shift leaves the rubber band in
    // place.
    QTest::keyPress(&f.pane, Qt::Key_Shift);
    QCOMPARE(f.pane.dragMode(), QGraphicsView::RubberBandDrag);
    QTest::keyRelease(&f.pane, Qt::Key_Shift);

    f.add(3000, 3000);
    f.scene.updateSceneRect();
    // At 1.0 a diagram of more than 3000 units each way cannot fit into 600 x 400 pixels.
    f.setScale(1.0);
    QTest::keyPress(&f.pane, Qt::Key_Shift);
    QCOMPARE(f.pane.dragMode(), QGraphicsView::ScrollHandDrag);
    // A view that is not interactive passes no mouse events to the scene, so a press pans instead
    // of selecting or moving a node. The release has to restore this as well as the drag mode, or
    // the items would stay out of reach.
    QVERIFY(!f.pane.isInteractive());
    QTest::keyRelease(&f.pane, Qt::Key_Shift);
    QCOMPARE(f.pane.dragMode(), QGraphicsView::RubberBandDrag);
    QVERIFY(f.pane.isInteractive());
}

void TestGraphPane::typingOverASelectionAsksForTheTransformMenu()
{
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    PaintNode *b = f.add(300, 0);
    Connection *c = f.link(a, b);
    f.scene.updateSceneRect();
    QSignalSpy asked(&f.pane, &GraphPane::transformMenuRequested);

    QTest::keyClick(&f.pane, Qt::Key_S, Qt::NoModifier); // nothing selected
    QCOMPARE(asked.count(), 0);

    a->setSelected(true);
    // Neither a letter with Ctrl nor a digit asks for the menu, even with a node selected.
    QTest::keyClick(&f.pane, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&f.pane, Qt::Key_5);
    QCOMPARE(asked.count(), 0);
    QTest::keyClick(&f.pane, Qt::Key_S, Qt::NoModifier);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), QString("s"));
    // The request carries the typed text and a global position: the node's centre taken from scene
    // to viewport to screen.
    QCOMPARE(asked.at(0).at(1).toPoint(), f.pane.viewport()->mapToGlobal(f.viewPoint(a->centerPos())));

    a->setSelected(false);
    c->setSelected(true);
    QTest::keyClick(&f.pane, Qt::Key_Space, Qt::NoModifier);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(1).at(0).toString(), QString(" "));
    // For a connection the place is the middle of its bounding rectangle.
    QCOMPARE(asked.at(1).at(1).toPoint(),
             f.pane.viewport()->mapToGlobal(f.viewPoint(c->sceneBoundingRect().center())));
}

void TestGraphPane::menuRequests()
{
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    f.scene.updateSceneRect();
    QSignalSpy asked(&f.pane, &GraphPane::contextMenuRequested);
    // The menu itself opens as well: each is closed once it shows.
    const auto closeMenu = [] {
        QTimer::singleShot(0, [] {
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        });
    };
    // Queued before the click, because the click may not return until the menu is gone; the zero
    // timer can then fire in the menu's own event loop.
    closeMenu();
    QTest::mouseClick(f.pane.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    QCOMPARE(asked.count(), 1);
    // This position is in viewport coordinates, unlike that of transformMenuRequested, which is
    // global. Asked for by key, it is the selected node's centre.
    QCOMPARE(asked.at(0).at(0).toPoint(), QPoint(20, 30));

    QTest::keyClick(&f.pane, Qt::Key_Menu); // no selection: nothing
    QCOMPARE(asked.count(), 1);
    a->setSelected(true);
    closeMenu();
    QTest::keyClick(&f.pane, Qt::Key_Menu);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(1).at(0).toPoint(), f.viewPoint(a->centerPos()));
}

void TestGraphPane::hoverShowsTheConnectButton()
{
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    PaintNode *b = f.add(400, 0, TransformNodeType);
    auto *note = new NoteNode; // feeds nothing
    note->setPos(0, 300);
    f.scene.addItem(note);
    f.scene.updateSceneRect();
    f.pane.onZoomToFit();

    // (90, 20) lies in the upper part of the box, clear of the place where the button appears.
    f.moveMouse(f.viewPoint(a->mapToScene(90, 20)));
    QVERIFY(a->isHovered());
    ConnectFromNodeOverlayItem *button = a->connectFromOverlay();
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // On a node of 180 x 90 a 40 x 40 button at (160, 25) has its centre at (180, 45), the middle
    // of the right edge. It covers x from 160 to 200 and y from 25 to 65, half of it outside the
    // node.
    QCOMPARE(button->pos(), QPointF(160, 25));
    QCOMPARE(button->boundingRect(), QRectF(0, 0, 40, 40));
    // The right-hand edge's middle belongs to the button, the box's middle to the node.
    const QTransform view = f.pane.transform();
    // The probes stand close to the button's borders: 161 and 159 on either side of its left edge,
    // 201 just past its right edge, and (170, 20) above its top. itemAt() takes the view's
    // transform because items that ignore transformations cannot be located without it.
    QCOMPARE(f.scene.itemAt(a->mapToScene(190, 45), view), button);
    QCOMPARE(f.scene.itemAt(a->mapToScene(161, 45), view), button);
    QCOMPARE(f.scene.itemAt(a->mapToScene(159, 45), view), a);
    QCOMPARE(f.scene.itemAt(a->mapToScene(90, 45), view), a);
    QVERIFY(f.scene.itemAt(a->mapToScene(201, 45), view) != button);
    QCOMPARE(f.scene.itemAt(a->mapToScene(170, 20), view), a);

    // (300, 150) is empty canvas between the nodes and below them. After leaving,
    // connectFromOverlay() gives null and not a hidden item, so the earlier button pointer must
    // not be used past this move.
    f.moveMouse(f.viewPoint(QPointF(300, 150)));
    QVERIFY(!a->isHovered());
    QVERIFY(!a->connectFromOverlay());

    f.moveMouse(f.viewPoint(note->mapToScene(90, 20)));
    QVERIFY(note->isHovered());
    QVERIFY(!note->connectFromOverlay());

    // The connect-to button stands on the middle of the left edge.
    b->showConnectToOverlay();
    // With the same 40 x 40 size, (-20, 25) puts the button's centre at (0, 45).
    QCOMPARE(b->connectToOverlay()->pos(), QPointF(-20, 25));
    b->removeConnectToOverlay();
    QVERIFY(!b->connectToOverlay());
}

void TestGraphPane::connectButtonReportsClicksAndKeepsOthersCursors()
{
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    f.add(400, 0, TransformNodeType);
    f.scene.updateSceneRect();
    f.pane.onZoomToFit();
    f.moveMouse(f.viewPoint(a->mapToScene(90, 20)));
    ConnectFromNodeOverlayItem *button = a->connectFromOverlay();
    QVERIFY(button);
    QSignalSpy clicked(button, &NodeOverlayItem::clicked);
    const QPoint onButton = f.viewPoint(a->mapToScene(180, 45));
    f.moveMouse(onButton);
    // The hand is an override cursor, which holds for the whole application, so leaving the button
    // has to take it off. overrideCursor() is null when none is set, hence the arrow for that
    // case.
    QCOMPARE(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::PointingHandCursor);
    f.moveMouse(f.viewPoint(a->mapToScene(90, 20)));
    QVERIFY(!QGuiApplication::overrideCursor());

    // Somebody else's cursor stays while the button is hovered.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    f.moveMouse(onButton);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
    QCOMPARE(clicked.count(), 1);
    // QCOMPARE wants the same type on both sides, hence the cast of the node to Node *.
    QCOMPARE(clicked.at(0).at(0).value<Node *>(), static_cast<Node *>(a));
    // Override cursors form a stack shared by the application; emptying it keeps the wait cursor
    // out of the next test.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestGraphPane::draggingSnapsAndIsOneUndoStep()
{
    // Built before the fixture, so it is in place before the scene exists and until after it is
    // destroyed.
    RecordedUndo undo;
    PaneFixture f;
    PaintNode *a = f.add(0, 0);
    PaintNode *b = f.add(0, 300);
    PaintNode *c = f.add(600, 150, TransformNodeType);
    Connection *ab = f.link(a, c);
    f.scene.updateSceneRect();
    // At 1.0 one pixel is one scene unit, so a drag of (50, 20) pixels is (50, 20) in the scene
    // too.
    f.setScale(1.0);
    f.pane.centerOn(300, 200);
    a->setSelected(true);
    b->setSelected(true);
    QSignalSpy moved(&f.scene, &GraphScene::nodePosChanged);

    const QPoint start = f.viewPoint(a->mapToScene(90, 20));
    QTest::mousePress(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 5; ++step)
        f.moveMouse(start + QPoint(10 * step, 4 * step), Qt::LeftButton);
    QTest::mouseRelease(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(50, 20));

    // Two nodes and five moves still give one step, finished once and with no guard left active.
    // The position signal also comes once and names the node under the pointer, not both selected
    // ones.
    QCOMPARE(undo.steps(), QStringList{"move item(s)"});
    QCOMPARE(undo.finished(), 1);
    QVERIFY(!UndoGuard::isActive());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).value<Node *>(), static_cast<Node *>(a));
    // Centres at (140, 65) and (140, 365) go to the nearest grid points.
    QCOMPARE(a->centerPos(), QPointF(239.4, 119.7));
    // The centres started at (90, 45) and (90, 345). After the drag 140 / 239.4 = 0.58 and 65 /
    // 119.7 = 0.54 round to 1, while 365 / 119.7 = 3.05 rounds to 3, and 3 x 119.7 = 359.1.
    QCOMPARE(b->centerPos(), QPointF(239.4, 359.1));
    // The arrow still starts at the moved node's right-hand edge.
    QCOMPARE(QPointF(ab->path().elementAt(0)), ab->mapFromItem(a, a->connectionPoint(0, ab->startOffset(), 0)));

    // A click without a move is no drag.
    QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(a->centerPos()));
    QCOMPARE(undo.steps().size(), 1);
    QCOMPARE(moved.count(), 1);
}

void TestGraphPane::aClickMovesNothingAsTheViewChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("duringPress");
    // Three changes at two moments make six rows. The moment is part of the name, so that rows
    // with the same change can be told apart.
    for (const bool during : {false, true}) {
        const char *when = during ? "during the press" : "after the press";
        QTest::addRow("narrower, zoomed to fit, %s", when) << "narrower" << during;
        QTest::addRow("zoomed in, %s", when) << "zoomed" << during;
        QTest::addRow("scrolled, %s", when) << "scrolled" << during;
    }
}

// The item pane comes as a press chooses an item: the view gives it room, zooms to
// fit or scrolls while the pointer stays still on the screen, as the press is
// handled or just after. A click moves nothing and makes no step, also after an
// earlier click elsewhere and with a slip of the hand; a drag, also after such a change, moves the items by the
// pointer's move as the view shows it now, in one step.
void TestGraphPane::aClickMovesNothingAsTheViewChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, duringPress);
    RecordedUndo undo;
    PaneFixture f;
    // Without snapping a dragged node lands exactly where the pointer's move takes it, so its end
    // position can be computed.
    f.scene.setSnapToGrid(false);
    PaintNode *a = f.add(0, 0);
    PaintNode *b = f.add(240, 0);
    PaintNode *c = f.add(480, 0);
    f.link(a, b);
    f.link(b, c);
    f.scene.updateSceneRect();
    // Scrolling needs a diagram wider than the view: at 2.0 its 660 units take 1320 pixels. The
    // other rows start with auto zoom on, so that a narrower pane fits the diagram anew.
    if (change == QLatin1String("scrolled"))
        f.setScale(2.0);
    else
        f.pane.setAutoZoom(true);
    // Holds f and change by reference, so it must not run after this function returns; the
    // connection that uses it is cut below.
    const auto shiftView = [&f, &change, b] {
        if (change == QLatin1String("narrower"))
            f.pane.resize(f.pane.width() / 2, f.pane.height());
        else if (change == QLatin1String("zoomed"))
            f.pane.onZoomIn();
        else
            f.pane.centerOn(b->mapToScene(150, 80));
    };
    const QPointF was[] = {a->pos(), b->pos(), c->pos()};
    QSignalSpy moved(&f.scene, &GraphScene::nodePosChanged);

    // Clicks on another item and on the background first.
    QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(a->mapToScene(20, 70)));
    QVERIFY(a->isSelected());
    // (90, 120) lies 30 units under the box, on the background. The click empties the selection,
    // so the next press on the node changes it and selectionChanged fires.
    QTest::mouseClick(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(b->mapToScene(90, 120)));
    QVERIFY(f.scene.selectedItems().isEmpty());
    // Pressed off the view's centre, so that a zoom about the centre moves the
    // diagram under the pointer too.
    const QPoint screen = f.pane.viewport()->mapToGlobal(f.viewPoint(b->mapToScene(30, 20)));
    // Kept to show further down that the view did move under the pointer; otherwise the test could
    // pass with no change of view at all.
    const QPointF underPointer = f.pane.mapToScene(f.pane.viewport()->mapFromGlobal(screen));
    // The pointer rests at a global position, which is mapped to the viewport anew at each use, as
    // the view may have changed in between.
    const auto viewPoint = [&f, screen] { return f.pane.viewport()->mapFromGlobal(screen); };
    // A direct connection runs shiftView inside the handling of the press, as the selection
    // changes. A queued one posts it, to run once the press has been handled.
    const QMetaObject::Connection paneComes =
        connect(&f.scene, &QGraphicsScene::selectionChanged, &f.pane, shiftView,
                duringPress ? Qt::DirectConnection : Qt::QueuedConnection);
    QTest::mousePress(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint());
    // Disconnecting does not withdraw a queued call that is already posted: sendPostedEvents()
    // still delivers it. Later changes of the selection leave the view alone.
    disconnect(paneComes);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(b->isSelected());
    QVERIFY(f.pane.mapToScene(viewPoint()) != underPointer);
    // A hand's slip of two pixels is still a click.
    f.moveMouse(viewPoint() + QPoint(2, 1), Qt::LeftButton);
    QTest::mouseRelease(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint() + QPoint(2, 1));
    QCOMPARE(a->pos(), was[0]);
    QCOMPARE(b->pos(), was[1]);
    QCOMPARE(c->pos(), was[2]);
    QCOMPARE(undo.steps(), QStringList());
    QCOMPARE(moved.count(), 0);
    QVERIFY(b->isSelected() && !a->isSelected() && !c->isSelected());

    // Pressed again where it shows now, the view changes once more before the
    // pointer moves 60 pixels to the right.
    const QPoint from = f.viewPoint(b->mapToScene(30, 20));
    QTest::mousePress(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    shiftView();
    // Read after the change, because the drag is measured by the view as it is now and not as it
    // was at the press.
    const double scale = f.pane.currentScale();
    for (int step = 1; step <= 4; ++step)
        f.moveMouse(from + QPoint(15 * step, 0), Qt::LeftButton);
    QTest::mouseRelease(f.pane.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
    // 60 pixels are 60 / scale scene units. In the scrolled rows the scale stays 2.0, so the node
    // goes 30 units, from x = 240 to 270.
    QCOMPARE(b->pos(), was[1] + QPointF(60 / scale, 0));
    QCOMPARE(a->pos(), was[0]);
    QCOMPARE(undo.steps(), QStringList{"move item(s)"});
    QCOMPARE(undo.finished(), 1);
    QCOMPARE(moved.count(), 1);
}

void TestGraphPane::snapPositions_data()
{
    QTest::addColumn<QList<QPointF>>("centres");
    QTest::addColumn<QList<QPointF>>("snapped");
    // 250 / 239.4 = 1.04 rounds to 1 and 50 / 119.7 = 0.42 rounds to 0.
    QTest::newRow("to the nearest point") << QList<QPointF>{{250, 50}} << QList<QPointF>{{239.4, 0}};
    // A node 0.1 off a grid point already counts as being on it and is not nudged.
    QTest::newRow("close enough stays") << QList<QPointF>{{239.5, 119.7}} << QList<QPointF>{{239.5, 119.7}};
    // Both coordinates are at minus half a step, -119.7 / 239.4 = -59.85 / 119.7 = -0.5, and go up
    // to 0, not away from zero to -1.
    QTest::newRow("halves round up") << QList<QPointF>{{-119.7, -59.85}} << QList<QPointF>{{0, 0}};
    // Nodes bound for one point would hide each other, so they are set apart diagonally by 11.97,
    // a tenth of the 119.7 step. The last in the list keeps the point itself.
    QTest::newRow("the first of two on one point moves on")
        << QList<QPointF>{{0, 0}, {5, 5}} << QList<QPointF>{{11.97, 11.97}, {0, 0}};
    // The first is shifted once, the second twice, 2 x 11.97 = 23.94, and the third stays on the
    // point.
    QTest::newRow("three on one point")
        << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}} << QList<QPointF>{{11.97, 11.97}, {23.94, 23.94}, {0, 0}};
}

void TestGraphPane::snapPositions()
{
    QFETCH(QList<QPointF>, centres);
    QFETCH(QList<QPointF>, snapped);
    // No pane is needed: snapping is the scene's own work and is called directly.
    GraphScene scene;
    QList<Node *> nodes;
    for (const QPointF &centre : centres) {
        auto *node = new PaintNode;
        scene.addItem(node);
        node->setCenterPos(centre);
        nodes.append(node);
    }
    scene.snapNodesToGrid(nodes);
    for (int i = 0; i < nodes.size(); ++i) {
        // The tolerance is absolute, since some expected coordinates are 0 and a relative
        // comparison would have nothing to measure by.
        const QPointF d = nodes.at(i)->centerPos() - snapped.at(i);
        QVERIFY2(qAbs(d.x()) < 1e-9 && qAbs(d.y()) < 1e-9,
                 qPrintable(QStringLiteral("node %1 at %2, %3").arg(i).arg(nodes.at(i)->centerPos().x())
                                .arg(nodes.at(i)->centerPos().y())));
    }
}

void TestGraphPane::steppingThroughNodes()
{
    PaneFixture f;
    PaintNode *top = f.add(0, 0);
    PaintNode *bottom = f.add(0, 200);
    PaintNode *upper = f.add(300, -50, TransformNodeType);
    PaintNode *lower = f.add(300, 150, TransformNodeType);
    // The lower node is linked first, so that landing on the upper one below shows the choice to
    // go by position and not by the order of linking.
    f.link(top, lower);
    f.link(top, upper);
    f.scene.updateSceneRect();

    f.pane.selectNextNode(); // nothing selected: nothing happens
    QVERIFY(f.scene.selectedItems().isEmpty());
    top->setSelected(true);
    f.pane.selectNextNode(); // roots, top to bottom
    // nodes(true) lists the selected nodes; a single entry shows that the step also deselected the
    // node it came from.
    QCOMPARE(f.scene.nodes(true), QList<Node *>{bottom});
    f.pane.selectNextNode();
    // At the last root the step changes nothing; it does not wrap round to the top.
    QCOMPARE(f.scene.nodes(true), QList<Node *>{bottom});
    f.pane.selectPreviousNode();
    QCOMPARE(f.scene.nodes(true), QList<Node *>{top});
    f.pane.selectDownstreamNode(); // the upper one of those it feeds
    QCOMPARE(f.scene.nodes(true), QList<Node *>{upper});
    f.pane.selectNextNode(); // siblings, top to bottom
    QCOMPARE(f.scene.nodes(true), QList<Node *>{lower});
    f.pane.selectUpstreamNode();
    QCOMPARE(f.scene.nodes(true), QList<Node *>{top});
}

void TestGraphPane::copyAsksBeforeAMillionValues_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("asked");
    // 999 x 1000 = 999,000 values stay below the limit and 1000 x 1000 = 1,000,000 reach it, so
    // the limit itself already asks.
    QTest::newRow("999 x 1000 copies at once") << 999 << 1000 << false;
    QTest::newRow("1000 x 1000 asks") << 1000 << 1000 << true;
}

void TestGraphPane::copyAsksBeforeAMillionValues()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, asked);
    ScriptedDialogs dialogs;
    PaneFixture f;
    PaintNode *node = f.add(0, 0);
    // Columns come first here, the reverse of the order in the data table and in the question's
    // text.
    node->setTable(columns, rows);
    // A known first cell lets the clipboard be recognised by its start instead of by comparing the
    // whole table.
    node->dataset()->setCell(RowIndex(0), ColumnIndex(0), QStringLiteral("first"));
    node->setState(Node::UpToDate);
    QClipboard *clipboard = QGuiApplication::clipboard();

    f.pane.onCopyDataSelected(); // nothing selected
    clipboard->setText(QStringLiteral("before"));
    node->setSelected(true);
    // Laid ready before the call, since the question comes up inside onCopyDataSelected(). In the
    // row that does not ask it stays unused.
    dialogs.answer(QMessageBox::Cancel);
    f.pane.onCopyDataSelected();
    if (asked) {
        // The list holds one text, which also shows that the call with nothing selected did not
        // ask.
        QCOMPARE(dialogs.texts(), QStringList(QStringLiteral(
                                      "Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                                  .arg(rows)
                                                  .arg(columns)));
        QCOMPARE(dialogs.messages().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel leaves the clipboard as it was; the same call answered with Ok then copies.
        QCOMPARE(clipboard->text(), QString("before"));
        dialogs.answer(QMessageBox::Ok);
        f.pane.onCopyDataSelected();
    } else {
        QVERIFY(dialogs.texts().isEmpty());
    }
    QVERIFY(clipboard->text().startsWith(QStringLiteral("first,")));
}

void TestGraphPane::dropsBecomeRequests()
{
    PaneFixture f;
    f.add(0, 0);
    f.scene.updateSceneRect();
    f.pane.onZoomToFit();
    QSignalSpy files(&f.pane, &GraphPane::filesDropped);
    QSignalSpy texts(&f.pane, &GraphPane::textDropped);
    const QPoint at(100, 120);
    // Plays the platform's part in a drag: the drop is sent if the enter was accepted, and the
    // result tells whether both were taken. The events just point to the data, which stays with
    // the caller.
    const auto drop = [&](QMimeData *data) {
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.pane.viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.pane.viewport(), &dropped);
        return dropped.isAccepted();
    };

    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile("/data/a.csv"), QUrl::fromLocalFile("/data/b.xlsx")});
    QVERIFY(drop(&urls));
    QCOMPARE(files.count(), 1);
    QCOMPARE(files.at(0).at(0).value<QList<QUrl>>(), urls.urls());
    // The pane reports the place in scene coordinates, so a receiver can put a node there without
    // knowing the view.
    QCOMPARE(files.at(0).at(1).toPointF(), f.pane.mapToScene(at));

    QMimeData text;
    text.setText("a,b\n1,2\n");
    QVERIFY(drop(&text));
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), QString("a,b\n1,2\n"));

    QMimeData picture;
    picture.setData("image/png", QByteArray("\x89PNG"));
    // Data with neither URLs nor text is refused. The total of two below is one request for the
    // files and one for the text.
    QVERIFY(!drop(&picture));
    QCOMPARE(files.count() + texts.count(), 2);
}

void TestGraphPane::emptyDiagramShowsTheHint()
{
    QCOMPARE(GraphPane::emptyHint(),
             QString("ADD YOUR DATA\ndrag files here; or\nclick [From File] or [From Clipboard] buttons"));
    PaneFixture f;
    f.scene.setBackgroundBrush(Qt::white);
    // Looks at every second pixel of every second row, a quarter of the picture, and counts those
    // that are not white. The background is made white first, so whatever is painted on it counts.
    const auto inkedPixels = [&] {
        const QImage image = f.pane.viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                count += image.pixelColor(x, y) != QColor(Qt::white);
        return count;
    };
    QVERIFY(inkedPixels() > 100);

    // A note far from the visible part: no hint, and without the grid nothing else.
    auto *note = new NoteNode;
    note->setPos(50000, 50000);
    f.scene.addItem(note);
    // Set by hand, the rectangle takes in both the origin and the note, so the view can be centred
    // on the origin with the note out of sight.
    f.scene.setSceneRect(-1000, -1000, 60000, 60000);
    f.setScale(1.0);
    f.pane.centerOn(0, 0);
    f.scene.setSnapToGrid(false);
    QCOMPARE(inkedPixels(), 0);
    // With snapping on, the grid's dots show.
    f.scene.setSnapToGrid(true);
    QVERIFY(inkedPixels() > 0);
}

void TestGraphPane::lensMagnifiesUnderTheMouse()
{
    PaneFixture f;
    f.scene.setBackgroundBrush(Qt::white);
    PaintNode *node = f.add(0, 0);
    // The far nodes make the scene larger than the view even at 0.5, so centerOn() can bring the
    // middle node to the centre.
    f.add(-2000, -2000);
    f.add(2000, 2000);
    f.scene.updateSceneRect();
    f.setScale(0.5);
    f.pane.centerOn(node->centerPos());
    // This is 60 units right of the node's centre, 30 pixels at 0.5. The lens then spans about 105
    // to 555 across and 88 to 312 down, wholly inside a view of about 600 x 400.
    const QPoint mouse = f.viewPoint(node->mapToScene(150, 45));
    f.moveMouse(mouse);
    // Grabbed after the mouse move, so hover drawing is in both pictures and the lens alone makes
    // the difference.
    const QImage plain = f.pane.viewport()->grab().toImage();

    f.pane.onMagnifyUnderCursor(true);
    QVERIFY(f.pane.isMagnifierOn());
    const QImage lens = f.pane.viewport()->grab().toImage();
    // The lens's outline: 450 x 225 centred on the mouse.
    QCOMPARE(lens.pixelColor(mouse.x(), mouse.y() - 112), QColor(Qt::gray));
    QCOMPARE(lens.pixelColor(mouse.x() - 225, mouse.y()), QColor(Qt::gray));
    // Inside the lens the picture changed; outside it did not.
    const QRect target(mouse.x() - 225, mouse.y() - 112, 450, 225);
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool differs = plain.pixelColor(x, y) != lens.pixelColor(x, y);
            if (!target.adjusted(-2, -2, 2, 2).contains(x, y))
                QVERIFY(!differs);
            changed += differs;
        }
    }
    // The lens covers 450 x 225 = 101,250 pixels. 5,000 is far more than its outline of some
    // 1,350, so the content must have changed too.
    QVERIFY(changed > 5000);

    f.pane.onMagnifyUnderCursor(false);
    QCOMPARE(f.pane.viewport()->grab().toImage(), plain);
}

// The item pane edits a note while it stays selected: the canvas shows the new text
// and arrow, not the shadowed drawing of before.
void TestGraphPane::noteIsDrawnAgainAfterAnEdit()
{
    PaneFixture f;
    // The painted canvas is what this test looks at, so it ends here if the window was not
    // exposed.
    QVERIFY(f.exposed);
    auto *note = new NoteNode;
    f.scene.addItem(note);
    note->setCenterPos(QPointF(0, 0));
    note->setSelected(true);
    f.pane.setAutoZoom(false);
    f.pane.centerOn(0, 0);
    // Pending events run first, so that updates caused by an edit reach the view before it is
    // grabbed.
    const auto drawing = [&f] {
        QCoreApplication::processEvents();
        f.pane.viewport()->update();
        return f.pane.viewport()->grab().toImage();
    };
    QImage shown = drawing();

    note->setComment(QStringLiteral("Remember the totals"));
    QImage now = drawing();
    QVERIFY(now != shown);
    // The picture with the new text becomes the reference, so the last comparison shows the effect
    // of the arrow alone.
    shown = now;
    note->setArrow(ArrowLeft);
    QVERIFY(drawing() != shown);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestGraphPane)
#include "tst_graphpane.moc"
