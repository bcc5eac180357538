// What the golden cases of the column-shaping transforms cannot reach: early
// returns, progress, columns changed upstream after the options were chosen, and a
// copy count too large for memory.
#include "tests/transforms/transformedgerun.h"

#include "core/systeminfo.h"
#include "graph/connection.h"
#include "graph/maxmemoryexception.h"
#include "graph/nodeprogress.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parametervalues.h"

#include <QGraphicsScene>
#include <QtTest>

class TestColumnShapes : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void reorderFollowsColumnsUpstream();
    void renameFollowsItsColumn();
    void removeAddedColumnUnlessDefaultsApplied();
    void copyCountBeyondMemoryStopsAtTheGuard();
};

void TestColumnShapes::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    // Without an option, what each one's design says.
    QTest::newRow("remove") << TransformType::RemoveCols << "Columns" << QString();
    QTest::newRow("reorder") << TransformType::Reorder << "Columns" << QString();
    QTest::newRow("rename") << TransformType::RenameCols << "RenameColumns" << "No changes";
    QTest::newRow("new column") << TransformType::NewCol << "New_Value" << QString();
    QTest::newRow("copy") << TransformType::Copy << "Copies" << QString();
    QTest::newRow("concat") << TransformType::Concat << "Keep_Empty" << QString();
    QTest::newRow("offset") << TransformType::Offset << "Wraparound" << QString();
}

void TestColumnShapes::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const auto input = tableNode({"a", "b"}, 3);
    const auto transform = madeFor(type, input.get());
    verifyEarlyReturns(*transform, input.get(), dropped, summary);
}

void TestColumnShapes::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QList<double>>("fractions");
    const QVariantMap none;
    // Per column visited, from the last column down.
    QTest::newRow("remove") << TransformType::RemoveCols << 0 << none << QList<double>{0.0, 0.25, 0.5, 0.75};
    // Per column of the new order, also without rows.
    QTest::newRow("reorder") << TransformType::Reorder << 0 << QVariantMap{{"Columns", refsOf({4, 3, 2, 1})}}
                             << QList<double>{0.0, 0.25, 0.5, 0.75};
    // Per copy made: a huge count from a document must report as it goes.
    QTest::newRow("copy") << TransformType::Copy << 0 << QVariantMap{{"Columns", refsOf({1, 3})}, {"Copies", 2}}
                          << QList<double>{0.0, 0.25, 0.5, 0.75};
    // Before every thousandth row, row 0 included.
    QTest::newRow("new column") << TransformType::NewCol << 2500 << QVariantMap{{"New_Value", "v"}}
                                << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("concat") << TransformType::Concat << 2500 << QVariantMap{{"Columns", refsOf({1, 2})}}
                            << QList<double>{0.0, 0.4, 0.8};
    // Work that does not grow with the rows, or that the design keeps silent.
    QTest::newRow("rename") << TransformType::RenameCols << 2500 << none << QList<double>();
    QTest::newRow("offset") << TransformType::Offset << 2500
                            << QVariantMap{{"Columns", refsOf({1})}, {"Offset_Amount", 1}} << QList<double>();
}

void TestColumnShapes::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, rows);
    QFETCH(QVariantMap, options);
    QFETCH(QList<double>, fractions);
    const auto input = tableNode({"a", "b", "c", "d"}, rows);
    const auto transform = madeFor(type, input.get());
    for (auto it = options.constBegin(); it != options.constEnd(); ++it)
        transform->parameter(it.key())->setValue(it.value());
    QCOMPARE(progressOf(*transform, input.get()), fractions);
    QVERIFY(!transform->summary().isEmpty());
}

// Columns are found by reference: an order chosen earlier survives columns added,
// removed and renamed upstream.
void TestColumnShapes::reorderFollowsColumnsUpstream()
{
    const auto input = tableNode({"a", "b", "c"}, 1);
    const auto reorder = madeFor(TransformType::Reorder, input.get());
    reorder->parameter("Columns")->setValue(refsOf({3, 1}));
    Dataset result = runOn(*reorder, {input.get()});
    QCOMPARE(result.header(), (QStringList{"c", "a", "b"}));
    QCOMPARE(result.rowView(RowIndex(0)).toStringList(), (QStringList{"c0", "a0", "b0"}));
    QCOMPARE(result.columnRefs(), (QList<ColumnRef>{TestNode::ref(3), TestNode::ref(1), TestNode::ref(2)}));

    Dataset &upstream = input->data();
    upstream.addColumn();
    upstream.setColumnRef(ColumnIndex(3), TestNode::ref(4));
    upstream.setColumnName(ColumnIndex(3), "d");
    upstream.setCell(RowIndex(0), ColumnIndex(3), "d0");
    result = runOn(*reorder, {input.get()});
    QCOMPARE(result.header(), (QStringList{"c", "a", "b", "d"}));
    QCOMPARE(reorder->summary(), QStringLiteral("3 cols reordered"));

    upstream.removeColumn(ColumnIndex(0));
    upstream.setColumnName(ColumnIndex(1), "C");
    result = runOn(*reorder, {input.get()});
    QCOMPARE(result.header(), (QStringList{"C", "b", "d"}));
    QCOMPARE(result.rowView(RowIndex(0)).toStringList(), (QStringList{"c0", "b0", "d0"}));
    QCOMPARE(reorder->summary(), QStringLiteral("2 cols reordered"));
}

void TestColumnShapes::renameFollowsItsColumn()
{
    const auto input = tableNode({"a", "b", "c"}, 1);
    const auto rename = madeFor(TransformType::RenameCols, input.get());
    rename->parameter("RenameColumns")->setValue(columnRenamesToVariant(
        {ColumnRename{TestNode::ref(2), "B"}, ColumnRename{ColumnRef(9, 9), "gone"}}));
    QCOMPARE(runOn(*rename, {input.get()}).header(), (QStringList{"a", "B", "c"}));

    // Upstream the renamed column moves to the front and gets another name.
    Dataset &upstream = input->data();
    upstream.setColumnRefs({TestNode::ref(2), TestNode::ref(1), TestNode::ref(3)});
    upstream.setHeader({"x", "a", "c"});
    QCOMPARE(runOn(*rename, {input.get()}).header(), (QStringList{"B", "a", "c"}));
    QCOMPARE(rename->summary(), QStringLiteral("1 col renamed"));
    QVERIFY(rename->infos().isEmpty());
}

// A column added upstream after the choice is not checked, so it is removed, until
// the defaults are applied again for a new input.
void TestColumnShapes::removeAddedColumnUnlessDefaultsApplied()
{
    const auto input = tableNode({"a", "b"}, 1);
    const auto remove = madeFor(TransformType::RemoveCols, input.get());
    QCOMPARE(runOn(*remove, {input.get()}).header(), (QStringList{"a", "b"}));
    QCOMPARE(remove->summary(), QStringLiteral("No changes"));

    Dataset &upstream = input->data();
    upstream.addColumn();
    upstream.setColumnRef(ColumnIndex(2), TestNode::ref(3));
    upstream.setColumnName(ColumnIndex(2), "c");
    QCOMPARE(runOn(*remove, {input.get()}).header(), (QStringList{"a", "b"}));
    QCOMPARE(remove->summary(), QStringLiteral("1 col removed"));

    remove->setSourceNodes({input.get()}, false);
    QCOMPARE(runOn(*remove, {input.get()}).columnCount(), 2);
    remove->setSourceNodes({input.get()}, true);
    QCOMPARE(runOn(*remove, {input.get()}).header(), (QStringList{"a", "b", "c"}));
}

namespace {
qint64 g_now = 0;
// Every report is a new time window, so each one reads the process memory.
qint64 steppingClock()
{
    return g_now += 1000;
}
} // namespace

// The largest count the editor allows ends with the memory guard's message rather
// than with the process out of memory.
void TestColumnShapes::copyCountBeyondMemoryStopsAtTheGuard()
{
    TestSettings store;
    setProgressClock(steppingClock);
    QGraphicsScene scene;
    auto *input = new TestNode({"a", "b"});
    for (int r = 0; r < 2000; ++r)
        input->data().appendRow({QString::number(r), QString()}, false);
    auto *node = new TransformNode(createTransform(TransformType::Copy));
    scene.addItem(input);
    scene.addItem(node);
    scene.addItem(new Connection(input, node));
    Transform *copy = node->transform();
    copy->createParameters({input}, true);
    copy->parameter("Columns")->setValue(refsOf({1}));
    copy->parameter("Copies")->setValue(999999999);
    // Copies share their cells: each costs only its column's description, so the
    // guard is set close above what the process holds.
    store.store()->setMaxMemoryUsage(processMemoryInGiB() + 0.02);

    QVERIFY_EXCEPTION_THROWN(node->process(false, false), MaxMemoryException);
    setProgressClock(nullptr);
    QCOMPARE(node->status(), int(Node::Error));
    QCOMPARE(node->warningsText(false), QStringLiteral("Maximum memory exceeded"));
}

QTEST_MAIN(TestColumnShapes)
#include "tst_columnshapes.moc"
