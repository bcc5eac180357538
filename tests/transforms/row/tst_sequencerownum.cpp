// What the golden cases under sequence/ and rownum/ cannot show: early returns,
// progress, a walk over the whole integer range that the memory guard stops, and
// the options that depend on others.
#include "tests/transforms/memoryguardrun.h"
#include "tests/transforms/transformedgerun.h"

#include "transforms/row/transformsequence.h"

namespace {

// One column N holding the given values (a new node: the caller owns it).
TestNode *numbersNode(const QList<int> &values)
{
    auto *node = new TestNode({"N"});
    for (const int value : values)
        node->data().appendRow({QString::number(value)}, false);
    return node;
}

} // namespace

class TestSequenceRowNum : public QObject
{
    Q_OBJECT

private slots:
    void earlyReturns_data();
    void earlyReturns();
    void rowNumProgress();
    void sequenceProgress();
    void wholeIntegerRangeStopsAtTheGuard();
    void sequenceStates();
};

void TestSequenceRowNum::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    // Without an option both give the input back: Sequence says so, Row number
    // leaves the summary empty.
    QTest::newRow("sequence") << TransformType::Sequence << "User_Defined_Row_Value" << "No changes";
    QTest::newRow("rownum") << TransformType::RowNum << "Every" << QString();
}

void TestSequenceRowNum::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const std::unique_ptr<TestNode> input(numbersNode({1, 3}));
    const auto transform = madeFor(type, input.get());
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        QCOMPARE(runOn(*transform, inputs).columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    QVERIFY(runOn(*transform, {input.get()}) != input->data());
    QList<Parameter *> kept = transform->parameters();
    QVERIFY(kept.removeOne(transform->parameter(dropped)));
    transform->setParameters(kept);
    QCOMPARE(runOn(*transform, {input.get()}), input->data());
    QCOMPARE(transform->summary(), summary);
}

void TestSequenceRowNum::rowNumProgress()
{
    const auto input = tableNode({"a"}, 2500);
    const auto rowNum = madeFor(TransformType::RowNum, input.get());
    QCOMPARE(progressOf(*rowNum, input.get()), (QList<double>{0.0, 0.4, 0.8}));
}

// Three phases: reading the rows (to 0.3), walking the range (0.3 to 0.6) and
// filling the new rows (0.9 to 1), each before every thousandth step.
void TestSequenceRowNum::sequenceProgress()
{
    QList<int> values;
    for (int r = 0; r < 2500; ++r)
        values.append(2 * r);
    const std::unique_ptr<TestNode> input(numbersNode(values));
    const auto sequence = madeFor(TransformType::Sequence, input.get());
    QList<double> expected;
    for (int r = 0; r < 2500; r += 1000)
        expected.append(0.3 * r / 2500);
    for (qint64 i = 0; i < 4999; i += 1000)
        expected.append(0.3 + 0.3 * double(i) / double(4999));
    for (int i = 0; i < 4999; i += 1000)
        expected.append(0.9 + (1.0 - 0.9) * i / 4999);
    QCOMPARE(progressOf(*sequence, input.get()), expected);
    QCOMPARE(sequence->summary(), QStringLiteral("2,499 new rows added"));
}

// Bounds at both ends of the 32-bit range: the walk reports its progress, where
// the memory guard ends a run that would add four billion rows.
void TestSequenceRowNum::wholeIntegerRangeStopsAtTheGuard()
{
    TestNode *input = numbersNode({0});
    auto *sequence = new TransformSequence;
    sequence->createParameters({input}, true);
    sequence->parameter("Minimum_Missing_type")->setValue(QStringLiteral("User defined"));
    sequence->parameter("User_Define_Minimum_Missing")->setValue(QStringLiteral("-2147483648"));
    sequence->parameter("Maximum_Missing_type")->setValue(QStringLiteral("User defined"));
    sequence->parameter("User_Define_Maximum_Missing")->setValue(QStringLiteral("2147483647"));
    verifyStopsAtMemoryGuard(sequence, input);
}

void TestSequenceRowNum::sequenceStates()
{
    TestNode input({"N"});
    TransformSequence sequence;
    sequence.createParameters({&input}, true);
    QCOMPARE(sequence.parameter("Col_Name")->column(), ColumnNumber(1));
    QCOMPARE(sequence.parameterStates(),
             (ParameterStates{{"User_Define_Minimum_Missing", false},
                              {"User_Define_Maximum_Missing", false},
                              {"User_Defined_Row_Value", false}}));
    QVERIFY(!sequence.usesDateFormats());

    sequence.parameter("Minimum_Missing_type")->setValue(QStringLiteral("User defined"));
    sequence.parameter("As_Name")->setValue(QStringLiteral("User defined"));
    sequence.parameter("How_Name")->setValue(QStringLiteral("Missing dates"));
    QCOMPARE(sequence.parameterStates(),
             (ParameterStates{{"User_Define_Minimum_Missing", true},
                              {"User_Define_Maximum_Missing", false},
                              {"User_Defined_Row_Value", true}}));
    QVERIFY(sequence.usesDateFormats());
}

QTEST_MAIN(TestSequenceRowNum)
#include "tst_sequencerownum.moc"
