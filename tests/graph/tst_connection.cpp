/*
 * Checks connections between nodes: how they register at both ends, the curve and arrow head they
 * draw, the highlight on hover, and which new connections are allowed. The geometry tests place
 * the nodes, link them, call updateConnectionPaths and only then read offsets, spans and path
 * points. Their numbers rest on a node box 180 wide and 90 high with its position at the top left,
 * so a connection leaves a node at the origin from (180, 45). The rule tests draw no paths and ask
 * canConnect or canAddOutputConnection about a small graph.
 */
#include "graphfixture.h"

#include "graph/notenode.h"

#include <QGraphicsSceneHoverEvent>
#include <QtTest>

#include <cmath>

namespace {

// The tolerance is absolute, so it also works for values that should be zero, where a relative
// comparison is of no use.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

bool near(const QPointF &a, const QPointF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

// The points of the path's elements (move, curve controls and ends), in order.
QList<QPointF> pathPoints(const QPainterPath &path)
{
    QList<QPointF> points;
    // A cubic curve takes three elements, two controls and its end, so after the move at index 0
    // the first curve ends at index 3 and the second at index 6.
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void registersWithBothNodes();
    void oneConnectionAtTheSameHeight();
    void spreadOnOneSide_data();
    void spreadOnOneSide();
    void incomingOrderedByTheirSources();
    void endLeftOfStartMakesAnS();
    void arrowHeadIsEquilateral();
    void hoverHighlightsBothNodes();
    void rules_data();
    void rules();
    void canAddOutputConnection();
};

void TestConnection::registersWithBothNodes()
{
    Diagram d;
    Node *a = d.node("A");
    Node *b = d.node("B");
    // Raises a alone, so that the two connections compared below differ in their nodes: c joins a
    // and b, lower has just b.
    a->setZValue(3);
    Connection *c = d.link(a, b);
    // Under both nodes, yet above a connection of nodes lower than a.
    QVERIFY(c->zValue() < b->zValue());
    auto *lower = new Connection(nullptr, b);
    QVERIFY(c->zValue() > lower->zValue());
    lower->remove();
    QCOMPARE(c->node(0), a);
    QCOMPARE(c->node(1), b);
    // Index 0 is the start and 1 the end; other indexes give null instead of failing.
    QCOMPARE(c->node(2), nullptr);
    QCOMPARE(c->node(-1), nullptr);
    QCOMPARE(c->startNodeId(), a->id());
    QCOMPARE(c->endNodeId(), b->id());
    QVERIFY(c->flags() & QGraphicsItem::ItemIsSelectable);

    c->remove();
    QVERIFY(a->connections(Node::AllConnections).isEmpty());
    QVERIFY(b->connections(Node::AllConnections).isEmpty());
    // Just the two nodes are left in the scene.
    QCOMPARE(d.scene.items().size(), 2);

    // A connection missing one end still leaves the other.
    auto *halfMade = new Connection(nullptr, b);
    QCOMPARE(b->connections(Node::Incoming).size(), 1);
    // The connection counts as incoming, yet without a start it has no node to offer as upstream.
    QVERIFY(b->upstreamNodes().isEmpty());
    halfMade->remove();
    QVERIFY(b->connections(Node::AllConnections).isEmpty());
}

void TestConnection::oneConnectionAtTheSameHeight()
{
    Diagram d;
    Node *a = d.node("A");
    Node *b = d.node("B");
    b->setPos(400, 0);
    Connection *c = d.link(a, b);
    updateConnectionPaths({a});

    QCOMPARE(c->startOffset(), 0.0);
    QCOMPARE(c->endOffset(), 0.0);
    QCOMPARE(c->startSpan(), 75.0);
    QCOMPARE(c->endSpan(), 75.0);
    // From A's right edge to the arrow's base, control points 24 from each node.
    const QList<QPointF> points = pathPoints(c->path());
    QVERIFY(near(points.at(0), QPointF(180, 45)));
    QVERIFY(near(points.at(1), QPointF(204, 45)));
    QVERIFY(near(points.at(2), QPointF(376, 45)));
    // The curve stops at the arrow's base, not at the node: a head of side 8 is 4 times the root
    // of 3 high, so the curve ends near x = 393.07 and the head covers the rest up to 400.
    QVERIFY(near(points.at(3), QPointF(400 - 4 * std::sqrt(3.0), 45)));
    // The arrow's tip touches B's left edge at its middle.
    QVERIFY(near(c->arrow().first(), QPointF(400, 45)));
}

void TestConnection::spreadOnOneSide_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("spacing");

    QTest::newRow("one") << 1 << 16.0;
    QTest::newRow("five") << 5 << 16.0;
    // At a spacing of 16, six connections would spread over 80 of the node's 90 units of height;
    // at 13.5 they take 67.5. Five at 16 take 64 and keep the full spacing.
    QTest::newRow("six, squeezed") << 6 << 13.5;
}

void TestConnection::spreadOnOneSide()
{
    QFETCH(int, count);
    QFETCH(double, spacing);

    Diagram d;
    Node *source = d.node("S");
    QList<Connection *> byTarget;
    // Targets to the right, connected bottom first.
    for (int i = count - 1; i >= 0; --i) {
        Node *target = d.node(QString::number(i));
        target->setPos(400, -300 + 150 * i);
        // Prepending puts the list back in top to bottom order although the links are made from
        // the bottom up, so the checks below show that the spread follows the targets' positions
        // and not the order of linking.
        byTarget.prepend(d.link(source, target));
    }
    updateConnectionPaths({source});

    for (int i = 0; i < count; ++i) {
        // Offsets are centred on the middle of the side: with five, the top one gets (0 - 2) * 16
        // = -32 and the third 0; with six, the top one gets -2.5 * 13.5 = -33.75.
        const double offset = (i - (count - 1) / 2.0) * spacing;
        QVERIFY2(near(byTarget.at(i)->startOffset(), offset), qPrintable(QString::number(i)));
        // The spans grow by 50 from the bottom target to the top one: with six, the lowest has 75
        // and the highest 325.
        QCOMPARE(byTarget.at(i)->startSpan(), 75.0 + 50.0 * (count - 1 - i));
        // Each target has one incoming connection.
        QCOMPARE(byTarget.at(i)->endOffset(), 0.0);
    }
}

// The lower source is linked first, yet the higher one gets the upper place. Two connections 16
// apart stand at -8 and 8 around the middle.
void TestConnection::incomingOrderedByTheirSources()
{
    Diagram d;
    Node *target = d.node("T");
    target->setPos(400, 0);
    Node *low = d.node("low");
    low->setPos(0, 200);
    Node *high = d.node("high");
    high->setPos(0, -200);
    Connection *fromLow = d.link(low, target);
    Connection *fromHigh = d.link(high, target);
    updateConnectionPaths({target});

    QCOMPARE(fromHigh->endOffset(), -8.0);
    QCOMPARE(fromLow->endOffset(), 8.0);
}

void TestConnection::endLeftOfStartMakesAnS()
{
    Diagram d;
    Node *a = d.node("A");
    Node *b = d.node("B");
    b->setPos(0, 200); // directly below
    Connection *c = d.link(a, b);
    updateConnectionPaths({a, b});

    const QList<QPointF> points = pathPoints(c->path());
    // Move, two cubic segments (three points each), then the arrow polygon.
    QVERIFY(points.size() >= 7);
    const QPointF base = points.at(6);
    const QPointF middle = (QPointF(180, 45) + base) / 2.0;
    // The two curves meet halfway between the start and the arrow's base. The control point before
    // the meeting point has the same height as it, so the line runs level there and the halves
    // join without a kink.
    QVERIFY(near(points.at(3), middle));
    QVERIFY(near(points.at(2), QPointF(points.at(1).x(), middle.y())));
}

void TestConnection::arrowHeadIsEquilateral()
{
    QPointF base;
    const QPolygonF head = Connection::arrowHead(QLineF(0, 0, 0, 100), M_PI / 3.0, 8.0, &base);
    // The polygon is closed: the tip is both first and last, with the two base corners between
    // them.
    QCOMPARE(head.size(), 4);
    QCOMPARE(head.first(), QPointF(0, 100));
    QCOMPARE(head.last(), QPointF(0, 100));
    QVERIFY(near(QLineF(head.at(1), head.at(2)).length(), 8.0));
    QVERIFY(near(QLineF(head.at(0), head.at(1)).length(), 8.0));
    QVERIFY(near(base, QPointF(0, 100 - 4 * std::sqrt(3.0))));
    // The base point is optional; this call only has to return.
    Connection::arrowHead(QLineF(0, 0, 10, 0), M_PI / 3.0, 8.0, nullptr);
}

// The hover events are handed to the connection through the scene, so no view or mouse is needed.
void TestConnection::hoverHighlightsBothNodes()
{
    Diagram d("A>B");
    Connection *c = d.node("A")->connections(Node::Outgoing).first();
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    d.scene.sendEvent(c, &enter);
    QVERIFY(c->isHovered());
    QVERIFY(d.node("A")->isHighlighted());
    QVERIFY(d.node("B")->isHighlighted());

    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    d.scene.sendEvent(c, &leave);
    QVERIFY(!c->isHovered());
    QVERIFY(!d.node("A")->isHighlighted());
    QVERIFY(!d.node("B")->isHighlighted());
}

// The edges are the graph that exists beforehand; from and to name the connection then asked for.
// An empty to stands for no node at all.
void TestConnection::rules_data()
{
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("new edge") << "A>B" << "B" << "C" << true;
    QTest::newRow("second input") << "A>C" << "B" << "C" << true;
    QTest::newRow("self loop") << "A>B" << "B" << "B" << false;
    QTest::newRow("duplicate") << "A>B" << "A" << "B" << false;
    QTest::newRow("back to parent") << "A>B" << "B" << "A" << false;
    // D reaches A only by way of C and B, so looking at direct neighbours would not reveal this
    // loop.
    QTest::newRow("cycle") << "A>B B>C C>D" << "D" << "A" << false;
    QTest::newRow("into a note") << "A>B" << "A" << "note" << false;
    QTest::newRow("out of a note") << "A>B" << "note" << "A" << false;
    QTest::newRow("into a full input") << "A>one" << "B" << "one" << false;
    QTest::newRow("out of an output") << "A>out" << "out" << "B" << false;
    QTest::newRow("into nothing") << "A>B" << "A" << "" << false;
}

void TestConnection::rules()
{
    QFETCH(QString, edges);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);

    Diagram d;
    // Returns the node so that it can be named in the same expression that adds it. The names must
    // be set before the edges are linked, so that "A>one" means the node with a single input.
    const auto named = [](Node *node, const char *name) {
        node->setObjectName(name);
        return node;
    };
    d.add(named(new NoteNode, "note"));
    d.add(named(new FakeNode(TransformNodeType, 1), "one"));
    d.add(named(new FakeNode(OutputNodeType, 1, 0), "out"));
    d.links(edges);
    QCOMPARE(canConnect(d.node(from), to.isEmpty() ? nullptr : d.node(to)), allowed);
}

void TestConnection::canAddOutputConnection()
{
    Diagram d;
    // Takes no inputs and has room for two outputs, which the two links below use up.
    Node *a = d.add(new FakeNode(InputNodeType, 0, 2));
    Node *b = d.add(new FakeNode(TransformNodeType, 1));
    Node *c = d.add(new FakeNode(TransformNodeType, 1));
    QVERIFY(a->canAddOutputConnection());
    d.link(a, b);
    QVERIFY(a->canAddOutputConnection());
    d.link(a, c);
    QVERIFY(!a->canAddOutputConnection()); // no free output
    QVERIFY(!b->canAddOutputConnection()); // every node with a free input is upstream or full
    d.add(new FakeNode(OutputNodeType, 1, 0));
    // The added output node has a free input and is not upstream of b, so b has a possible target
    // again.
    QVERIFY(b->canAddOutputConnection());
    FakeNode alone;
    QVERIFY(!alone.canAddOutputConnection()); // not in a scene
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
