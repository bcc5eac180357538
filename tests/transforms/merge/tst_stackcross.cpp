// What the golden cases under stack/ and cross/ cannot show: inputs with and without
// a header in one run, the message lists filling up, many inputs, the input order,
// progress, and the row limit and memory guard of a cross product.
#include "tests/transforms/memoryguardrun.h"
#include "tests/transforms/transformedgerun.h"

#include "transforms/merge/transformcross.h"
#include "transforms/merge/transformstack.h"

namespace {

using NodePtr = std::unique_ptr<TestNode>;

// A node of one column whose rows hold 0, 1, ...
NodePtr countingNode(const QString &name, int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{name});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QString::number(r)}, false);
    return node;
}

QList<double> progressOf(Transform &transform, const QList<Node *> &inputs)
{
    QSignalSpy spy(&transform, &Transform::processed);
    runOn(transform, inputs);
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    return fractions;
}

QList<Node *> nodesOf(const std::vector<NodePtr> &nodes)
{
    QList<Node *> list;
    for (const NodePtr &node : nodes)
        list.append(node.get());
    return list;
}

} // namespace

class TestStackCross : public QObject
{
    Q_OBJECT

private slots:
    void stackEarlyReturns();
    void stackByNumberNamesAddedColumns_data();
    void stackByNumberNamesAddedColumns();
    void stackMessageListsFillUp();
    void stackManyInputs();
    void stackProgress();
    void inputOrder_data();
    void inputOrder();
    void crossOneInputOrNone();
    void crossHeaderOfAnyInput();
    void crossRowLimit_data();
    void crossRowLimit();
    void crossProgress();
    void crossStopsAtMemoryGuard();
};

void TestStackCross::stackEarlyReturns()
{
    const NodePtr input = tableNode({"a"}, 2);
    TransformStack stack;
    stack.createParameters({input.get()}, true);
    QCOMPARE(runOn(stack, {}).columnCount(), 0);
    QVERIFY(stack.summary().isEmpty());
    QList<Parameter *> kept = stack.parameters();
    QVERIFY(kept.removeOne(stack.parameter(QStringLiteral("User_Defined_Row_Value"))));
    stack.setParameters(kept);
    QCOMPARE(runOn(stack, {input.get(), input.get()}).columnCount(), 0);
    QCOMPARE(stack.summary(), QStringLiteral("2 inputs stacked"));
    QVERIFY(stack.infos().isEmpty());
}

void TestStackCross::stackByNumberNamesAddedColumns_data()
{
    QTest::addColumn<bool>("firstNamed");
    QTest::addColumn<bool>("secondNamed");
    QTest::addColumn<QStringList>("header");

    // A named wider input names what it adds, and a result without header gains one
    // that shows the numbers of its own columns. Without a name the added column
    // shows its number, in a header too.
    QTest::newRow("names added to numbers") << false << true << QStringList{"1", "2", "z"};
    QTest::newRow("names added to names") << true << true << QStringList{"a", "b", "z"};
    QTest::newRow("no name added to names") << true << false << QStringList{"a", "b", ""};
    QTest::newRow("no names") << false << false << QStringList();
}

void TestStackCross::stackByNumberNamesAddedColumns()
{
    QFETCH(bool, firstNamed);
    QFETCH(bool, secondNamed);
    QFETCH(QStringList, header);

    TestNode first(firstNamed ? QStringList{"a", "b"} : QStringList(), 2);
    if (firstNamed)
        first.data().setHeader({"a", "b"});
    first.data().appendRow({"1", "2"}, false);
    TestNode second(secondNamed ? QStringList{"x", "y", "z"} : QStringList(), 3);
    if (secondNamed)
        second.data().setHeader({"x", "y", "z"});
    second.data().appendRow({"3", "4", "5"}, false);

    TransformStack stack;
    stack.createParameters({&first, &second}, true);
    stack.parameter(QStringLiteral("Align_Cols"))->setValue(QStringLiteral("Column number"));
    const Dataset result = runOn(stack, {&first, &second});
    QCOMPARE(result.header(), header);
    QCOMPARE(result.columnName(ColumnIndex(2)), header.isEmpty() || header.last().isEmpty() ? "3" : "z");
    QCOMPARE(result.rowView(RowIndex(0)).toStringList(), (QStringList{"1", "2", ""}));
    QCOMPARE(result.rowView(RowIndex(1)).toStringList(), (QStringList{"3", "4", "5"}));
    QCOMPARE(result.columnRef(ColumnIndex(2)), second.data().columnRef(ColumnIndex(2)));
}

// Each list stops at its 1,000th line and ends with "...etc" on a line of its own.
void TestStackCross::stackMessageListsFillUp()
{
    QStringList names;
    for (int c = 0; c < 1001; ++c)
        names += {QStringLiteral("c%1").arg(c), QStringLiteral("c%1").arg(c)};
    const NodePtr input = tableNode(names, 1);
    TransformStack stack;
    stack.createParameters({input.get()}, true);
    runOn(stack, {input.get()});

    const QStringList infos = stack.infos();
    QCOMPARE(infos.size(), 1001);
    QVERIFY(infos.first().startsWith(QStringLiteral("Input 1 (")));
    QCOMPARE(infos.at(999), QStringLiteral("Added 'c499' (column 999)"));
    QCOMPARE(infos.last(), QStringLiteral("\n...etc"));

    const QStringList warnings = stack.warnings();
    QCOMPARE(warnings.size(), 1001);
    // Duplicate names in text order.
    QCOMPARE(warnings.at(0), QStringLiteral("2 column(s) named 'c0' in input datatset 1\n"));
    QCOMPARE(warnings.at(1), QStringLiteral("2 column(s) named 'c1' in input datatset 1\n"));
    QCOMPARE(warnings.at(2), QStringLiteral("2 column(s) named 'c10' in input datatset 1\n"));
    QCOMPARE(warnings.last(), QStringLiteral("\n...etc"));
}

// Input k of 200 has the columns id and c<k>: each lacks the 199 others, first those
// already there when it came (found without a match), then those added after it.
void TestStackCross::stackManyInputs()
{
    std::vector<NodePtr> nodes;
    for (int k = 1; k <= 200; ++k) {
        nodes.push_back(std::make_unique<TestNode>(QStringList{QStringLiteral("c%1").arg(k), QStringLiteral("id")}));
        nodes.back()->data().appendRow({QStringLiteral("v%1").arg(k), QString::number(k)}, false);
    }
    const QList<Node *> inputs = nodesOf(nodes);
    TransformStack stack;
    stack.createParameters(inputs, true);
    const Dataset result = runOn(stack, inputs);

    QCOMPARE(result.columnCount(), 201);
    QCOMPARE(result.rowCount(), 200);
    QCOMPARE(result.columnName(ColumnIndex(1)), QStringLiteral("id"));
    QCOMPARE(result.columnName(ColumnIndex(200)), QStringLiteral("c200"));
    for (int k = 1; k <= 200; ++k) {
        const int column = k == 1 ? 0 : k; // c1 is the base's first column
        const QStringList &row = result.rowView(RowIndex(k - 1)).toStringList();
        QCOMPARE(row.at(1), QString::number(k));
        QCOMPARE(row.at(column), QStringLiteral("v%1").arg(k));
        QCOMPARE(row.count(QString()), 199);
    }
    QCOMPARE(stack.summary(), QStringLiteral("200 inputs stacked"));

    const QStringList warnings = stack.warnings();
    QCOMPARE(warnings.size(), 1001);
    QVERIFY(warnings.at(0).endsWith(QStringLiteral(") missing 199 column(s) in the final dataset:")));
    QCOMPARE(warnings.at(1), QStringLiteral("c2"));
    QCOMPARE(warnings.at(199), QStringLiteral("c200"));
    QCOMPARE(warnings.at(200), QString());
    QVERIFY(warnings.at(201).startsWith(QStringLiteral("Input 2 (")));
    QCOMPARE(warnings.at(202), QStringLiteral("c1"));
    QCOMPARE(warnings.at(203), QStringLiteral("c3"));
    QVERIFY(warnings.at(603).startsWith(QStringLiteral("Input 4 (")));
    QCOMPARE(warnings.mid(604, 4), (QStringList{"c1", "c2", "c3", "c5"}));
}

// Once per input, at its start.
void TestStackCross::stackProgress()
{
    const NodePtr a = tableNode({"a"}, 3000);
    const NodePtr b = tableNode({"a"}, 10);
    TransformStack stack;
    stack.createParameters({a.get(), b.get()}, true);
    QCOMPARE(progressOf(stack, {a.get(), b.get(), a.get(), b.get()}), (QList<double>{0.0, 0.25, 0.5, 0.75}));
}

void TestStackCross::inputOrder_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::newRow("Stack") << TransformType::Stack;
    QTest::newRow("Cross") << TransformType::Cross;
}

// Stack remembers the order it was made for and each order it is told of; Cross the
// order of its last run, which a clone does not take over.
void TestStackCross::inputOrder()
{
    QFETCH(TransformType, type);
    const NodePtr a = tableNode({"a"}, 1);
    const NodePtr b = tableNode({"b"}, 1);
    a->setId(3);
    b->setId(4);
    const std::unique_ptr<Transform> transform(createTransform(type));
    transform->createParameters({a.get(), b.get()}, true);
    const bool stack = type == TransformType::Stack;
    if (!stack) {
        QVERIFY(transform->updateInputOrder({a.get(), b.get()}));
        runOn(*transform, {a.get(), b.get()});
    }
    QVERIFY(!transform->updateInputOrder({a.get(), b.get()}));
    QVERIFY(transform->updateInputOrder({b.get(), a.get()}));
    // Stack took the new order in; Cross waits for its next run.
    QCOMPARE(transform->updateInputOrder({b.get(), a.get()}), !stack);
    const std::unique_ptr<Transform> copy(transform->clone());
    QCOMPARE(copy->updateInputOrder({b.get(), a.get()}), !stack);

    runOn(*transform, {b.get(), a.get()});
    QVERIFY(!transform->updateInputOrder({b.get(), a.get()}));
}

// Reached only by calling execute: an item needs two inputs before it runs.
void TestStackCross::crossOneInputOrNone()
{
    const NodePtr a = tableNode({"a", "b"}, 2);
    TransformCross cross;
    const Dataset result = runOn(cross, {a.get()});
    QVERIFY(result == a->data());
    QCOMPARE(result.columnRefs(), a->data().columnRefs());
    QCOMPARE(cross.summary(), QStringLiteral("No changes"));
    QCOMPARE(runOn(cross, {}).columnCount(), 0);
    QVERIFY(cross.summary().isEmpty());
}

// One named input names all columns, the others by their numbers; the same table
// twice keeps its references the first time only.
void TestStackCross::crossHeaderOfAnyInput()
{
    TestNode unnamed({}, 2);
    unnamed.data().appendRow({"1", "2"}, false);
    const NodePtr named = tableNode({"x"}, 2);
    TransformCross cross;
    const Dataset result = runOn(cross, {&unnamed, named.get(), &unnamed});
    QCOMPARE(result.header(), (QStringList{"1", "2", "x", "1", "2"}));
    QCOMPARE(result.rowCount(), 2);
    QCOMPARE(result.rowView(RowIndex(1)).toStringList(), (QStringList{"1", "2", "x1", "1", "2"}));
    QCOMPARE(result.columnRef(ColumnIndex(0)), unnamed.data().columnRef(ColumnIndex(0)));
    QVERIFY(result.columnRef(ColumnIndex(3)).isNull());
    QCOMPARE(cross.summary(), QStringLiteral("Crossed 3 inputs"));
}

void TestStackCross::crossRowLimit_data()
{
    QTest::addColumn<QList<int>>("rowCounts");
    QTest::addColumn<bool>("tooMany");

    QTest::newRow("2,500,000,000") << QList<int>{50000, 50000} << true;
    QTest::newRow("2^32") << QList<int>{65536, 65536} << true;
    QTest::newRow("past the limit, then a 0") << QList<int>{65536, 65536, 65536, 0} << false;
    QTest::newRow("0 first") << QList<int>{0, 65536, 65536} << false;
}

// The product is checked before any row is made: no progress, no rows. A table
// without rows makes it 0 however large the others are.
void TestStackCross::crossRowLimit()
{
    QFETCH(QList<int>, rowCounts);
    QFETCH(bool, tooMany);

    std::vector<NodePtr> nodes;
    for (int k = 0; k < rowCounts.size(); ++k)
        nodes.push_back(countingNode(QStringLiteral("n%1").arg(k), rowCounts.at(k)));
    const QList<Node *> inputs = nodesOf(nodes);
    TransformCross cross;
    QSignalSpy progress(&cross, &Transform::processed);
    const Dataset result = runOn(cross, inputs);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(result.rowCount(), 0);
    QCOMPARE(result.columnCount(), tooMany ? 0 : rowCounts.size());
    QCOMPARE(cross.warnings(), tooMany ? QStringList{"Too many rows"} : QStringList());
    QCOMPARE(cross.summary(), tooMany ? QStringLiteral("Too many rows")
                                      : QStringLiteral("Crossed %1 inputs").arg(rowCounts.size()));
}

void TestStackCross::crossProgress()
{
    const NodePtr a = countingNode(QStringLiteral("a"), 50);
    const NodePtr b = countingNode(QStringLiteral("b"), 50);
    TransformCross cross;
    QCOMPARE(progressOf(cross, {a.get(), b.get()}), (QList<double>{0.0, 0.4, 0.8}));
}

// 40,000 x 40,000 rows would need far more memory than the guard allows: the run
// ends with the guard's message.
void TestStackCross::crossStopsAtMemoryGuard()
{
    TestSettings store;
    setProgressClock(memoryguardrun::steppingClock);
    QGraphicsScene scene;
    auto *top = countingNode(QStringLiteral("a"), 40000).release();
    auto *bottom = countingNode(QStringLiteral("b"), 40000).release();
    top->setPos(0, 0);
    bottom->setPos(0, 100);
    auto *node = new TransformNode(new TransformCross);
    for (Node *item : {static_cast<Node *>(top), static_cast<Node *>(bottom), static_cast<Node *>(node)})
        scene.addItem(item);
    scene.addItem(new Connection(top, node));
    scene.addItem(new Connection(bottom, node));
    store.store()->setMaxMemoryUsage(processMemoryInGiB() + 0.1);
    QVERIFY_EXCEPTION_THROWN(node->process(false, false), MaxMemoryException);
    setProgressClock(nullptr);
    QCOMPARE(node->status(), int(Node::Error));
    QCOMPARE(node->warningsText(false), QStringLiteral("Maximum memory exceeded"));
}

QTEST_MAIN(TestStackCross)
#include "tst_stackcross.moc"
