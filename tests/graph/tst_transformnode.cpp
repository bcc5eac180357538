/*
 * Checks how transform nodes run, pass work on and report, in small diagrams written as strings
 * such as "a>t t>u". FakeTransform counts its executions, records its inputs and adds one column,
 * so the numbers tell whether a node ran. Helpers build nodes and links; a test then calls
 * process() on a node and reads statuses, counts and tables. The nodes share the global
 * stopProcessingRequested, which has to be false for a run to happen.
 */
#include "graphfixture.h"

#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Copies its first input and adds one column "added"; records what it was given.
// The limits on inputs, the failure flag and the messages are set by the test.
class FakeTransform : public TransformOf<FakeTransform>
{
public:
    FakeTransform() : TransformOf(TransformType::Sort) {}

    QString description() const override { return QStringLiteral("Adds a column"); }
    // Read from the fields at each call, so that transformNode() can set the limits after
    // construction.
    int minInputs() const override { return minimum; }
    int maxInputs() const override { return maximum; }
    ParameterStates parameterStates() const override { return states; }

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        // Binds "Column_1" to the first input and "Column_2" to the second. inputs.value(i) gives
        // null past the end of the list, so with fewer than two inputs the remaining options exist
        // without a source node.
        for (int i = 0; i < 2; ++i) {
            addParameter(new Parameter(ParameterKind::SingleColumn, QStringLiteral("Column_%1").arg(i + 1),
                                       QStringLiteral("Column %1").arg(i + 1), inputs.value(i)));
        }
        addParameter(new Parameter(ParameterKind::Text, QStringLiteral("Text"), QStringLiteral("Text"),
                                   QStringLiteral("abc"), QVariant()));
    }

    Dataset execute(const QList<Node *> &inputs, bool *failed) override
    {
        // Counted before the hook runs, so an execution started from inside it would be counted as
        // well.
        ++executions;
        if (during)
            during();
        seen.clear();
        for (const Node *n : inputs)
            seen.append(n->objectName());
        // Works on a copy, so the input keeps its own columns; without inputs it starts from an
        // empty table.
        Dataset result = inputs.isEmpty() ? Dataset() : *inputs.first()->dataset();
        result.addColumn();
        result.setColumnName(result.lastColumnIndex(), QStringLiteral("added"));
        // Added so that a test can see the node drop it: the chain test expects no drill-down rows
        // in the node's table.
        result.addDrilldownRow(RowIndex(0), ColumnIndex(0), RowIndex(0));
        emit processed(0.5);
        if (!warning.isEmpty())
            addWarning(warning);
        setSummary(QStringLiteral("1 column added"));
        *failed = fail;
        return result;
    }

    int minimum = 1;
    int maximum = 1;
    bool fail = false;
    QString warning;
    ParameterStates states;
    int executions = 0;
    QStringList seen;
    std::function<void()> during; // run inside execute, as the event loop may
};

// A transform node named name with a fake transform taking minimum to maximum inputs.
TransformNode *transformNode(Diagram &d, const QString &name, int minimum = 1, int maximum = 1)
{
    auto *transform = new FakeTransform;
    transform->minimum = minimum;
    transform->maximum = maximum;
    auto *node = new TransformNode(transform);
    node->setObjectName(name);
    d.add(node);
    return node;
}

// The casts are unchecked: node has to come from transformNode(), since anything else would be
// read as a FakeTransform.
FakeTransform *fakeOf(Node *node)
{
    return static_cast<FakeTransform *>(static_cast<TransformNode *>(node)->transform());
}

// An up-to-date input node named name with a table of columns x rows.
FakeNode *input(Diagram &d, const QString &name, int columns = 2, int rows = 3)
{
    auto *node = new FakeNode(InputNodeType, 0);
    node->setObjectName(name);
    d.add(node);
    node->setTable(columns, rows);
    node->setStatus(Node::UpToDate, false);
    return node;
}

// Adds the nodes named in edges that are new, then connects them: "a" is an input
// of 2 columns and 3 rows, any other name a transform node taking one or more inputs.
void flow(Diagram &d, const QString &edges)
{
    // All nodes have to exist before they are connected, so edges is read twice: here for the
    // names, then by links(). A name already in the diagram is skipped, which also lets a test add
    // a node of another kind beforehand, as with "out".
    for (const QString &edge : edges.split(' ')) {
        for (const QString &name : edge.split('>')) {
            if (d.contains(name))
                continue;
            if (name == "a")
                input(d, name);
            else
                transformNode(d, name, 1, UnlimitedInputs);
        }
    }
    d.links(edges);
}

TransformNode *at(Diagram &d, const QString &name)
{
    return qobject_cast<TransformNode *>(d.node(name));
}

int executions(Diagram &d, const QString &name)
{
    return fakeOf(d.node(name))->executions;
}

} // namespace

class TestTransformNode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. stopFlagReturnsAtOnce leaves
    // the flag true, and without the reset the process() calls of later tests would return without
    // doing anything.
    void init() { stopProcessingRequested = false; }

    void chainProcessesAndGivesNewColumnsReferences();
    void resetsRecomputeOnlyStaleNodes_data();
    void resetsRecomputeOnlyStaleNodes();
    void diamondWaitsForBothBranches();
    void anyInputNotUpToDateHoldsTheNodeBack();
    void tooFewInputs_data();
    void tooFewInputs();
    void failedResultStopsTheCascade();
    void upToDateNodeIsNotExecutedAgain();
    void stopFlagReturnsAtOnce();
    void askedAgainWhileComputing();
    void inputsTopToBottom();
    void removingAnInputClearsItsOptions();
    void signalsAndProgress();
    void messagesMergeNodeAndTransform();
    void optionSummaryHidesDisabledOptions();
    void infoRows();
    void cloneIsStaleWithTheSameOptions();
    void batchReleasesUpstreamData();
    void changeMarks_data();
    void changeMarks();
    void transformNodeWalks();
};

void TestTransformNode::chainProcessesAndGivesNewColumnsReferences()
{
    TestSettings store;
    Diagram d;
    flow(d, "a>first first>second");
    FakeNode *in = d.fake("a");
    TransformNode *first = at(d, "first");
    TransformNode *second = at(d, "second");

    // The first argument asks the downstream nodes to process as well; the second is the batch
    // mode that lets go of upstream tables, used only in batchReleasesUpstreamData.
    in->process(true, false);
    QCOMPARE(first->status(), int(Node::UpToDate));
    QCOMPARE(second->status(), int(Node::UpToDate));

    const Dataset *data = second->dataset();
    // Two columns from the input and one from each transform. A column keeps the reference of the
    // node that first made it, and new columns are numbered from 1 within their node, so both
    // added ones have number 1 under different ids.
    QCOMPARE(data->columnCount(), 4);
    QCOMPARE(data->rowCount(), 3);
    QCOMPARE(data->columnRef(ColumnIndex(0)), ColumnRef(in->id(), 1));
    QCOMPARE(data->columnRef(ColumnIndex(1)), ColumnRef(in->id(), 2));
    QCOMPARE(data->columnRef(ColumnIndex(2)), ColumnRef(first->id(), 1));
    QCOMPARE(data->columnRef(ColumnIndex(3)), ColumnRef(second->id(), 1));
    QCOMPARE(first->dataset()->columnRef(ColumnIndex(2)), ColumnRef(first->id(), 1));

    QCOMPARE(second->resultSummary(), QString("1 column added"));
    QVERIFY(second->dataset()->drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty()); // no drill-down
    // Three rows through each of two transforms: 3 + 3.
    QCOMPARE(store.store()->totalRowsProcessed(), qulonglong(6));
}

void TestTransformNode::resetsRecomputeOnlyStaleNodes_data()
{
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("stale");
    QTest::addColumn<QString>("executed");

    // Transforms are t1, t2 ...; the roots are inputs. "executed" counts each
    // transform's executions after the first full run and the rerun.
    QTest::newRow("chain") << "a>t1 t1>t2 t2>t3" << "t2" << "t1:1 t2:2 t3:2";
    // t3 hangs on t1, not on the stale t2, so it keeps its first result and stays at 1.
    QTest::newRow("fork") << "a>t1 t1>t2 t1>t3" << "t2" << "t1:1 t2:2 t3:1";
    QTest::newRow("fork from the top") << "a>t1 t1>t2 t1>t3" << "t1" << "t1:2 t2:2 t3:2";
    // t4 runs again although only one of its two inputs was recomputed; t2 on the other branch
    // does not.
    QTest::newRow("diamond") << "a>t1 t1>t2 t1>t3 t2>t4 t3>t4" << "t3" << "t1:1 t2:1 t3:2 t4:2";
}

void TestTransformNode::resetsRecomputeOnlyStaleNodes()
{
    QFETCH(QString, edges);
    QFETCH(QString, stale);
    QFETCH(QString, executed);

    Diagram d;
    input(d, "a");
    // Four transform nodes are made for every row, with room for two inputs as t4 in the diamond
    // needs. Those the row does not link are left out of the counts below.
    for (int i = 1; i <= 4; ++i)
        transformNode(d, QStringLiteral("t%1").arg(i), 1, 2);
    d.links(edges);

    d.node("a")->process(true, false);
    // true carries Stale on to what lies downstream: in the chain, marking t2 marks t3 too.
    d.node(stale)->setStatus(Node::Stale, true);
    // Starts at the root again: up-to-date nodes on the way are passed through without executing,
    // so that stale ones behind them are still reached.
    d.node("a")->process(true, false);

    QStringList counts;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("t%1").arg(i);
        if (!d.node(name)->connections(Node::AllConnections).isEmpty()) {
            counts.append(QStringLiteral("%1:%2").arg(name).arg(executions(d, name)));
            QCOMPARE(d.node(name)->status(), int(Node::UpToDate));
        }
    }
    QCOMPARE(counts.join(' '), executed);
}

void TestTransformNode::diamondWaitsForBothBranches()
{
    Diagram d;
    // Whichever branch finishes first asks join while the other is still stale. join must then
    // wait without failing, and the second branch's request runs it.
    flow(d, "a>left a>right left>join right>join");
    TransformNode *join = at(d, "join");

    d.node("a")->process(true, false);
    // Asked once per incoming cascade, computed once: when both inputs were ready.
    QCOMPARE(join->status(), int(Node::UpToDate));
    QCOMPARE(executions(d, "join"), 1);
    QCOMPARE(fakeOf(join)->seen.size(), 2);
}

void TestTransformNode::anyInputNotUpToDateHoldsTheNodeBack()
{
    Diagram d;
    input(d, "first");
    FakeNode *second = input(d, "second");
    TransformNode *join = transformNode(d, "join", 2, 2);
    d.links("first>join second>join");

    // Left in error by an earlier run; its first input is ready, its second is not.
    join->setStatus(Node::Error, false);
    second->setStatus(Node::Stale, false);
    join->process(true, false);
    QCOMPARE(executions(d, "join"), 0);
    QCOMPARE(join->status(), int(Node::Error));

    second->setStatus(Node::Error, false);
    join->process(true, false);
    QCOMPARE(executions(d, "join"), 0);

    second->setStatus(Node::UpToDate, false);
    // Its own earlier error does not stop join once both inputs are ready.
    join->process(true, false);
    QCOMPARE(executions(d, "join"), 1);
    QCOMPARE(join->status(), int(Node::UpToDate));
}

void TestTransformNode::tooFewInputs_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QString>("warning");

    // With minimum and maximum equal the text names the exact number, singular for 1; with an open
    // maximum it says "At least".
    QTest::newRow("one of one") << 1 << 1 << 0 << "1 upstream connection expected";
    QTest::newRow("two of two") << 2 << 2 << 1 << "2 upstream connections expected";
    QTest::newRow("one or more") << 1 << UnlimitedInputs << 0 << "At least 1 upstream connections expected";
    QTest::newRow("two or more") << 2 << UnlimitedInputs << 1 << "At least 2 upstream connections expected";
    QTest::newRow("enough") << 2 << UnlimitedInputs << 2 << "";
}

void TestTransformNode::tooFewInputs()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, inputs);
    QFETCH(QString, warning);

    Diagram d;
    TransformNode *node = transformNode(d, "t", minimum, maximum);
    for (int i = 0; i < inputs; ++i)
        d.link(input(d, QStringLiteral("in%1").arg(i)), node);
    node->process(true, false);

    if (warning.isEmpty()) {
        QCOMPARE(node->status(), int(Node::UpToDate));
        QVERIFY(!node->hasWarnings());
        return;
    }
    // The transform does not run on what it has: the node fails with the reason.
    QCOMPARE(node->status(), int(Node::Error));
    QCOMPARE(executions(d, "t"), 0);
    QCOMPARE(node->warningsText(true), warning);
    QCOMPARE(node->columnCount(), 0);
}

void TestTransformNode::failedResultStopsTheCascade()
{
    Diagram d;
    flow(d, "a>verify verify>after");
    TransformNode *verify = at(d, "verify");
    TransformNode *after = at(d, "after");
    // The fake still returns its table of 2 + 1 columns; the node keeps it, takes status Error and
    // does not ask the next node.
    fakeOf(verify)->fail = true;

    d.node("a")->process(true, false);
    QCOMPARE(verify->status(), int(Node::Error));
    QCOMPARE(verify->columnCount(), 3); // the result is kept to be looked at
    QCOMPARE(verify->statusText(), QString("1 column added"));
    QCOMPARE(after->status(), int(Node::Stale));
    QCOMPARE(executions(d, "after"), 0);

    // Two transform nodes short of inputs: the downstream one is never asked.
    Diagram e;
    TransformNode *lonely = transformNode(e, "lonely", 2, 2);
    TransformNode *next = transformNode(e, "next");
    e.links("lonely>next");
    lonely->process(true, false);
    QCOMPARE(lonely->status(), int(Node::Error));
    QCOMPARE(next->status(), int(Node::Stale));
}

void TestTransformNode::upToDateNodeIsNotExecutedAgain()
{
    Diagram d;
    // Added before flow(), which would otherwise make "out" a transform node without these
    // counters.
    auto *out = new FakeNode(OutputNodeType, 1, 0);
    out->setObjectName("out");
    d.add(out);
    flow(d, "a>t t>out");
    TransformNode *t = at(d, "t");

    // Without the cascade the output is told of the result but not computed; with it, in the last
    // call, it is computed although t itself has nothing left to do.
    t->process(false, false);
    QCOMPARE(executions(d, "t"), 1);
    QCOMPARE(out->computed, 0);
    QCOMPARE(out->prepared, 1); // told that its input is ready

    t->process(false, false);
    QCOMPARE(executions(d, "t"), 1);
    QCOMPARE(out->computed, 0);
    t->process(true, false);
    QCOMPARE(executions(d, "t"), 1);
    QCOMPARE(out->computed, 1);
}

void TestTransformNode::stopFlagReturnsAtOnce()
{
    Diagram d;
    flow(d, "a>t t>u");
    TransformNode *t = at(d, "t");
    TransformNode *u = at(d, "u");

    stopProcessingRequested = true;
    t->process(true, false);
    QCOMPARE(t->status(), int(Node::Stale));

    // The flag is lowered for one run without cascade, which leaves t up to date and u stale. The
    // next call then meets a finished node and has only the downstream request left to drop.
    stopProcessingRequested = false;
    t->process(false, false);
    stopProcessingRequested = true;
    t->process(true, false); // up to date, but nothing downstream is asked
    QCOMPARE(u->status(), int(Node::Stale));
}

void TestTransformNode::askedAgainWhileComputing()
{
    Diagram d;
    flow(d, "a>t");
    TransformNode *t = at(d, "t");
    // Processes the node from inside its own execution. The node has to refuse: each accepted
    // request would execute and call this hook again, without end.
    fakeOf(t)->during = [t] { t->process(true, false); };
    t->process(true, false);
    QCOMPARE(executions(d, "t"), 1);
    QCOMPARE(t->status(), int(Node::UpToDate));
}

void TestTransformNode::inputsTopToBottom()
{
    Diagram d;
    FakeNode *low = input(d, "low");
    FakeNode *high = input(d, "high");
    FakeNode *middle = input(d, "middle");
    low->setPos(0, 300);
    high->setPos(0, -100);
    middle->setPos(0, 100);
    TransformNode *t = transformNode(d, "t", 1, UnlimitedInputs);
    d.links("low>t high>t middle>t");

    // Scene y grows downwards: high is at -100, middle at 100 and low at 300. The transform gets
    // them in that order although low was connected first.
    t->process(false, false);
    QCOMPARE(fakeOf(t)->seen, QStringList({"high", "middle", "low"}));
    QVERIFY(t->hasMultipleInputs());
}

void TestTransformNode::removingAnInputClearsItsOptions()
{
    Diagram d;
    FakeNode *top = input(d, "top");
    FakeNode *bottom = input(d, "bottom");
    bottom->setPos(0, 200);
    TransformNode *t = transformNode(d, "t", 2, 2);
    d.links("bottom>t top>t");
    // The bindings follow this list: the first column option reads from top, the second from
    // bottom. The text option is not counted as a column parameter.
    t->transform()->createParameters({top, bottom}, true);
    QCOMPARE(t->columnParameterCount(), 2);

    // Rebinding follows the positions, not the connection order.
    t->transform()->parameters().at(0)->setSourceNode(bottom, false);
    t->transform()->parameters().at(1)->setSourceNode(top, false);
    t->onInputsChanged(false);
    QCOMPARE(t->transform()->parameters().at(0)->sourceNode(), top);
    QCOMPARE(t->transform()->parameters().at(1)->sourceNode(), bottom);

    // Only the option that read from top is emptied; bottom stays in the second option instead of
    // moving up to the first.
    top->connections(Node::Outgoing).first()->remove();
    QCOMPARE(t->transform()->parameters().at(0)->sourceNode(), nullptr);
    QCOMPARE(t->transform()->parameters().at(1)->sourceNode(), bottom);
}

void TestTransformNode::signalsAndProgress()
{
    Diagram d;
    flow(d, "a>t");
    TransformNode *t = at(d, "t");
    QStringList order;
    // The lambdas run during the emission, so each entry holds the status at that moment: 1 when
    // the run starts, 2 when it ends. The 0.5 is emitted by FakeTransform and passed on by the
    // node.
    QObject::connect(t, &Node::processingStart, [&](Node *n) { order << "start " + QString::number(n->status()); });
    QObject::connect(t, &Node::processed, [&](Node *, double f) { order << "progress " + QString::number(f); });
    QObject::connect(t, &Node::processingEnd, [&](Node *n) { order << "end " + QString::number(n->status()); });

    t->process(false, false);
    QCOMPARE(order, QStringList({"start 1", "progress 0.5", "end 2"}));
}

void TestTransformNode::messagesMergeNodeAndTransform()
{
    Diagram d;
    TransformNode *t = transformNode(d, "t");
    fakeOf(t)->warning = "from the transform";

    // Without its input the node's own warning stands alone.
    t->process(false, false);
    QVERIFY(t->hasWarnings());
    QCOMPARE(t->warningsText(false), QString("1 upstream connection expected"));

    // With it, the transform's warning of this run and nothing left of the last.
    d.link(input(d, "a"), t);
    t->setStatus(Node::Stale, false);
    t->process(false, false);
    QCOMPARE(t->status(), int(Node::UpToDate));
    QVERIFY(t->hasWarnings());
    QCOMPARE(t->warningsText(false), QString("from the transform"));
    QVERIFY(!t->hasInfo());
    QVERIFY(t->infoText(true).isEmpty());
}

void TestTransformNode::optionSummaryHidesDisabledOptions()
{
    Diagram d;
    TransformNode *t = transformNode(d, "t");
    t->transform()->createParameters({}, true);
    // Column_1 has no entry here and is still listed; it takes an explicit false to hide an
    // option. Column options without a source node are listed as well.
    fakeOf(t)->states = {{"Column_2", false}, {"Text", true}};

    QStringList labels;
    for (const InfoRow &row : t->optionSummary())
        labels << row.first;
    QCOMPARE(labels, QStringList({"Column 1", "Text"}));
    QCOMPARE(t->optionSummary().last().second, QString("abc"));
}

void TestTransformNode::infoRows()
{
    Diagram d;
    flow(d, "a>t");
    TransformNode *t = at(d, "t");
    t->transform()->createParameters({d.node("a")}, true);

    QStringList labels;
    for (const InfoRow &row : t->specificInfoRows(false, false))
        labels << row.first;
    QCOMPARE(labels, QStringList({"Connections in", "Connections out", "Transform type", "Description"}));

    t->process(false, false);
    const InfoRows brief = t->specificInfoRows(true, true);
    QCOMPARE(brief.size(), 4); // three options, then the result
    QCOMPARE(brief.last(), InfoRow("Result", "1 column added"));
    QCOMPARE(t->specificInfoRows(false, false).at(2).second, QString("Row"));
}

void TestTransformNode::cloneIsStaleWithTheSameOptions()
{
    Diagram d;
    flow(d, "a>t");
    TransformNode *t = at(d, "t");
    t->transform()->createParameters({d.node("a")}, true);
    t->transform()->parameter("Text")->setValue("changed");
    t->setComment("note");
    t->setPos(40, 50);
    // Run before cloning so that the original has a table and the status UpToDate; the copy must
    // take over neither.
    t->process(false, false);

    std::unique_ptr<Node> copy(t->clone());
    auto *transformCopy = qobject_cast<TransformNode *>(copy.get());
    QVERIFY(transformCopy);
    QCOMPARE(copy->id(), t->id());
    QCOMPARE(copy->pos(), QPointF(40, 50));
    QCOMPARE(copy->status(), int(Node::Stale));
    QCOMPARE(copy->columnCount(), 0);
    QVERIFY(copy->connections(Node::AllConnections).isEmpty());
    QCOMPARE(transformCopy->transform()->parameter("Text")->toString(), QString("changed"));
    QVERIFY(transformCopy->transform() != t->transform());

    // The snapshot lists differ only by connection count and status.
    QVariantList original = t->toVariantList();
    QVariantList copied = copy->toVariantList();
    // Five general entries, then one for each of the three options. The comparisons below skip
    // entries 3 and 4, which hold the connection count and the status.
    QCOMPARE(original.size(), 5 + 3);
    QCOMPARE(original.mid(5), copied.mid(5));
    QCOMPARE(copied.mid(0, 3), original.mid(0, 3));
}

void TestTransformNode::batchReleasesUpstreamData()
{
    Diagram d;
    flow(d, "a>first a>second");
    TransformNode *second = at(d, "second");

    // Batch mode frees the table of a only when no downstream node needs it any more: not yet
    // after first, but after second has run too.
    at(d, "first")->process(false, true);
    QCOMPARE(d.node("a")->columnCount(), 2); // second still needs it
    second->process(false, true);
    QCOMPARE(d.node("a")->columnCount(), 0);
    QCOMPARE(second->columnCount(), 3);
}

void TestTransformNode::changeMarks_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("inputColumns");
    QTest::addColumn<int>("inputRows");
    QTest::addColumn<int>("resultColumns");
    QTest::addColumn<int>("resultRows");
    QTest::addColumn<QList<int>>("marks");

    using M = TransformNode;
    QTest::newRow("same shape") << true << 3 << 5 << 3 << 5 << QList<int>{};
    QTest::newRow("more rows") << true << 3 << 5 << 3 << 9 << QList<int>{M::MoreRows};
    // From 3 columns to 2 and from 5 rows to 9: the column mark comes first, then the row mark.
    QTest::newRow("fewer columns, more rows") << true << 3 << 5 << 2 << 9 << QList<int>{M::FewerColumns, M::MoreRows};
    QTest::newRow("more columns, fewer rows") << true << 1 << 5 << 2 << 0 << QList<int>{M::MoreColumns, M::FewerRows};
    QTest::newRow("preference off") << false << 3 << 5 << 2 << 9 << QList<int>{};
}

void TestTransformNode::changeMarks()
{
    QFETCH(bool, show);
    QFETCH(int, inputColumns);
    QFETCH(int, inputRows);
    QFETCH(int, resultColumns);
    QFETCH(int, resultRows);
    QFETCH(QList<int>, marks);

    TestSettings store;
    store.store()->setShowChanges(show);
    Diagram d;
    // lower is linked first and has 7 rows and 7 columns, so a comparison with it would give other
    // marks. The expected ones come from upper, which is higher in the scene.
    FakeNode *lower = input(d, "lower", 7, 7);
    lower->setPos(0, 100);
    input(d, "upper", inputColumns, inputRows);
    TransformNode *t = transformNode(d, "t", 1, 2);
    d.links("lower>t upper>t");
    t->process(false, false);
    // The fake transform can only add a column, so the result is given its shape by hand. resize()
    // takes rows first, then columns.
    t->dataset()->resize(resultRows, resultColumns);

    QList<int> found;
    for (TransformNode::ChangeMark mark : t->changeMarks())
        found << mark;
    QCOMPARE(found, marks);

    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    t->paint(&painter, nullptr, nullptr);

    t->setStatus(Node::Error, false);
    QVERIFY(t->changeMarks().isEmpty());
}

void TestTransformNode::transformNodeWalks()
{
    Diagram d;
    auto *out = new FakeNode(OutputNodeType, 1, 0);
    out->setObjectName("out");
    d.add(out);
    flow(d, "a>t1 t1>t2 t1>t3 t2>t3 t1>out");

    const QList<TransformNode *> up = upstreamTransformNodes(d.node("t3"));
    // t1 reaches t3 directly and through t2 but is listed once; the input is left out, and t1
    // comes before t2, which depends on it.
    QCOMPARE(up.size(), 2);
    QCOMPARE(up.at(0)->objectName(), QString("t1"));
    QCOMPARE(up.at(1)->objectName(), QString("t2"));
    QVERIFY(upstreamTransformNodes(d.node("t1")).isEmpty());
    QStringList deep;
    for (const TransformNode *n : downstreamNodeList(d.node("a"), true))
        deep << n->objectName();
    // The deep walk follows each path and does not merge: t3 appears once by way of t2 and once
    // directly from t1.
    QCOMPARE(deep, QStringList({"t1", "t2", "t3", "t3"}));
    // Direct successors only: t2 and t3. The output is also connected to t1 but is no transform
    // node.
    QCOMPARE(downstreamNodeList(d.node("t1"), false).size(), 2);
}

QTEST_MAIN(TestTransformNode)
#include "tst_transformnode.moc"
