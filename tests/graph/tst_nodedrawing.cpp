/*
 * Checks how a node looks by rendering small scenes to images and reading single pixels.
 * renderScene() draws a given area, and colorAt() takes the same area to turn a scene point into a
 * pixel, so both calls must be given the same rectangle. The layout test compares rectangles
 * without painting, and the last two tests watch repaint counts in a visible view and the stacking
 * order. Sample points are worked out from the node's 180 by 90 layout, so a change to that layout
 * moves them too.
 */
#include "paintnode.h"

#include "core/colorutils.h"
#include "core/options.h"
#include "graph/connection.h"
#include "graph/nodepainting.h"
#include "graph/scenecolors.h"
#include "graph/timingbar.h"
#include "tests/settings/testsettings.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest>

// A macro rather than a function, so that a failure is reported at the line of the test and
// returns from it. Both arguments are expanded twice and should have no side effects.
#define QCOMPARE_COLOR(actual, expected)                                                                      \
    QVERIFY2(sameColor(actual, expected), qPrintable(QStringLiteral("%1 is not %2").arg(actual.name(), expected.name())))

// How a node is laid out and painted on the canvas.
class TestNodeDrawing : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void fillAndMarkFollowTheStatus();
    void arrowHeadTouchesTheEndNode();
    void progressBarIsClamped_data();
    void progressBarIsClamped();
    void statusIconPixmap_data();
    void statusIconPixmap();
    void timingBarColourFollowsTheShare_data();
    void timingBarColourFollowsTheShare();
    void shadowFallsBelowAndFades();
    void paintingStartsNoFurtherPaint();
    void selectedLastIsDrawnOnTop();

private:
    // Built with the test object and kept until it is destroyed, so all tests here run on the same
    // settings object.
    TestSettings m_settings;
};

void TestNodeDrawing::geometry_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QRectF>("expected");
    // The marker is 16.2 wide and high with its centre at (12.96, 45), half way down the node. The
    // pixel tests below rely on that centre.
    QTest::newRow("marker") << "marker" << QRectF(4.86, 36.9, 16.2, 16.2);
    QTest::newRow("body") << "body" << QRectF(22.2, 6, 135.6, 78);
    // The upper part takes 60 % of the body's height of 78, which is 46.8, and ends at 52.8. The
    // middle band takes the next 20 % and the rest runs down to 84.
    QTest::newRow("upper") << "upper" << QRectF(22.2, 6, 135.6, 46.8);
    QTest::newRow("middle band") << "middle" << QRectF(22.2, 52.8, 135.6, 15.6);
    QTest::newRow("lower") << "lower" << QRectF(22.2, 52.8, 135.6, 31.2);
    // A comment occupies the middle band, so the lower part starts at 68.4 instead of 52.8 and has
    // half the height.
    QTest::newRow("lower below a comment") << "lower comment" << QRectF(22.2, 68.4, 135.6, 15.6);
    // The bar is inset by a tenth of the lower part's width on each side, 13.56, and starts 40 %
    // down with a fifth of its height: 52.8 + 12.48 = 65.28. Below a comment the same shares apply
    // to the smaller part, giving 68.4 + 6.24 = 74.64.
    QTest::newRow("progress bar") << "lower text" << QRectF(35.76, 65.28, 108.48, 6.24);
    QTest::newRow("progress bar below a comment") << "lower text comment" << QRectF(35.76, 74.64, 108.48, 3.12);
}

void TestNodeDrawing::geometry()
{
    QFETCH(QString, part);
    QFETCH(QRectF, expected);
    const PaintNode node;
    const QHash<QString, QRectF> parts{
        {"marker", node.markerRect()},          {"body", node.bodyRect()},
        {"upper", node.upperRect()},            {"middle", node.middleBandRect()},
        {"lower", node.lowerRect(false)},       {"lower comment", node.lowerRect(true)},
        {"lower text", node.lowerTextRect(false)}, {"lower text comment", node.lowerTextRect(true)},
    };
    // A part name missing from the table yields an empty rectangle at the origin, so a misspelt
    // row fails instead of passing unnoticed.
    const QRectF actual = parts.value(part);
    // Each coordinate is compared with an absolute tolerance, because the values are results of
    // floating-point arithmetic.
    for (const auto &pair : {qMakePair(actual.x(), expected.x()), qMakePair(actual.y(), expected.y()),
                              qMakePair(actual.width(), expected.width()),
                              qMakePair(actual.height(), expected.height())})
        QVERIFY2(qAbs(pair.first - pair.second) < 1e-9, qPrintable(QStringLiteral("%1 is not %2").arg(pair.first).arg(pair.second)));
}

void TestNodeDrawing::fillAndMarkFollowTheStatus()
{
    // Four nodes stand in a grid with steps of 200 and 100, so a sample point for one of them is
    // its local point plus that offset. The scene owns the nodes and deletes them.
    QGraphicsScene scene;
    auto *upToDate = new PaintNode;
    upToDate->setTable(2, 3);
    upToDate->setState(Node::UpToDate);
    auto *stale = new PaintNode;
    stale->setTable(2, 3); // an old table does not make it look fresh
    stale->setPos(200, 0);
    auto *failed = new PaintNode;
    failed->setState(Node::Error);
    failed->setPos(0, 100);
    auto *warned = new PaintNode;
    warned->setTable(2, 3);
    warned->setState(Node::UpToDate);
    warned->addWarning("check the dates");
    warned->setPos(200, 100);
    for (Node *node : {upToDate, stale, failed, warned})
        scene.addItem(node);
    const QRectF area(-10, -10, 420, 220);
    const QImage image = renderScene(scene, area);

    // The box above the name, the disc beside its mark, and the mark itself.
    QCOMPARE_COLOR(colorAt(image, area, {30, 8}), PaintNode::activeBox());
    QCOMPARE_COLOR(colorAt(image, area, {230, 8}), PaintNode::inactiveBox());
    // The marker begins at x 4.86, so x 7 at half height is inside the disc but left of the mark.
    QCOMPARE_COLOR(colorAt(image, area, {7, 45}), QColor("#00aa00"));
    QCOMPARE_COLOR(colorAt(image, area, {11.58, 48.8}), QColor(Qt::white)); // the tick's corner
    QCOMPARE_COLOR(colorAt(image, area, {207, 45}), QColor(Qt::lightGray));
    QCOMPARE_COLOR(colorAt(image, area, {7, 145}), QColor("#aa0000"));
    QCOMPARE_COLOR(colorAt(image, area, {12.96, 145}), QColor(Qt::white)); // where the cross's strokes meet
    // A warning changes the disc to orange although the node's status is still up to date.
    QCOMPARE_COLOR(colorAt(image, area, {207, 145}), QColor("#fd9a00"));
}

void TestNodeDrawing::arrowHeadTouchesTheEndNode()
{
    QGraphicsScene scene;
    auto *from = new PaintNode;
    from->setState(Node::UpToDate);
    auto *to = new PaintNode(TransformNodeType);
    to->setPos(300, 0);
    scene.addItem(from);
    scene.addItem(to);
    scene.addItem(new Connection(from, to));
    // Runs after both nodes have been placed and the connection added, as the head is expected at
    // the end node's final position.
    updateConnectionPaths({from, to});
    const QRectF area(-10, -10, 520, 120);
    const QImage image = renderScene(scene, area);
    // Just left of the end node's edge, inside the head whose tip is on it.
    QCOMPARE_COLOR(colorAt(image, area, {296.5, 45}), applicationColor(ColorRoleArrow, true));
    QVERIFY(!sameColor(colorAt(image, area, {296.5, 40}), applicationColor(ColorRoleArrow, true))); // beside it
}

void TestNodeDrawing::progressBarIsClamped_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QColor>("rightEnd");
    QTest::addColumn<QColor>("leftEnd");
    QTest::newRow("beyond the end") << 1.7 << QColor(Qt::green) << QColor(Qt::green);
    // A negative fraction must look like 0, with no green even at the left end, and one above 1
    // like a full bar.
    QTest::newRow("before the start") << -0.2 << QColor(Qt::lightGray) << QColor(Qt::lightGray);
    QTest::newRow("half way") << 0.5 << QColor(Qt::lightGray) << QColor(Qt::green);
}

void TestNodeDrawing::progressBarIsClamped()
{
    QFETCH(double, fraction);
    QFETCH(QColor, rightEnd);
    QFETCH(QColor, leftEnd);
    QGraphicsScene scene;
    auto *node = new PaintNode;
    // The bar is expected while the node is processing, so the state is set along with the
    // fraction.
    node->setState(Node::Processing);
    node->setFraction(fraction);
    scene.addItem(node);
    const QRectF area(-10, -10, 200, 110);
    const QImage image = renderScene(scene, area);
    const QRectF bar = node->lowerTextRect(false);
    // The bar runs from 35.76 to 144.24 and is sampled 2 inside either end. At 0.5 the green stops
    // at 90, between the two points. The node stands at the origin, so its local rectangle can be
    // used as scene coordinates.
    QCOMPARE_COLOR(colorAt(image, area, {bar.right() - 2, bar.center().y()}), rightEnd);
    QCOMPARE_COLOR(colorAt(image, area, {bar.left() + 2, bar.center().y()}), leftEnd);
    QCOMPARE_COLOR(colorAt(image, area, {7, 45}), QColor(Qt::lightGray)); // the hourglass's disc
}

void TestNodeDrawing::statusIconPixmap_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QColor>("disc");
    QTest::addColumn<QPoint>("markPoint");
    // Each row names a pixel that the white mark is sure to cover, since the marks differ in
    // shape: the corner of the tick, the stroke of the exclamation mark, the crossing of the
    // cross.
    QTest::newRow("up to date: tick") << int(StatusIconUpToDate) << QColor("#00aa00") << QPoint(13, 23);
    QTest::newRow("warnings: exclamation mark") << int(StatusIconWarnings) << QColor("#fd9a00") << QPoint(16, 11);
    QTest::newRow("error: cross") << int(StatusIconError) << QColor("#aa0000") << QPoint(16, 16);
    QTest::newRow("empty: struck circle") << int(StatusIconEmpty) << QColor(Qt::gray) << QPoint(16, 16);
}

void TestNodeDrawing::statusIconPixmap()
{
    QFETCH(int, icon);
    QFETCH(QColor, disc);
    QFETCH(QPoint, markPoint);
    // The leading :: is needed, because the test method of the same name would otherwise hide the
    // free function.
    const QImage image = ::statusIconPixmap(icon, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // Opposite corners must be fully transparent, as the disc does not fill the square pixmap.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(31, 31).alpha(), 0);
    QCOMPARE_COLOR(image.pixelColor(4, 16), disc); // inside the disc, outside the mark
    QCOMPARE_COLOR(image.pixelColor(markPoint), QColor(Qt::white));

    // Values beyond the marks (a note's) draw nothing.
    const QImage nothing = ::statusIconPixmap(6, 16).toImage();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(nothing.pixelColor(x, y).alpha(), 0);
}

void TestNodeDrawing::timingBarColourFollowsTheShare_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("hue");
    // On the HSV circle 0 is red and 120 is green, so the colour moves from green towards red as
    // the share grows: 92 at a tenth, 21 at half, 0 for all of it.
    QTest::newRow("half the time") << 0.5 << 21;
    QTest::newRow("a tenth") << 0.1 << 92;
    QTest::newRow("all of it") << 1.0 << 0;
}

void TestNodeDrawing::timingBarColourFollowsTheShare()
{
    QFETCH(double, fraction);
    QFETCH(int, hue);
    QGraphicsScene scene;
    auto *node = new PaintNode;
    scene.addItem(node);
    node->showTimingBar(fraction);
    TimingBar *bar = node->timingBar();
    QVERIFY(bar);
    QCOMPARE(bar->pos(), QPointF(4.5, -19.125));
    // Starts at y -30 because the bar sits above the node, at y -19.125, and would be cut off by
    // the smaller margin used elsewhere.
    const QRectF area(-10, -30, 200, 130);
    const QImage image = renderScene(scene, area);
    const QPointF barStart = bar->scenePos() + QPointF(3, 7.5);
    QCOMPARE_COLOR(colorAt(image, area, barStart), QColor::fromHsv(hue, 255, 255));
    // Past its share the bar shows the background.
    const QPointF barEnd = bar->scenePos() + QPointF(171 * fraction + 3, 7.5);
    if (fraction < 0.9)
        QCOMPARE_COLOR(colorAt(image, area, barEnd), applicationColor(ColorRoleBackground, true));
    node->removeTimingBar();
    QVERIFY(!node->timingBar());
}

void TestNodeDrawing::shadowFallsBelowAndFades()
{
    QGraphicsScene scene;
    auto *node = new PaintNode;
    node->setState(Node::UpToDate);
    scene.addItem(node);
    const QRectF area(-60, -60, 300, 210);
    // Rendered at scale 1, so that a scene unit is one device pixel and the distances below can be
    // read as pixels. colorAt() has to be given the same scale.
    const QImage image = renderScene(scene, area, 1);
    const QColor shadow = applicationColor(ColorRoleShadow, true);
    QVERIFY(shadow.isValid());
    // Just below the box it is dark, 40 device pixels on it is gone; the shadow
    // lies lower right of the box, so above it there is less of it.
    const int below = colorAt(image, area, {90, 94}, 1).value();
    QVERIFY2(below < 235, qPrintable(QString::number(below)));
    QCOMPARE(colorAt(image, area, {90, 145}, 1), QColor(Qt::white));
    QVERIFY(colorAt(image, area, {90, -4}, 1).value() > below);
    // The same picture again when nothing changed.
    QCOMPARE(renderScene(scene, area, 1), image);
}

void TestNodeDrawing::paintingStartsNoFurtherPaint()
{
    QGraphicsScene scene;
    auto *node = new PaintNode;
    node->setTable(3, 1200);
    node->setState(Node::UpToDate);
    node->setComment("from the shop");
    scene.addItem(node);
    // Declared after the scene, so the view is destroyed first and never outlives what it shows.
    QGraphicsView view(&scene);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The paints a change asks for are done once no paint came for a while (a busy
    // machine may take longer to do them); after that, none may follow.
    const auto settledPaints = [node] {
        int before = -1;
        for (int i = 0; i < 50 && node->paints != before; ++i) {
            before = node->paints;
            QTest::qWait(100);
        }
        return node->paints;
    };
    // Waits for the first paint, as a count still at 0 would also look settled.
    QTRY_VERIFY(node->paints > 0);
    const int settled = settledPaints();
    // A further 300 ms of event processing gives a paint that triggers another one time to show up
    // as a higher count.
    QTest::qWait(300);
    QCOMPARE(node->paints, settled);
    // A real change repaints once more, then the canvas is quiet again.
    node->setSelected(true);
    QTRY_VERIFY(node->paints > settled);
    const int afterChange = settledPaints();
    QTest::qWait(300);
    QCOMPARE(node->paints, afterChange);
}

void TestNodeDrawing::selectedLastIsDrawnOnTop()
{
    QGraphicsScene scene;
    auto *a = new PaintNode;
    auto *b = new PaintNode;
    auto *c = new PaintNode;
    for (Node *n : {a, b, c})
        scene.addItem(n);
    // Joins b and c before anything is selected, so selecting b has to raise a connection that
    // already exists.
    auto *connection = new Connection(b, c);
    scene.addItem(connection);
    a->setSelected(true);
    b->setSelected(true);
    // Each newly selected node is placed 0.001 above the previous one. The tolerance is far
    // smaller than that step and only covers rounding.
    QVERIFY(qAbs(b->zValue() - a->zValue() - 0.001) < 1e-12);
    // Its connections come above the others, yet stay under every node.
    auto *other = new Connection(a, c);
    scene.addItem(other);
    QVERIFY(connection->zValue() > other->zValue());
    QVERIFY(connection->zValue() < a->zValue());
    const double z = b->zValue();
    b->setSelected(false);
    // Deselecting does not lower the node again, so the one selected last stays on top.
    QCOMPARE(b->zValue(), z);
}

QTEST_MAIN(TestNodeDrawing)
#include "tst_nodedrawing.moc"
