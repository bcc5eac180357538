#include "graphfixture.h"

#include "graph/nodeordering.h"

#include <QtTest>

#include <functional>

namespace {

using Sorter = std::function<void(QList<Node *> &)>;

// Nodes named 0, 1, 2 ... placed at the given points, in that list order.
QList<Node *> placed(Diagram &d, const QList<QPointF> &points)
{
    QList<Node *> nodes;
    for (int i = 0; i < points.size(); ++i) {
        Node *n = d.add(new FakeNode);
        n->setObjectName(QString::number(i));
        n->setPos(points.at(i));
        nodes.append(n);
    }
    return nodes;
}

} // namespace

Q_DECLARE_METATYPE(Sorter)

class TestNodeOrdering : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
    void nearlyAlignedChain();
    void sameSpotByIdWhateverTheListOrder();
};

void TestNodeOrdering::orders_data()
{
    QTest::addColumn<Sorter>("sort");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QString>("expected");

    const Sorter xy = sortNodesByXThenY;
    const Sorter y = sortNodesByY;
    const Sorter yx = sortNodesByYThenX;
    QTest::newRow("x then y, aligned column")
        << xy << QList<QPointF>{{100, 50}, {100.5, 10}, {300, 0}} << "1,0,2";
    QTest::newRow("x then y, just apart") << xy << QList<QPointF>{{101, 50}, {100, 60}, {100.5, 10}} << "2,1,0";
    QTest::newRow("x then y, left first") << xy << QList<QPointF>{{300, 0}, {0, 500}} << "1,0";
    QTest::newRow("y then x, aligned row") << yx << QList<QPointF>{{10, 100}, {200, 100.4}, {0, 300}} << "0,1,2";
    QTest::newRow("y then x, row by x") << yx << QList<QPointF>{{200, 100.4}, {10, 100}, {0, 300}} << "1,0,2";
    QTest::newRow("y then x, just apart") << yx << QList<QPointF>{{0, 101}, {50, 100}} << "1,0";
    QTest::newRow("y only") << y << QList<QPointF>{{0, 30}, {500, 10}, {-5, 20}} << "1,2,0";
    QTest::newRow("y only, x ignored") << y << QList<QPointF>{{900, 10.5}, {0, 10}} << "1,0";
    QTest::newRow("y only, one height left to right") << y << QList<QPointF>{{9, 10}, {0, 10}, {5, 10}} << "1,2,0";
    QTest::newRow("empty") << y << QList<QPointF>{} << "";
    QTest::newRow("single") << xy << QList<QPointF>{{4, 4}} << "0";
}

void TestNodeOrdering::orders()
{
    QFETCH(Sorter, sort);
    QFETCH(QList<QPointF>, points);
    QFETCH(QString, expected);

    Diagram d;
    QList<Node *> nodes = placed(d, points);
    sort(nodes);
    QCOMPARE(Diagram::names(nodes), expected);
}

void TestNodeOrdering::nearlyAlignedChain()
{
    // x = 0, 0.6, 1.2, ... are aligned pair by pair but not end to end: the order
    // is not transitive, yet every node must come out exactly once.
    Diagram d;
    QList<QPointF> points;
    for (int i = 0; i < 200; ++i)
        points.append(QPointF((i * 37 % 200) * 0.6, (i * 91) % 13));
    QList<Node *> nodes = placed(d, points);
    const QList<Node *> before = nodes;
    sortNodesByXThenY(nodes);
    sortNodesByYThenX(nodes);
    QCOMPARE(nodes.size(), before.size());
    for (Node *n : before)
        QCOMPARE(nodes.count(n), 1);
}

void TestNodeOrdering::sameSpotByIdWhateverTheListOrder()
{
    Diagram d;
    QList<Node *> nodes = placed(d, {{5, 10}, {5, 10}, {5, 10}});
    nodes[0]->setId(30);
    nodes[1]->setId(10);
    nodes[2]->setId(20);
    QList<Node *> reversed{nodes[2], nodes[1], nodes[0]};
    sortNodesByY(nodes);
    sortNodesByY(reversed);
    QCOMPARE(Diagram::names(nodes), QStringLiteral("1,2,0"));
    QCOMPARE(Diagram::names(reversed), QStringLiteral("1,2,0"));
}

QTEST_MAIN(TestNodeOrdering)
#include "tst_nodeordering.moc"
