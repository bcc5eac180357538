// What the golden cases under gather/, spread/ and moving/ cannot show: early
// returns, progress, a gather undone by a spread, padding that the memory guard
// stops, and the options that depend on others.
#include "tests/transforms/memoryguardrun.h"
#include "tests/transforms/transformedgerun.h"

#include "transforms/column/transformgather.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformspread.h"

namespace {

// Columns Name, Key, Value with rows "n<r>", "k<r % 5>", "<r>" (a new node: the
// caller owns it).
TestNode *keyValueNode(int rows)
{
    auto *node = new TestNode({"Name", "Key", "Value"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QStringLiteral("n%1").arg(r), QStringLiteral("k%1").arg(r % 5), QString::number(r)},
                               false);
    return node;
}

// Chooses the columns of the key-value table each transform works on.
void chooseColumns(Transform &transform)
{
    if (Parameter *columns = transform.parameter("Columns"))
        columns->setValue(refsOf({2, 3}));
    if (transform.typeId() == int(TransformType::Spread)) {
        transform.parameter("Key_Column")->setValue(TestNode::ref(2).toVariant());
        transform.parameter("Value_Column")->setValue(TestNode::ref(3).toVariant());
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
    void spreadPaddingStopsAtTheGuard();
    void spreadKeepsSourcesWithoutInput();
    void movingNameState();
};

void TestGatherSpreadMoving::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("gather") << TransformType::Gather << "Value_Column";
    QTest::newRow("spread") << TransformType::Spread << "Max_New_Cols";
    QTest::newRow("moving") << TransformType::Moving << "Incomplete";
}

// Without one of its options each gives an empty table and no summary.
void TestGatherSpreadMoving::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    const std::unique_ptr<TestNode> input(keyValueNode(3));
    const auto transform = madeFor(type, input.get());
    chooseColumns(*transform);
    QVERIFY(runOn(*transform, {input.get()}).columnCount() > 0);
    verifyEarlyReturns(*transform, input.get(), dropped, QString());
}

void TestGatherSpreadMoving::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QList<double>>("fractions");
    // Gather: before every thousandth input row; Spread: before every thousandth
    // output row (2500 distinct names); Moving: a half for reading, a half for windows.
    QTest::newRow("gather") << TransformType::Gather << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("spread") << TransformType::Spread << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("moving") << TransformType::Moving << QList<double>{0.0, 0.2, 0.4, 0.5, 0.7, 0.9};
}

void TestGatherSpreadMoving::progress()
{
    QFETCH(TransformType, type);
    QFETCH(QList<double>, fractions);
    const std::unique_ptr<TestNode> input(keyValueNode(2500));
    const auto transform = madeFor(type, input.get());
    chooseColumns(*transform);
    QCOMPARE(progressOf(*transform, input.get()), fractions);
}

void TestGatherSpreadMoving::gatherThenSpreadRestores_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("named") << QStringList{"Id", "Q1", "Town", "Q2"}
                           << QList<QStringList>{{"1", "a", "York", ""}, {"2", "", "Leeds", "d"},
                                                 {"3", "e", "York", "f"}};
    QTest::newRow("unnamed") << QStringList() << QList<QStringList>{{"1", "a", "x", "b"}, {"2", "c", "x", "d"}};
}

// Gathering the value columns and spreading them again gives back the table, as
// long as the columns left over tell the rows apart.
void TestGatherSpreadMoving::gatherThenSpreadRestores()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    TestNode wide(header, header.isEmpty() ? rows.first().size() : -1);
    for (const QStringList &row : rows)
        wide.data().appendRow(row, false);
    TransformGather gather;
    gather.createParameters({&wide}, true);
    gather.parameter("Columns")->setValue(refsOf({2, 4}));
    gather.parameter("Key_Column")->setValue(QStringLiteral("Quarter"));
    gather.parameter("Value_Column")->setValue(QStringLiteral("Value"));
    TestNode gathered({});
    gathered.data() = runOn(gather, {&wide});
    QCOMPARE(gathered.data().rowCount(), 2 * rows.size());

    // The key and value columns get references of their own, as a node gives them.
    gathered.data().assignColumnRefs(8);
    TransformSpread spread;
    spread.createParameters({&gathered}, true);
    spread.parameter("Key_Column")->setValue(ColumnRef(8, 1).toVariant());
    spread.parameter("Value_Column")->setValue(ColumnRef(8, 2).toVariant());
    const Dataset restored = runOn(spread, {&gathered});

    // The spread columns come after the others.
    QList<QStringList> expected;
    for (const QStringList &row : rows)
        expected.append({row.at(0), row.at(2), row.at(1), row.at(3)});
    QCOMPARE(restored.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(restored.rowView(RowIndex(r)).toStringList(), expected.at(r));
    const QStringList names = header.isEmpty() ? QStringList{"1", "3", "2", "4"}
                                               : QStringList{header.at(0), header.at(2), header.at(1), header.at(3)};
    QCOMPARE(restored.header(), names);
}

// The largest minimum of new columns a document can hold pads with progress
// reports, where the memory guard ends the run.
void TestGatherSpreadMoving::spreadPaddingStopsAtTheGuard()
{
    TestNode *input = keyValueNode(3);
    auto *spread = new TransformSpread;
    spread->createParameters({input}, true);
    chooseColumns(*spread);
    spread->parameter("Min_New_Cols")->setValue(999999999);
    spread->parameter("Max_New_Cols")->setValue(999999999);
    verifyStopsAtMemoryGuard(spread, input);
}

// Without an input the columns keep their source; with one they take it.
void TestGatherSpreadMoving::spreadKeepsSourcesWithoutInput()
{
    const std::unique_ptr<TestNode> first(keyValueNode(1));
    const std::unique_ptr<TestNode> second(keyValueNode(1));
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
    TestNode input({"Price"});
    TransformMoving moving;
    moving.createParameters({&input}, true);
    // The only column is chosen from the start.
    QCOMPARE(moving.parameter("Column")->column(), ColumnNumber(1));
    QCOMPARE(moving.parameterStates(), (ParameterStates{{"New_Name", false}}));
    moving.parameter("Auto_New_Name")->setValue(false);
    QCOMPARE(moving.parameterStates(), (ParameterStates{{"New_Name", true}}));
    QCOMPARE(moving.parameter("New_Name")->toString(), QStringLiteral("Moving"));
}

QTEST_MAIN(TestGatherSpreadMoving)
#include "tst_gatherspreadmoving.moc"
