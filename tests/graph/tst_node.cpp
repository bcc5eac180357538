/*
 * Checks the graph logic of a node: ids, connection lists, how a status spreads downstream, how
 * the graph is walked, and what deletion and data release leave behind. Many tests build a Diagram
 * from edge text such as "A>B B>C", set statuses, call a method on one node and compare names or
 * statuses as text; others use a bare FakeNode. A test with a _data partner runs once per row that
 * partner adds. In the tables status 0 is stale, 1 processing, 2 up to date and 3 error. The id
 * counter is static and so shared between tests.
 */
#include "graphfixture.h"

#include "tests/settings/testsettings.h"

#include <QtTest>

namespace {

// A scene offering the slots a node connects to, recording what reaches them.
class RecordingScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // One entry per slot call in order of arrival, so a comparison checks the order of the signals
    // as well as their content.
    QStringList calls;

public slots:
    // connectToScene() also accepts a scene that lacks these slots, so a slot renamed here would
    // still compile and show up only as an entry missing from calls.
    void onPosChanged(Node *node) { calls.append("pos " + node->objectName()); }
    void onProcessingStart(Node *node) { calls.append("start " + node->objectName()); }
    void onProcessed(Node *node, double fraction)
    {
        calls.append(QStringLiteral("processed %1 %2").arg(node->objectName()).arg(fraction));
    }
    void onProcessingEnd(Node *node) { calls.append("end " + node->objectName()); }
};

} // namespace

// Holds no members, so nothing but static state such as the id counter carries over from one test
// to the next. Each test builds its own nodes.
class TestNodeBase : public QObject
{
    Q_OBJECT

private slots:
    void idsComeFromTheCounter();
    void connectionLists();
    void statusPropagation_data();
    void statusPropagation();
    void diamondNavigation();
    void chainOfDiamondsIsLinear();
    void siblings();
    void depth();
    void deletingANodeWithItsConnections();
    void deletingConnectionsOnly();
    void releaseUpstreamData();
    void statusIcon_data();
    void statusIcon();
    void statusText();
    void previewReadsAsUpToDate();
    void readinessNeedsEveryInputUpToDate();
    void connectToScene();
    void snapshotList();
    void geometry();
};

void TestNodeBase::idsComeFromTheCounter()
{
    Node::nodeIdCounter = 8; // as after reading a document with ids 0 to 7
    FakeNode first;
    FakeNode second;
    // Each constructor takes the counter's current value and moves it on by one: 8 and 9 are
    // handed out and 10 is left for the next node.
    QCOMPARE(first.id(), 8);
    QCOMPARE(second.id(), 9);
    QCOMPARE(Node::nodeIdCounter, 10);

    // An explicit id is stored without moving the counter. The -1 that follows asks for a fresh
    // id, which is therefore 10 and not 43.
    first.setId(42);
    QCOMPARE(first.id(), 42);
    first.setId(-1);
    QCOMPARE(first.id(), 10);
}

void TestNodeBase::connectionLists()
{
    FakeNode a;
    FakeNode b;
    // Constructing the connection is enough to enter it in both nodes' lists, as outgoing for a
    // and incoming for b.
    Connection c(&a, &b);
    QCOMPARE(a.connections(Node::Outgoing), QList<Connection *>{&c});
    QVERIFY(a.connections(Node::Incoming).isEmpty());
    QCOMPARE(b.connections(Node::Incoming), QList<Connection *>{&c});
    // A direction outside the known values yields an empty list rather than all connections.
    QVERIFY(a.connections(3).isEmpty());
    QVERIFY(a.connections(-1).isEmpty());

    // Null is ignored both ways: the list still holds just c, with no null entry added.
    a.removeConnection(nullptr);
    a.addConnection(nullptr);
    QCOMPARE(a.connections(Node::AllConnections).size(), 1);

    // Adding does not look for duplicates, so c is now listed twice, while a single removal takes
    // out both entries. Code that walks the list must expect repeats.
    a.addConnection(&c);
    QCOMPARE(a.connections(Node::AllConnections).size(), 2);
    a.removeConnection(&c);
    QVERIFY(a.connections(Node::AllConnections).isEmpty());
    b.removeConnection(&c);
}

void TestNodeBase::statusPropagation_data()
{
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("propagate");
    QTest::addColumn<QString>("expected");

    // Every node starts up to date.
    QTest::newRow("chain, from the middle") << "A>B B>C C>D" << "B" << 0 << true << "A2 B0 C0 D0";
    // Without propagation only the start node changes, even though C and D depend on it.
    QTest::newRow("chain, not propagated") << "A>B B>C C>D" << "B" << 0 << false << "A2 B0 C2 D2";
    QTest::newRow("fork") << "A>B A>C C>D" << "C" << 0 << true << "A2 B2 C0 D0";
    // The status is passed on as it is, not turned into stale: an error at A becomes 3 in every
    // node below it.
    QTest::newRow("fork from the root") << "A>B A>C C>D" << "A" << 3 << true << "A3 B3 C3 D3";
    // Only nodes downstream of B change. C shares the input A and the output D with B but does not
    // depend on it, so it keeps 2, while D and E behind it fall to 0.
    QTest::newRow("diamond") << "A>B A>C B>D C>D D>E" << "B" << 0 << true << "A2 B0 C2 D0 E0";
}

void TestNodeBase::statusPropagation()
{
    QFETCH(QString, edges);
    QFETCH(QString, start);
    QFETCH(int, status);
    QFETCH(bool, propagate);
    QFETCH(QString, expected);

    Diagram d(edges);
    // Must come before the setStatus() under test, as it gives each node the 2 that the untouched
    // nodes are expected to keep.
    d.setAll(Node::UpToDate);
    d.node(start)->setStatus(status, propagate);
    QCOMPARE(d.statuses(), expected);
}

// Covers the walks in a graph where two paths join, so that each node must be reported once
// although it can be reached twice. The order of the results is part of what is compared.
void TestNodeBase::diamondNavigation()
{
    // B is connected to D before C.
    Diagram d("A>B A>C B>D C>D");
    Node *a = d.node("A");
    Node *dd = d.node("D");
    QCOMPARE(Diagram::names(dd->upstreamNodes()), QString("B,C"));
    // The flag decides whether the start node itself is included. Sources come first in these
    // lists, so A precedes B and C even though the walk begins at D.
    QCOMPARE(Diagram::names(dd->allUpstreamNodes(false)), QString("A,B,C"));
    QCOMPARE(Diagram::names(dd->allUpstreamNodes(true)), QString("A,B,C,D"));
    QCOMPARE(Diagram::names(a->allDownstreamNodes(true)), QString("A,B,C,D"));
    QCOMPARE(Diagram::names(a->allDownstreamNodes(false)), QString("B,C,D"));
    // The typed walk uses another order: depth first along the connections, without the start
    // node. From D it visits B, then B's input A, then C, whose input A is already listed.
    QCOMPARE(Diagram::names(dd->allUpstreamNodesOfType(TransformNodeType)), QString("B,A,C"));
    QVERIFY(dd->allUpstreamNodesOfType(InputNodeType).isEmpty());
    QCOMPARE(Diagram::names(a->allDownstreamNodesOfType(TransformNodeType)), QString("B,D,C"));
    QCOMPARE(dd->upstreamNodeSet().size(), 3);

    QVERIFY(a->isUpstreamOf(dd));
    QVERIFY(!dd->isUpstreamOf(a));
    QVERIFY(!d.node("B")->isUpstreamOf(d.node("C")));
    QVERIFY(!a->isUpstreamOf(nullptr));
    QVERIFY(d.node("B")->hasInputFrom(a));
    // A feeds D only through B and C, so it is upstream of D but not an input of it.
    QVERIFY(!dd->hasInputFrom(a));
}

void TestNodeBase::chainOfDiamondsIsLinear()
{
    // Forty diamonds in a row: walking every path would take 2^40 steps.
    Diagram d;
    for (int i = 0; i < 40; ++i)
        d.links(QStringLiteral("N%1>L%1 N%1>R%1 L%1>N%2 R%1>N%2").arg(i).arg(i + 1));
    Node *first = d.node("N0");
    Node *last = d.node("N40");
    QCOMPARE(last->allUpstreamNodes(false).size(), 120);
    QCOMPARE(first->allDownstreamNodes(true).size(), 121);
    QCOMPARE(last->allUpstreamNodesOfType(TransformNodeType).size(), 120);
    QCOMPARE(first->allDownstreamNodesOfType(TransformNodeType).size(), 120);
    // The root comes first here as well, however long the chain is.
    QCOMPARE(last->allUpstreamNodes(false).first(), first);
}

void TestNodeBase::siblings()
{
    Diagram d("A>B A>C B>D C>D A>E");
    // The vertical positions deliberately differ from the order of the connections, which is B, C,
    // E, so the two kinds of sibling order below can be told apart.
    d.node("B")->setPos(0, 200);
    d.node("C")->setPos(0, 0);
    d.node("E")->setPos(0, 100);

    // Siblings share an input. D's inputs B and C feed nothing else, so it has none.
    QVERIFY(d.node("D")->siblingNodes(false).isEmpty());
    // The list follows the order of A's connections, not the positions: C, E and, with the node
    // itself, B, C, E.
    QCOMPARE(Diagram::names(d.node("B")->siblingNodes(false)), QString("C,E"));
    QCOMPARE(Diagram::names(d.node("B")->siblingNodes(true)), QString("B,C,E"));
    // A root has no input to share, so the list stays empty even when the node itself is asked
    // for.
    QVERIFY(d.node("A")->siblingNodes(true).isEmpty());

    // Top to bottom: C, E, B.
    QCOMPARE(d.node("E")->previousSibling(), d.node("C"));
    QCOMPARE(d.node("E")->nextSibling(), d.node("B"));
    QCOMPARE(d.node("C")->previousSibling(), nullptr);
    QCOMPARE(d.node("B")->nextSibling(), nullptr);
    QCOMPARE(d.node("A")->nextSibling(), nullptr);
}

void TestNodeBase::depth()
{
    Diagram d("A>B B>C C>E D>E");
    QCOMPARE(d.node("A")->depth(), 0);
    QCOMPARE(d.node("C")->depth(), 2);
    // E has two inputs: C at depth 2 and the root D at depth 0. The expected 3 is C's depth plus
    // one; counting through D would give 1.
    QCOMPARE(d.node("E")->depth(), 3);
}

void TestNodeBase::deletingANodeWithItsConnections()
{
    Diagram d("A>B B>C B>D");
    d.setAll(Node::UpToDate);
    Node *b = d.node("B");
    // The same connection listed twice must still be deleted once.
    b->addConnection(b->connections(Node::Outgoing).first());
    QPointer<Node> gone(b);

    b->deleteWithConnections();
    // The guarded pointer is already null when the call returns, so the node is deleted at once
    // and b must not be used from here on.
    QVERIFY(gone.isNull());
    QVERIFY(d.node("A")->connections(Node::AllConnections).isEmpty());
    QVERIFY(d.node("C")->connections(Node::AllConnections).isEmpty());
    QVERIFY(d.node("D")->connections(Node::AllConnections).isEmpty());
    QCOMPARE(d.node("A")->status(), int(Node::UpToDate));
    // The nodes that lost an input become stale, while A, which only lost an output, keeps its
    // status.
    QCOMPARE(d.node("C")->status(), int(Node::Stale));
    QCOMPARE(d.node("D")->status(), int(Node::Stale));
    QCOMPARE(d.scene.items().size(), 3); // no connection left behind
}

void TestNodeBase::deletingConnectionsOnly()
{
    Diagram d("A>B B>C");
    d.setAll(Node::UpToDate);
    Node *b = d.node("B");
    b->deleteConnections(Node::Incoming);
    QVERIFY(d.node("A")->connections(Node::AllConnections).isEmpty());
    QCOMPARE(b->connections(Node::AllConnections).size(), 1);
    QCOMPARE(b->status(), int(Node::UpToDate)); // no status change

    // An unknown direction deletes nothing, so the outgoing connection to C is still there for the
    // next call.
    b->deleteConnections(7);
    QCOMPARE(b->connections(Node::AllConnections).size(), 1);
    b->deleteConnections(Node::AllConnections);
    QVERIFY(d.node("C")->connections(Node::AllConnections).isEmpty());
    // The three items are the nodes themselves. Both connections have left the scene.
    QCOMPARE(d.scene.items().size(), 3);
}

void TestNodeBase::releaseUpstreamData()
{
    // A feeds B and C; B is done, C still stale. D feeds E only.
    Diagram d("A>B A>C D>E");
    d.fake("A")->setTable(2, 3);
    d.fake("D")->setTable(2, 3);
    d.setAll(Node::UpToDate);
    d.node("C")->setStatus(Node::Stale, false);

    d.node("B")->releaseUpstreamData();
    d.node("E")->releaseUpstreamData();
    // A must keep its three rows because C has yet to read them. D's only reader E is up to date,
    // so D's table is released and no columns remain.
    QCOMPARE(d.node("A")->dataset()->rowCount(), 3);
    QCOMPARE(d.node("D")->columnCount(), 0);

    // A failed reader counts as finished, so C no longer holds A's data back and the release now
    // goes through.
    d.node("C")->setStatus(Node::Error, false);
    d.node("C")->releaseUpstreamData();
    QCOMPARE(d.node("A")->columnCount(), 0);
}

void TestNodeBase::statusIcon_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("showWarnings");
    QTest::addColumn<int>("icon");

    // Stale and error come before warnings: both rows carry a warning and still expect their own
    // icon. Warnings and the row count matter only once the node is up to date.
    QTest::newRow("stale") << 0 << 5 << true << true << int(StatusIconNeedsUpdate);
    QTest::newRow("processing") << 1 << 5 << false << true << int(StatusIconProcessing);
    QTest::newRow("error") << 3 << 5 << true << true << int(StatusIconError);
    QTest::newRow("up to date") << 2 << 5 << false << true << int(StatusIconUpToDate);
    QTest::newRow("warnings shown") << 2 << 5 << true << true << int(StatusIconWarnings);
    QTest::newRow("warnings hidden") << 2 << 5 << true << false << int(StatusIconUpToDate);
    QTest::newRow("no rows") << 2 << 0 << false << true << int(StatusIconEmpty);
}

void TestNodeBase::statusIcon()
{
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(bool, warning);
    QFETCH(bool, showWarnings);
    QFETCH(int, icon);

    TestSettings store;
    store.store()->setShowWarnings(showWarnings);
    FakeNode node;
    node.setTable(2, rows);
    if (warning)
        node.addWarning("careful");
    node.setStatus(status, false);
    QCOMPARE(node.statusIconType(), icon);
}

void TestNodeBase::statusText()
{
    // An up-to-date node without a table says "No data" and hides its summary, but an error always
    // shows the summary. One column with zero rows already counts as a table, so the summary
    // appears again at the end.
    FakeNode node;
    node.setSummary("3 rows removed");
    node.setStatus(Node::UpToDate, false);
    QCOMPARE(node.statusText(), QString("No data"));
    node.setStatus(Node::Error, false);
    QCOMPARE(node.statusText(), QString("3 rows removed"));
    node.setTable(1, 0);
    node.setStatus(Node::UpToDate, false);
    QCOMPARE(node.statusText(), QString("3 rows removed"));
}

void TestNodeBase::previewReadsAsUpToDate()
{
    FakeNode node;
    node.setPreview(true);
    QCOMPARE(node.status(), int(Node::UpToDate));
    QCOMPARE(node.statusIconType(), int(StatusIconUpToDate));
    // Only the status() getter is overridden by the preview flag. The stored status stays stale,
    // and the variant list exposes it at index 4.
    QCOMPARE(node.toVariantList().at(4).toInt(), int(Node::Stale)); // the field itself
}

void TestNodeBase::readinessNeedsEveryInputUpToDate()
{
    Diagram d("A>C B>C");
    d.setAll(Node::UpToDate);
    Node *c = d.node("C");
    QVERIFY(c->inputsUpToDate());
    QVERIFY(c->inputsProcessed());

    // The first input is ready, the second is not: not ready.
    d.node("B")->setStatus(Node::Error, false);
    // The two checks differ on errors: a failed input counts as processed but not as up to date. A
    // stale input fails both.
    QVERIFY(!c->inputsUpToDate());
    QVERIFY(c->inputsProcessed());
    d.node("B")->setStatus(Node::Stale, false);
    QVERIFY(!c->inputsUpToDate());
    QVERIFY(!c->inputsProcessed());
    QVERIFY(d.node("A")->inputsUpToDate()); // a root is always ready
}

void TestNodeBase::connectToScene()
{
    RecordingScene scene;
    auto *node = new FakeNode;
    node->setObjectName("N");
    // The scene takes ownership of the node, which is why it is created with new and not deleted
    // here.
    scene.addItem(node);
    node->connectToScene(&scene);

    emit node->nodePosChanged(node);
    emit node->processingStart(node);
    // The progress report goes through a method call instead of an emit, and the scene still
    // receives the node together with the fraction.
    node->onProcessed(0.5);
    emit node->processingEnd(node);
    QCOMPARE(scene.calls, QStringList({"pos N", "start N", "processed N 0.5", "end N"}));

    // A scene without those slots is simply not connected.
    QGraphicsScene plain;
    node->connectToScene(&plain);
    node->connectToScene(nullptr);
}

void TestNodeBase::snapshotList()
{
    Diagram d("A>B");
    Node *a = d.node("A");
    a->setComment("first");
    a->setAlias("  in  ");
    a->setStatus(Node::UpToDate, false);
    QCOMPARE(a->alias(), QString("in"));
    // The alias is stored without its surrounding blanks, and the status is the last entry of the
    // list. The order of the entries is fixed by this comparison.
    QCOMPARE(a->toVariantList(), QVariantList({a->id(), "in", "first", 1, 2}));
}

void TestNodeBase::geometry()
{
    FakeNode node;
    node.setPos(100, 50);
    // The centre lies 90 right of and 45 below the position, so a node measures 180 by 90.
    QCOMPARE(node.centerPos(), QPointF(190, 95));
    node.setCenterPos(QPointF(0, 0));
    QCOMPARE(node.pos(), QPointF(-90, -45));

    // These points are in the node's own coordinates: its position is (-90, -45) by now and does
    // not enter. For side 0, x is 180 + 10 and y is 45 + 5; for side 1, x is 0 - 10 and y is 45 -
    // 5. Kind 2 stays on the left edge and ignores the distance.
    QCOMPARE(node.connectionPoint(0, 5, 10), QPointF(190, 50));
    QCOMPARE(node.connectionPoint(1, -5, 10), QPointF(-10, 40));
    QCOMPARE(node.connectionPoint(2, 0, 10), QPointF(0, 45));

    // The three bands lie 10.08 apart: 27.72, 37.8 and 47.88. An index beyond them, such as 9,
    // gives a taller area of 28.8. The tolerance absorbs floating-point rounding.
    const QRectF upper = node.bandRect(0);
    QVERIFY(qAbs(upper.x() - 160.848) < 1e-9);
    QVERIFY(qAbs(upper.y() - 27.72) < 1e-9);
    QVERIFY(qAbs(upper.width() - 14.4) < 1e-9);
    QVERIFY(qAbs(node.bandRect(1).y() - 37.8) < 1e-9);
    QVERIFY(qAbs(node.bandRect(2).y() - 47.88) < 1e-9);
    QVERIFY(qAbs(node.bandRect(9).height() - 28.8) < 1e-9);
}

QTEST_MAIN(TestNodeBase)
#include "tst_node.moc"
