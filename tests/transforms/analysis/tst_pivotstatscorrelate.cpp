// What the golden cases under pivot/, stats/ and correlate/ cannot show: early
// returns, progress, the pivot's drill-down links, its option states and sources,
// and a pivot too large for memory stopped by the guard.
#include "tests/transforms/memoryguardrun.h"
#include "tests/transforms/transformedgerun.h"

#include "transforms/analysis/transformpivot.h"

namespace {

// Region, Product, Amount: North/A/10, South/A/20, North/B/5 (a new node: the caller
// owns it).
TestNode *regionNode()
{
    auto *node = new TestNode({"Region", "Product", "Amount"});
    node->data().appendRow({"North", "A", "10"}, false);
    node->data().appendRow({"South", "A", "20"}, false);
    node->data().appendRow({"North", "B", "5"}, false);
    return node;
}

// Columns a, b, c with rows "<r % 5>", "<r % 7>", "<r>".
std::unique_ptr<TestNode> numberNode(int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{"a", "b", "c"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QString::number(r % 5), QString::number(r % 7), QString::number(r)}, false);
    return node;
}

// Pivot rows by column 1, columns by column 2, values of column 3.
void choosePivotColumns(Transform &pivot)
{
    pivot.parameter("Columns")->setValue(TestNode::ref(1).toVariant());
    pivot.parameter("Rows")->setValue(TestNode::ref(2).toVariant());
    pivot.parameter("Sum")->setValue(TestNode::ref(3).toVariant());
}

void chooseColumns(Transform &transform)
{
    if (transform.typeId() == int(TransformType::Pivot))
        choosePivotColumns(transform);
    else
        transform.parameter("Columns")->setValue(refsOf({1, 2, 3}));
}

QList<int> drilldownOf(const Dataset &result, int row, int column)
{
    QList<int> rows;
    for (RowIndex source : result.drilldownRows(RowIndex(row), ColumnIndex(column)))
        rows.append(source.value());
    return rows;
}

} // namespace

class TestPivotStatsCorrelate : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void pivotDrilldown_data();
    void pivotDrilldown();
    void pivotOptionStates();
    void pivotKeepsSourcesWithoutInput();
    void pivotTooLargeStopsAtTheGuard();
};

void TestPivotStatsCorrelate::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("pivot") << TransformType::Pivot << "Drilldown";
    QTest::newRow("stats") << TransformType::Stats << "On";
    QTest::newRow("correlate") << TransformType::Correlate << "Columns";
}

// Without its one input, or without one of its options, each gives an empty table
// and no summary.
void TestPivotStatsCorrelate::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    const auto input = numberNode(3);
    const auto transform = madeFor(type, input.get());
    chooseColumns(*transform);
    QVERIFY(runOn(*transform, {input.get()}).columnCount() > 0);
    verifyEarlyReturns(*transform, input.get(), dropped, QString());
}

void TestPivotStatsCorrelate::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("fractions");
    // Pivot: half for reading every thousandth row, half for building every thousandth
    // result row (5 here). Stats: once per column. Correlate: before each of the
    // n x n cells, by the pairs computed so far.
    QTest::newRow("pivot") << TransformType::Pivot << 2500 << QList<double>{0.0, 0.2, 0.4, 0.5};
    QTest::newRow("stats") << TransformType::Stats << 2500 << QList<double>{0.0, 1.0 / 3, 2.0 / 3};
    QTest::newRow("correlate") << TransformType::Correlate << 10
                               << QList<double>{0.0, 0.0, 1.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0, 1.0, 1.0};
}

void TestPivotStatsCorrelate::progress()
{
    QFETCH(TransformType, type);
    QFETCH(int, rows);
    QFETCH(QList<double>, fractions);
    const auto input = numberNode(rows);
    const auto transform = madeFor(type, input.get());
    chooseColumns(*transform);
    const QList<double> reported = progressOf(*transform, input.get());
    QCOMPARE(reported.size(), fractions.size());
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qFuzzyCompare(1.0 + reported.at(i), 1.0 + fractions.at(i)), qPrintable(QString::number(i)));
}

void TestPivotStatsCorrelate::pivotDrilldown_data()
{
    QTest::addColumn<bool>("drill");
    QTest::addColumn<QString>("totalType");
    QTest::newRow("on") << true << "Rows and columns";
    QTest::newRow("off") << false << "Rows and columns";
    QTest::newRow("total row removed") << true << "Rows";
}

// Cells lead to the input rows they summarise (0-based here), totals to the rows of
// their row or column; the grand total leads nowhere.
void TestPivotStatsCorrelate::pivotDrilldown()
{
    QFETCH(bool, drill);
    QFETCH(QString, totalType);
    const std::unique_ptr<TestNode> input(regionNode());
    const auto pivot = madeFor(TransformType::Pivot, input.get());
    choosePivotColumns(*pivot);
    pivot->parameter("Drilldown")->setValue(drill);
    pivot->parameter("Total_Type")->setValue(totalType);
    const Dataset result = runOn(*pivot, {input.get()});
    const bool totalRow = totalType != QLatin1String("Rows");
    QCOMPARE(result.rowCount(), totalRow ? 3 : 2);
    const auto expect = [&](const QList<int> &rows) { return drill ? rows : QList<int>(); };
    QCOMPARE(drilldownOf(result, 0, 1), expect({0}));    // North, A
    QCOMPARE(drilldownOf(result, 0, 2), expect({2}));    // North, B
    QCOMPARE(drilldownOf(result, 1, 2), QList<int>());   // South, B: no values
    QCOMPARE(drilldownOf(result, 0, 3), expect({0, 2})); // North's total
    QCOMPARE(drilldownOf(result, 1, 3), expect({1}));    // South's total
    QCOMPARE(drilldownOf(result, 2, 1), expect(totalRow ? QList<int>{0, 1} : QList<int>())); // A's total
    QCOMPARE(drilldownOf(result, 2, 3), QList<int>());   // grand total
}

// "Total by" shows only with totals and both source columns; either source column
// may stay unset while the other is set.
void TestPivotStatsCorrelate::pivotOptionStates()
{
    const std::unique_ptr<TestNode> input(regionNode());
    const auto pivot = madeFor(TransformType::Pivot, input.get());
    Parameter *rowSource = pivot->parameter("Columns");
    Parameter *columnSource = pivot->parameter("Rows");
    QCOMPARE(pivot->parameterStates(), (ParameterStates{{"Total_Type", false}}));
    QVERIFY(rowSource->isUnset());
    QVERIFY(columnSource->isUnset());

    rowSource->setValue(TestNode::ref(1).toVariant());
    QCOMPARE(pivot->parameterStates(), (ParameterStates{{"Total_Type", false}}));
    QVERIFY(!columnSource->isUnset());

    columnSource->setValue(TestNode::ref(2).toVariant());
    QCOMPARE(pivot->parameterStates(), (ParameterStates{{"Total_Type", true}}));
    pivot->parameter("Totals")->setValue(false);
    QCOMPARE(pivot->parameterStates(), (ParameterStates{{"Total_Type", false}}));

    rowSource->setValue(QVariant());
    pivot->parameterStates();
    QVERIFY(!rowSource->isUnset());
    QVERIFY(!columnSource->isUnset());
}

// Without an input the column options keep their source; with one they take it.
void TestPivotStatsCorrelate::pivotKeepsSourcesWithoutInput()
{
    const std::unique_ptr<TestNode> first(regionNode());
    const std::unique_ptr<TestNode> second(regionNode());
    const auto pivot = madeFor(TransformType::Pivot, first.get());
    pivot->setSourceNodes({}, true);
    for (const char *key : {"Rows", "Columns", "Sum"})
        QCOMPARE(pivot->parameter(key)->sourceNode(), first.get());
    pivot->setSourceNodes({second.get()}, false);
    for (const char *key : {"Rows", "Columns", "Sum"})
        QCOMPARE(pivot->parameter(key)->sourceNode(), second.get());
}

// Distinct keys on both sides make a table of rows x columns cells: its rows report
// progress, so the memory guard ends the run before memory does.
void TestPivotStatsCorrelate::pivotTooLargeStopsAtTheGuard()
{
    auto *input = new TestNode({"Row", "Column", "Value"});
    for (int r = 0; r < 40000; ++r)
        input->data().appendRow({QString::number(r), QString::number(r), QStringLiteral("1")}, false);
    auto *pivot = new TransformPivot;
    pivot->createParameters({input}, true);
    choosePivotColumns(*pivot);
    verifyStopsAtMemoryGuard(pivot, input);
}

QTEST_MAIN(TestPivotStatsCorrelate)
#include "tst_pivotstatscorrelate.moc"
