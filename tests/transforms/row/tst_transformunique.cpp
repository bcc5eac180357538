// What the golden cases of Unique cannot show: which options it uses, the
// drill-down links and progress.
#include "core/dataset.h"
#include "transforms/framework/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/row/transformunique.h"
#include "tests/transforms/framework/testnode.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(UniqueAggregation)

namespace {

// Column "a" holds the keys, "b" the 0-based row.
TestNode *keyNode(const QStringList &keys)
{
    auto *node = new TestNode({"a", "b"});
    for (int r = 0; r < keys.size(); ++r)
        node->data().appendRow({keys.at(r), QString::number(r)}, false);
    return node;
}

void setAggregations(Transform &unique, UniqueAggregation first, UniqueAggregation second)
{
    unique.parameter("Column_Options")
        ->setValue(uniqueOptionsToVariant({{TestNode::ref(1), first}, {TestNode::ref(2), second}}));
}

Dataset run(Transform &unique, Node *input)
{
    unique.clearMessages();
    bool failed = false;
    return unique.execute({input}, &failed);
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
    QScopedPointer<TestNode> input(keyNode({}));
    TransformUnique unique;
    unique.createParameters({input.data()}, true);
    setAggregations(unique, UniqueKeep, aggregation);
    QCOMPARE(unique.parameterStates(), (ParameterStates{{"Delim", delimiterUsed}}));
    QCOMPARE(unique.usesDateFormats(), datesUsed);
}

void TestTransformUnique::drilldown()
{
    QScopedPointer<TestNode> input(keyNode({"x", "y", "x", "x"}));
    input->data().addDrilldownRow(RowIndex(0), ColumnIndex(-1), RowIndex(9));
    TransformUnique unique;
    unique.createParameters({input.data()}, true);
    unique.parameter("Drilldown")->setValue(true);

    setAggregations(unique, UniqueKeepFirst, UniqueSum);
    QVERIFY(run(unique, input.data()).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());

    setAggregations(unique, UniqueKeep, UniqueSum);
    const Dataset result = run(unique, input.data());
    QCOMPARE(result.columnValues(ColumnIndex(1)), (QStringList{"5", "1"}));
    QCOMPARE(result.drilldownRows(RowIndex(0), ColumnIndex(1)),
             (QList<RowIndex>{RowIndex(0), RowIndex(2), RowIndex(3)}));
    QCOMPARE(result.drilldownRows(RowIndex(1), ColumnIndex(-1)), QList<RowIndex>{RowIndex(1)});

    unique.parameter("Drilldown")->setValue(false);
    QVERIFY(run(unique, input.data()).drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());
}

// Grouping the rows is the first half; making one row of each group the second.
void TestTransformUnique::progressInTwoHalves()
{
    QStringList keys;
    for (int r = 0; r < 2500; ++r)
        keys.append(QString::number(r % 2000));
    QScopedPointer<TestNode> input(keyNode(keys));
    TransformUnique unique;
    unique.createParameters({input.data()}, true);
    QSignalSpy progress(&unique, &Transform::processed);
    QCOMPARE(run(unique, input.data()).rowCount(), 2000);
    QList<double> fractions;
    for (const QList<QVariant> &arguments : progress)
        fractions.append(arguments.at(0).toDouble());
    QCOMPARE(fractions, (QList<double>{0.0, 0.2, 0.4, 0.5, 0.75}));
}

QTEST_MAIN(TestTransformUnique)
#include "tst_transformunique.moc"
