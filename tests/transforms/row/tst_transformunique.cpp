// What the golden cases of Unique cannot show: which options it uses, the
// drill-down links and progress.
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/row/transformunique.h"
#include "tests/transforms/row/rowfixture.h"

#include <QtTest>

// Runs the unique transform on keyNode inputs and checks which options count as in use, which
// drill-down links the result carries and which fractions processed() reports. setAggregations
// gives two columns their aggregation through Column_Options; the tests then read the parameter
// states or execute the transform with runOn. The aggregation type is declared to the meta-type
// system because the test data has a column of it.
Q_DECLARE_METATYPE(UniqueAggregation)

namespace {

// Sets the whole option anew, one entry for column 1 and one for column 2, so a second call in a
// test replaces the first.
void setAggregations(Transform &unique, UniqueAggregation first, UniqueAggregation second)
{
    unique.parameter("Column_Options")
        ->setValue(uniqueOptionsToVariant({{TestNode::ref(1), first}, {TestNode::ref(2), second}}));
}

} // namespace

class TestTransformUnique : public QObject
{
    Q_OBJECT

private slots:
    void optionsInUse_data();
    void optionsInUse();
    void drilldown();
    void progressInTwoHalves();
};

void TestTransformUnique::optionsInUse_data()
{
    QTest::addColumn<UniqueAggregation>("aggregation");
    QTest::addColumn<bool>("delimiterUsed");
    QTest::addColumn<bool>("datesUsed");
    // Takes the aggregations from the list itself, so one added there gets a test row without a
    // change here, and is expected to use neither option unless it is named below.
    for (const int value : uniqueAggregationValues()) {
        const auto aggregation = UniqueAggregation(value);
        QTest::newRow(qPrintable(uniqueAggregationName(aggregation)))
            << aggregation << (aggregation == UniqueConcat || aggregation == UniqueConcatUnique)
            << (aggregation == UniqueMaximum || aggregation == UniqueMinimum);
    }
}

// The delimiter only for the two concatenations; the preferred date formats only for
// Maximum and Minimum.
void TestTransformUnique::optionsInUse()
{
    QFETCH(UniqueAggregation, aggregation);
    QFETCH(bool, delimiterUsed);
    QFETCH(bool, datesUsed);
    const auto input = keyNode({});
    const auto unique = transformFor<TransformUnique>(input.get());
    // The first column stays at UniqueKeep, so a difference between the test rows can come from
    // the second column alone.
    setAggregations(*unique, UniqueKeep, aggregation);
    QCOMPARE(unique->parameterStates(), (ParameterStates{{"Delim", delimiterUsed}}));
    QCOMPARE(unique->usesDateFormats(), datesUsed);
}

void TestTransformUnique::drilldown()
{
    const auto input = keyNode({"x", "y", "x", "x"});
    input->data().addDrilldownRow(RowIndex(0), ColumnIndex(-1), RowIndex(9));
    const auto unique = transformFor<TransformUnique>(input.get());
    unique->parameter("Drilldown")->setValue(true);

    // No column has UniqueKeep here, so no links are expected although Drilldown is on, not even
    // the input's own to row 9.
    setAggregations(*unique, UniqueKeepFirst, UniqueSum);
    QVERIFY(runOn(*unique, input.get()).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());

    // With the first column as UniqueKeep the rows form two groups: x from rows 0, 2 and 3, and y
    // from row 1.
    setAggregations(*unique, UniqueKeep, UniqueSum);
    const Dataset result = runOn(*unique, input.get());
    QCOMPARE(result.columnValues(ColumnIndex(1)), (QStringList{"5", "1"}));
    QCOMPARE(result.drilldownRows(RowIndex(0), ColumnIndex(1)),
             (QList<RowIndex>{RowIndex(0), RowIndex(2), RowIndex(3)}));
    QCOMPARE(result.drilldownRows(RowIndex(1), ColumnIndex(-1)), QList<RowIndex>{RowIndex(1)});

    unique->parameter("Drilldown")->setValue(false);
    QVERIFY(runOn(*unique, input.get()).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());
}

// Grouping the rows is the first half; making one row of each group the second.
void TestTransformUnique::progressInTwoHalves()
{
    // 2500 rows give 2000 keys, the first 500 of them twice. Rows 0, 1000 and 2000 of 2500 report
    // 0, 0.2 and 0.4 in the first half; groups 0 and 1000 of 2000 report 0.5 and 0.75 in the
    // second, which counts groups and not rows.
    QStringList keys;
    for (int r = 0; r < 2500; ++r)
        keys.append(QString::number(r % 2000));
    const auto input = keyNode(keys);
    const auto unique = transformFor<TransformUnique>(input.get());
    QSignalSpy progress(unique.get(), &Transform::processed);
    QCOMPARE(runOn(*unique, input.get()).rowCount(), 2000);
    QCOMPARE(progressFractions(progress), (QList<double>{0.0, 0.2, 0.4, 0.5, 0.75}));
}

QTEST_MAIN(TestTransformUnique)
#include "tst_transformunique.moc"
