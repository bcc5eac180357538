// What the golden cases under gather/, spread/ and moving/ cannot show: early
// returns, progress, a gather undone by a spread, padding that can be stopped, and
// the options that depend on others.
#include "transforms/column/transformgather.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformspread.h"

#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "tests/transforms/framework/transformrun.h"
#include "transforms/framework/parameter.h"

#include <QtTest>

#include <memory>

namespace {

// A node of the header's columns (none when empty) and rows.
std::unique_ptr<TestNode> tableNode(const QStringList &header, const QList<QStringList> &rows)
{
    auto node = std::make_unique<TestNode>(header, header.isEmpty() ? rows.value(0).size() : -1);
    for (const QStringList &row : rows)
        node->data().appendRow(row, false);
    return node;
}

// Columns Name, Key, Value with n rows "n<r>", "k<r % 5>", "<r>".
std::unique_ptr<TestNode> keyValueNode(int rows)
{
    QList<QStringList> cells;
    for (int r = 0; r < rows; ++r)
        cells.append({QStringLiteral("n%1").arg(r), QStringLiteral("k%1").arg(r % 5), QString::number(r)});
    return tableNode({"Name", "Key", "Value"}, cells);
}

std::unique_ptr<Transform> made(const QString &kind, Node *input)
{
    std::unique_ptr<Transform> transform;
    if (kind == QLatin1String("gather"))
        transform = std::make_unique<TransformGather>();
    else if (kind == QLatin1String("spread"))
        transform = std::make_unique<TransformSpread>();
    else
        transform = std::make_unique<TransformMoving>();
    transform->createParameters({input}, true);
    return transform;
}

// Chooses the columns of the key-value table each transform works on.
void chooseColumns(Transform &transform)
{
    if (Parameter *columns = transform.parameter("Columns"))
        columns->setValue(columns->columnNumbersToVariant({ColumnNumber(2), ColumnNumber(3)}));
    if (Parameter *key = transform.parameter("Key_Column")) {
        if (key->kind() == ParameterKind::SingleColumn) {
            key->setValue(TestNode::ref(2).toVariant());
            transform.parameter("Value_Column")->setValue(TestNode::ref(3).toVariant());
        }
    }
    if (Parameter *column = transform.parameter("Column"))
        column->setValue(TestNode::ref(3).toVariant());
}

} // namespace

class TestGatherSpreadMoving : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void gatherThenSpreadRestores_data();
    void gatherThenSpreadRestores();
    void spreadPaddingCanBeStoppedByGuard();
    void spreadKeepsSourcesWithoutInput();
    void movingNameState();
};

void TestGatherSpreadMoving::earlyReturns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("gather") << "gather" << "Value_Column";
    QTest::newRow("spread") << "spread" << "Max_New_Cols";
    QTest::newRow("moving") << "moving" << "Incomplete";
}

// Without exactly one input, or without one of its options, a transform gives an
// empty table and no summary.
void TestGatherSpreadMoving::earlyReturns()
{
    QFETCH(QString, kind);
    QFETCH(QString, dropped);
    const auto input = keyValueNode(3);
    const auto transform = made(kind, input.get());
    chooseColumns(*transform);
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        QCOMPARE(runTransform(*transform, inputs).columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    QVERIFY(runTransform(*transform, {input.get()}).columnCount() > 0);
    QList<Parameter *> kept = transform->parameters();
    kept.removeOne(transform->parameter(dropped));
    transform->setParameters(kept);
    QCOMPARE(runTransform(*transform, {input.get()}).columnCount(), 0);
    QVERIFY(transform->summary().isEmpty());
}

void TestGatherSpreadMoving::progress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<double>>("fractions");
    // Gather: before every thousandth input row; Spread: before every thousandth
    // output row (2500 distinct names); Moving: a half for reading, a half for windows.
    QTest::newRow("gather") << "gather" << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("spread") << "spread" << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("moving") << "moving" << QList<double>{0.0, 0.2, 0.4, 0.5, 0.7, 0.9};
}

void TestGatherSpreadMoving::progress()
{
    QFETCH(QString, kind);
    QFETCH(QList<double>, fractions);
    const auto input = keyValueNode(2500);
    const auto transform = made(kind, input.get());
    chooseColumns(*transform);
    QSignalSpy spy(transform.get(), &Transform::processed);
    runTransform(*transform, {input.get()});
    QCOMPARE(reportedFractions(spy), fractions);
}

void TestGatherSpreadMoving::gatherThenSpreadRestores_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("named") << QStringList{"Id", "Q1", "Town", "Q2"}
                           << QList<QStringList>{{"1", "a", "York", ""}, {"2", "", "Leeds", "d"}, {"3", "e", "York", "f"}};
    QTest::newRow("unnamed") << QStringList() << QList<QStringList>{{"1", "a", "x", "b"}, {"2", "c", "x", "d"}};
}

// Gathering the value columns and spreading them again gives back the table, as
// long as the columns left over tell the rows apart.
void TestGatherSpreadMoving::gatherThenSpreadRestores()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    const auto input = tableNode(header, rows);
    TransformGather gather;
    gather.createParameters({input.get()}, true);
    Parameter *columns = gather.parameter("Columns");
    columns->setValue(columns->columnNumbersToVariant({ColumnNumber(2), ColumnNumber(4)}));
    gather.parameter("Key_Column")->setValue(QStringLiteral("Quarter"));
    gather.parameter("Value_Column")->setValue(QStringLiteral("Value"));
    const Dataset gathered = runTransform(gather, {input.get()});
    QCOMPARE(gathered.rowCount(), 2 * rows.size());

    TestNode longTable({});
    longTable.data() = gathered;
    longTable.data().assignColumnRefs(8);
    TransformSpread spread;
    spread.createParameters({&longTable}, true);
    spread.parameter("Key_Column")->setValue(ColumnRef(8, 1).toVariant());
    spread.parameter("Value_Column")->setValue(ColumnRef(8, 2).toVariant());
    const Dataset restored = runTransform(spread, {&longTable});

    // The spread columns come after the others.
    QList<QStringList> expected;
    for (const QStringList &row : rows)
        expected.append({row.at(0), row.at(2), row.at(1), row.at(3)});
    QCOMPARE(restored.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(restored.row(RowIndex(r)), expected.at(r));
    const QStringList names = header.isEmpty() ? QStringList{"1", "3", "2", "4"}
                                               : QStringList{header.at(0), header.at(2), header.at(1), header.at(3)};
    QCOMPARE(restored.header(), names);
}

// A minimum number of new columns far beyond memory pads with progress reports,
// where the memory guard ends the run.
void TestGatherSpreadMoving::spreadPaddingCanBeStoppedByGuard()
{
    const auto input = keyValueNode(3);
    TransformSpread spread;
    spread.createParameters({input.get()}, true);
    chooseColumns(spread);
    spread.parameter("Min_New_Cols")->setValue(999999999);
    int reports = 0;
    connect(&spread, &Transform::processed, this, [&reports] {
        if (++reports == 3)
            throw StoppedByGuard();
    });
    QVERIFY_EXCEPTION_THROWN(runTransform(spread, {input.get()}), StoppedByGuard);
}

// Without an input the columns keep their source; with one they take it.
void TestGatherSpreadMoving::spreadKeepsSourcesWithoutInput()
{
    const auto first = keyValueNode(1);
    const auto second = keyValueNode(1);
    TransformSpread spread;
    spread.createParameters({first.get()}, true);
    spread.setSourceNodes({}, true);
    QCOMPARE(spread.parameter("Key_Column")->sourceNode(), first.get());
    QCOMPARE(spread.parameter("Value_Column")->sourceNode(), first.get());
    spread.setSourceNodes({second.get()}, false);
    QCOMPARE(spread.parameter("Key_Column")->sourceNode(), second.get());
    QCOMPARE(spread.parameter("Value_Column")->sourceNode(), second.get());
}

void TestGatherSpreadMoving::movingNameState()
{
    const auto input = tableNode({"Price"}, {{"1"}});
    TransformMoving moving;
    moving.createParameters({input.get()}, true);
    // The only column is chosen from the start.
    QCOMPARE(moving.parameter("Column")->column(), ColumnNumber(1));
    QCOMPARE(moving.parameterStates(), (ParameterStates{{"New_Name", false}}));
    moving.parameter("Auto_New_Name")->setValue(false);
    QCOMPARE(moving.parameterStates(), (ParameterStates{{"New_Name", true}}));
    QCOMPARE(moving.parameter("New_Name")->toString(), QStringLiteral("Moving"));
}

QTEST_MAIN(TestGatherSpreadMoving)
#include "tst_gatherspreadmoving.moc"
