#include "scenefixture.h"

#include "core/colorutils.h"
#include "graph/notenode.h"
#include "settings/colors.h"
#include "tests/settings/testsettings.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"

#include <QGraphicsView>
#include <QtTest>

#include <memory>

namespace {

// Takes min to max inputs.
class LimitsTransform : public TransformOf<LimitsTransform>
{
public:
    LimitsTransform() : TransformOf(TransformType::Join) {}
    QString description() const override { return QString(); }
    int minInputs() const override { return minimum; }
    int maxInputs() const override { return maximum; }
    Dataset execute(const QList<Node *> &, bool *) override { return Dataset(); }

    int minimum = 1;
    int maximum = 1;
};

// Every colour red, whatever the theme.
class RedColors : public Colors
{
public:
    QColor color(int) const override { return Qt::red; }
    int gradientEffect() const override { return 3; }
};

} // namespace

class TstGraphScene : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_settings = std::make_unique<TestSettings>(); }
    void cleanup() { m_settings.reset(); }

    void queriesByKindStatusAndSelection();
    void queriesByAliasAndId();
    void connectionTargetsAvoidCyclesAndRepeats();
    void boundingRectAndView();
    void compareNeedsUpToDateSelections();
    void canAddOutput_data();
    void canAddOutput();
    void canApplyTransform_data();
    void canApplyTransform();
    void colorsComeFromTheSceneSource();

    void cloneIsTheSameDiagram();
    void cloneKeepsConnectionOrderAndRebindsOptions();
    void sameness_data();
    void sameness();
    void aRunAloneIsNoEdit();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TstGraphScene::queriesByKindStatusAndSelection()
{
    SceneFixture f("a>t t>o");
    auto *note = new NoteNode;
    f.add(note, "note");
    f.node("t")->setSelected(true);
    note->setSelected(true);

    QCOMPARE(f.scene.nodes().size(), 4);
    QCOMPARE(f.scene.nodes(true).size(), 2);
    QCOMPARE(f.scene.inputNodes().size(), 1);
    QCOMPARE(f.scene.inputNodes().value(0), f.node("a"));
    QCOMPARE(f.scene.outputNodes().value(0), f.node("o"));
    QCOMPARE(f.scene.transformNodes(true).size(), 1);
    QCOMPARE(f.scene.noteNodes(true).value(0), note);
    QCOMPARE(f.scene.inputNodes(true).size(), 0);
    QCOMPARE(f.scene.connections().size(), 2);
    QCOMPARE(f.scene.connections(true).size(), 0);

    // Topmost first: the last added of equal stacking comes first.
    QCOMPARE(f.scene.nodes().first(), note);
    QCOMPARE(f.scene.rootNodes(), (QList<Node *>{note, f.node("a")}));
    QCOMPARE(f.scene.nodesWithStatus(Node::UpToDate), QList<Node *>{note});
    QCOMPARE(f.scene.nodesWithStatus(Node::Stale).size(), 3);
    QCOMPARE(f.scene.nodesWithStatus(Node::Stale, true).size(), 1);
}

void TstGraphScene::queriesByAliasAndId()
{
    SceneFixture f("a1 a2 a3 o1 o2");
    f.memory("a1")->setAlias("sales");
    f.memory("a2")->setAlias("Sales");
    f.memory("a3")->setAlias(QString());

    QCOMPARE(f.scene.inputNodesWithAlias("sales"), (QList<Node *>{f.node("a1")}));
    QCOMPARE(f.scene.inputNodesWithAlias(QString()), (QList<Node *>{f.node("a3")}));
    QCOMPARE(f.scene.outputNodeById(f.node("o2")->id()), f.node("o2"));
    QCOMPARE(f.scene.outputNodeById(f.node("a1")->id()), nullptr);
    QCOMPARE(f.scene.outputNodeById(-5), nullptr);
}

void TstGraphScene::connectionTargetsAvoidCyclesAndRepeats()
{
    // t takes any number of inputs; o one.
    SceneFixture f("a>t t>u u>o b");
    QVERIFY(f.scene.connectionTargets(f.node("t")).isEmpty());
    const QList<Node *> fromU = f.scene.connectionTargets(f.node("u"));
    QVERIFY(!fromU.contains(f.node("t"))); // upstream: a cycle
    QVERIFY(!fromU.contains(f.node("o"))); // fed already, and full
    QVERIFY(!fromU.contains(f.node("a"))); // takes no input
    QVERIFY(!fromU.contains(f.node("u")));
    const QList<Node *> fromB = f.scene.connectionTargets(f.node("b"));
    QVERIFY(fromB.contains(f.node("t")) && fromB.contains(f.node("u")));
    QVERIFY(!fromB.contains(f.node("o")));
    QVERIFY(f.scene.connectionTargets(nullptr).isEmpty());
}

void TstGraphScene::boundingRectAndView()
{
    SceneFixture f;
    QVERIFY(f.scene.nodesBoundingRect().isEmpty());
    f.links("a b");
    f.node("a")->setPos(-100, 20);
    f.node("b")->setPos(300, 400);
    QCOMPARE(f.scene.nodesBoundingRect(), QRectF(-100, 20, 580, 470));
    f.scene.updateSceneRect();
    QCOMPARE(f.scene.sceneRect(), QRectF(-145, -25, 670, 560));
    QCOMPARE(f.scene.graphView(), nullptr);
    QGraphicsView view(&f.scene);
    QCOMPARE(f.scene.graphView(), &view);
    QVERIFY(!f.scene.isConnecting());
}

void TstGraphScene::compareNeedsUpToDateSelections()
{
    SceneFixture f("a b a2");
    f.node("a")->setSelected(true);
    QVERIFY(!f.scene.canCompareDatasets());
    QVERIFY(!f.scene.canCompareHeaders());
    f.node("b")->setSelected(true);
    QVERIFY(!f.scene.canCompareDatasets()); // stale
    f.scene.run(0, false);
    QVERIFY(f.scene.canCompareDatasets());
    QVERIFY(f.scene.canCompareHeaders());
    f.node("a2")->setSelected(true);
    QVERIFY(!f.scene.canCompareDatasets());
    QVERIFY(f.scene.canCompareHeaders());
    f.node("a2")->setStatus(Node::Error, false);
    QVERIFY(!f.scene.canCompareHeaders());
}

void TstGraphScene::canAddOutput_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("transforms");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one input") << 1 << 0 << 0 << true;
    QTest::newRow("one transform") << 0 << 1 << 0 << true;
    QTest::newRow("nothing") << 0 << 0 << 0 << false;
    QTest::newRow("two") << 1 << 1 << 0 << false;
    QTest::newRow("with an output") << 0 << 1 << 1 << false;
}

void TstGraphScene::canAddOutput()
{
    QFETCH(int, inputs);
    QFETCH(int, transforms);
    QFETCH(int, outputs);
    QFETCH(bool, expected);
    QCOMPARE(::canAddOutput(inputs, transforms, outputs), expected);
}

void TstGraphScene::canApplyTransform_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("counts"); // inputs, transforms, outputs, notes, connections
    QTest::addColumn<bool>("expected");
    const int any = 0x7fffffff;
    QTest::newRow("2..2, input and transform") << 2 << 2 << QList<int>{1, 1, 0, 0, 0} << true;
    QTest::newRow("2..2, one input") << 2 << 2 << QList<int>{1, 0, 0, 0, 0} << false;
    QTest::newRow("2..2, three") << 2 << 2 << QList<int>{2, 1, 0, 0, 0} << false;
    QTest::newRow("1..any, five") << 1 << any << QList<int>{3, 2, 0, 0, 0} << true;
    QTest::newRow("with a note") << 1 << 1 << QList<int>{1, 0, 0, 1, 0} << false;
    QTest::newRow("with an output") << 1 << 1 << QList<int>{1, 0, 1, 0, 0} << false;
    QTest::newRow("one connection alone") << 2 << 2 << QList<int>{0, 0, 0, 0, 1} << true;
    QTest::newRow("no inputs, one connection") << 0 << 0 << QList<int>{0, 0, 0, 0, 1} << false;
    QTest::newRow("connection and node") << 1 << 1 << QList<int>{1, 0, 0, 0, 1} << false;
    QTest::newRow("two connections") << 1 << 1 << QList<int>{0, 0, 0, 0, 2} << false;
    QTest::newRow("0..0, nothing") << 0 << 0 << QList<int>{0, 0, 0, 0, 0} << true;
}

void TstGraphScene::canApplyTransform()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<int>, counts);
    QFETCH(bool, expected);
    LimitsTransform transform;
    transform.minimum = minimum;
    transform.maximum = maximum;
    QCOMPARE(::canApplyTransform(&transform, counts[0], counts[1], counts[2], counts[3], counts[4]), expected);
    QVERIFY(!::canApplyTransform(nullptr, 1, 0, 0, 0, 0));
}

void TstGraphScene::colorsComeFromTheSceneSource()
{
    GraphScene scene;
    const QColor themed = Colors().color(ColorRoleArrow);
    QCOMPARE(scene.color(ColorRoleArrow, true), themed);
    QCOMPARE(scene.color(ColorRoleArrow, false), lighterColor(themed));
    RedColors red;
    scene.setColors(&red);
    QCOMPARE(scene.color(ColorRoleArrow, true), QColor(Qt::red));
    QCOMPARE(scene.selectionColor(), QColor(Qt::red));
    QCOMPARE(scene.gradientEffect(), 3);
    // Items of the scene paint with its colours.
    auto *note = new NoteNode;
    scene.addItem(note);
    QCOMPARE(note->borderColor(true), QColor(Qt::red));
}

void TstGraphScene::cloneIsTheSameDiagram()
{
    SceneFixture f("a>t t>o");
    f.add(new NoteNode, "note")->setPos(10, 300);
    f.memory("a")->setAlias("in");
    f.node("t")->setPos(233.3, 17.1); // off the grid
    f.scene.setUndoText("move item(s)");
    f.scene.setSnapToGrid(false);

    std::unique_ptr<GraphScene> copy(f.scene.clone());
    QVERIFY(copy->isSameAs(&f.scene));
    QVERIFY(f.scene.isSameAs(copy.get()));
    QCOMPARE(copy->nodes().size(), 4);
    QCOMPARE(copy->connections().size(), 2);
    QCOMPARE(copy->undoText(), QString());
    QVERIFY(!copy->snapToGrid());
    QCOMPARE(copy->graphView(), nullptr);
    QCOMPARE(copy->inputNodesWithAlias("in").value(0)->id(), f.node("a")->id());
    // The copy is a diagram of its own that runs.
    copy->run(0, false);
    QCOMPARE(copy->nodesWithStatus(Node::UpToDate).size(), 4);
    QCOMPARE(f.node("o")->status(), int(Node::Stale));
    QVERIFY(copy->sceneRect().contains(copy->nodesBoundingRect()));

    SceneFixture snapped("a>t");
    snapped.node("t")->setPos(233.3, 17.1);
    std::unique_ptr<GraphScene> snappedCopy(snapped.scene.clone());
    QVERIFY(snappedCopy->snapToGrid());
    QVERIFY(snappedCopy->isSameAs(&snapped.scene)); // nothing was moved to the grid
}

void TstGraphScene::cloneKeepsConnectionOrderAndRebindsOptions()
{
    SceneFixture f("a>j b>j j>u j>v");
    Node *a = f.node("a");
    auto *join = static_cast<TransformNode *>(f.node("j"));
    join->transform()->addParameter(new Parameter(ParameterKind::SingleColumn, "Top", "Top", a));
    join->transform()->addParameter(new Parameter(ParameterKind::SingleColumn, "Other", "Other", f.node("u")));

    std::unique_ptr<GraphScene> copy(f.scene.clone());
    TransformNode *joinCopy = copy->transformNodes().value(0);
    for (TransformNode *node : copy->transformNodes()) {
        if (node->id() == join->id())
            joinCopy = node;
    }
    const auto ids = [](const QList<Node *> &nodes) {
        QList<int> list;
        for (const Node *n : nodes)
            list.append(n->id());
        return list;
    };
    QCOMPARE(ids(joinCopy->upstreamNodes()), ids(join->upstreamNodes()));
    QCOMPARE(ids(joinCopy->downstreamNodes()), ids(join->downstreamNodes()));
    // Stacking order kept: the copy lists its nodes in the same order.
    QCOMPARE(ids(copy->nodes()), ids(f.scene.nodes()));

    Node *source = joinCopy->transform()->parameter("Top")->sourceNode();
    QVERIFY(source && source != a);
    QCOMPARE(source->scene(), copy.get());
    QCOMPARE(source->id(), a->id());
    QCOMPARE(joinCopy->transform()->parameter("Other")->sourceNode()->scene(), copy.get());
}

void TstGraphScene::sameness_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("a tiny move") << "nudge" << true;
    QTest::newRow("a move") << "move" << false;
    QTest::newRow("a connection less") << "disconnect" << false;
    QTest::newRow("a node less") << "delete" << false;
    QTest::newRow("an alias") << "alias" << false;
    QTest::newRow("a status") << "status" << true;
    QTest::newRow("a node more") << "add" << false;
}

void TstGraphScene::sameness()
{
    QFETCH(QString, change);
    QFETCH(bool, same);
    SceneFixture f("a>t t>o");
    std::unique_ptr<GraphScene> copy(f.scene.clone());
    Node *a = nullptr;
    for (Node *node : copy->nodes()) {
        if (node->id() == f.node("a")->id())
            a = node;
    }
    if (change == "nudge") {
        a->setPos(a->pos() + QPointF(1e-13, 0));
    } else if (change == "move") {
        a->setPos(a->pos() + QPointF(1, 0));
    } else if (change == "disconnect") {
        Connection *c = a->connections(Node::Outgoing).value(0);
        c->remove();
    } else if (change == "delete") {
        Node *o = copy->outputNodes().value(0);
        o->deleteWithConnections();
    } else if (change == "alias") {
        a->setAlias("x");
    } else if (change == "status") {
        a->setStatus(Node::UpToDate, false);
    } else if (change == "add") {
        copy->addItem(new NoteNode);
    }
    QCOMPARE(copy->isSameAs(&f.scene), same);
    QCOMPARE(f.scene.isSameAs(copy.get()), same);
    QVERIFY(!f.scene.isSameAs(nullptr));
}

void TstGraphScene::aRunAloneIsNoEdit()
{
    // A run alone is no edit: the stale clone of a run diagram is the same diagram.
    SceneFixture f("a>t");
    f.scene.run(0, false);
    std::unique_ptr<GraphScene> copy(f.scene.clone());
    QVERIFY(copy->isSameAs(&f.scene));
    QCOMPARE(copy->nodesWithStatus(Node::UpToDate).size(), 0);

    // An undo snapshot keeps the results, so restoring it needs no run.
    std::unique_ptr<GraphScene> snapshot(f.scene.clone(true));
    QCOMPARE(snapshot->nodesWithStatus(Node::UpToDate).size(), 2);
    for (Node *node : snapshot->nodes())
        QCOMPARE(*node->dataset(), *f.node(node->id() == f.node("a")->id() ? "a" : "t")->dataset());
}

QTEST_MAIN(TstGraphScene)
#include "tst_graphscene.moc"
