// What the golden cases cannot reach: early returns, columns removed upstream and
// progress, for every transform that has a class.
#include "transforms/transformregistry.h"

#include "core/dataset.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/transform.h"
#include "framework/testnode.h"

#include <QtTest>

#include <memory>

namespace {

// Columns a, b with references 7*1, 7*2 and rows "x<r>", "<r>".
std::unique_ptr<TestNode> twoColumns(int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{"a", "b"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QStringLiteral("x%1").arg(r), QString::number(r)}, false);
    return node;
}

std::unique_ptr<Transform> made(TransformType type, Node *input)
{
    std::unique_ptr<Transform> transform(createTransform(type));
    transform->createParameters({input}, true);
    return transform;
}

Dataset run(Transform &transform, const QList<Node *> &inputs)
{
    transform.clearMessages();
    bool failed = false;
    return transform.execute(inputs, &failed);
}

} // namespace

Q_DECLARE_METATYPE(TransformType)

class TestTransformEdges : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void removedColumns();
    void progress_data();
    void progress();
};

void TestTransformEdges::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("summary");
    // Without its one input a transform gives an empty table and no summary; without
    // an option, what each one's design says.
    QTest::newRow("filter") << TransformType::Filter << "Disable" << 0 << QString();
    QTest::newRow("if") << TransformType::If << "Case_Sensitive" << 2 << QString();
    QTest::newRow("compare") << TransformType::Compare << "Column2" << 0 << "0 true, 0 false";
    QTest::newRow("dedupe") << TransformType::Dedupe << "Drilldown" << 0 << QString();
    QTest::newRow("unique") << TransformType::Unique << "Count" << 0 << QString();
    QTest::newRow("calculate") << TransformType::Calculate << "Type2" << 0 << "0 calculations succeeded, 0 failed";
    QTest::newRow("verify") << TransformType::Verify << "No_Error" << 2 << QString();
}

void TestTransformEdges::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(int, columns);
    QFETCH(QString, summary);
    const auto input = twoColumns(3);
    const auto transform = made(type, input.get());
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        const Dataset result = run(*transform, inputs);
        QCOMPARE(result.columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    QList<Parameter *> kept = transform->parameters();
    kept.removeOne(transform->parameter(dropped));
    transform->setParameters(kept);
    const Dataset result = run(*transform, {input.get()});
    QCOMPARE(result.columnCount(), columns);
    QCOMPARE(transform->summary(), summary);
}

// A condition on a column that no longer exists never holds.
void TestTransformEdges::removedColumns()
{
    const auto input = twoColumns(3);
    const ColumnRef gone(9, 9);

    const auto filter = made(TransformType::Filter, input.get());
    filter->parameter("Columns")->setValue(filterSpecToVariant(FilterSpec{true, true, {Condition(gone, MatchIsNotEmpty, "")}}));
    QCOMPARE(run(*filter, {input.get()}).rowCount(), 0);
    QCOMPARE(filter->summary(), QStringLiteral("3 rows removed"));
    filter->parameter("Columns")->setValue(filterSpecToVariant(FilterSpec{false, false, {Condition(gone, MatchIsNotEmpty, "")}}));
    QCOMPARE(run(*filter, {input.get()}).rowCount(), 3);

    const auto ifTransform = made(TransformType::If, input.get());
    IfTable table;
    table.clauses.append(IfClause{{Condition(gone, MatchIsNotEmpty, "")}, "then"});
    table.elseResult = QStringLiteral("else");
    ifTransform->parameter("If")->setValue(ifTableToVariant(table));
    const Dataset result = run(*ifTransform, {input.get()});
    QCOMPARE(result.columnValues(ColumnIndex(2)), (QStringList{"else", "else", "else"}));

    // Nor is anything calculated from one: the new column stays empty and unnamed.
    const auto calculate = made(TransformType::Calculate, input.get());
    calculate->parameter("Column1")->setValue(TestNode::ref(2).toVariant());
    calculate->parameter("Column2")->setValue(gone.toVariant());
    const Dataset calculated = run(*calculate, {input.get()});
    QCOMPARE(calculated.header(), (QStringList{"a", "b", ""}));
    QCOMPARE(calculated.columnValues(ColumnIndex(2)), (QStringList{"", "", ""}));
    QCOMPARE(calculate->summary(), QStringLiteral("0 calculations succeeded, 3 failed"));
}

void TestTransformEdges::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::newRow("filter") << TransformType::Filter;
    QTest::newRow("if") << TransformType::If;
    QTest::newRow("compare") << TransformType::Compare;
    QTest::newRow("calculate") << TransformType::Calculate;
}

// Before every thousandth row, row 0 included.
void TestTransformEdges::progress()
{
    QFETCH(TransformType, type);
    const auto input = twoColumns(2500);
    const auto transform = made(type, input.get());
    if (Parameter *columns = transform->parameter("Columns"))
        columns->setValue(filterSpecToVariant(FilterSpec{true, true, {Condition(TestNode::ref(1), MatchContains, "1")}}));
    if (Parameter *branches = transform->parameter("If")) {
        IfTable table;
        table.clauses.append(IfClause{{Condition(TestNode::ref(2), MatchGreaterThan, "5")}, "big"});
        branches->setValue(ifTableToVariant(table));
    }
    if (transform->parameter("Column1")) {
        transform->parameter("Column1")->setValue(TestNode::ref(1).toVariant());
        transform->parameter("Column2")->setValue(TestNode::ref(2).toVariant());
    }
    QSignalSpy spy(transform.get(), &Transform::processed);
    run(*transform, {input.get()});
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    QCOMPARE(fractions, (QList<double>{0.0, 0.4, 0.8}));
    QVERIFY(!transform->summary().isEmpty());
}

QTEST_MAIN(TestTransformEdges)
#include "tst_transformedges.moc"
