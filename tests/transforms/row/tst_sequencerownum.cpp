// What the golden cases under sequence/ and rownum/ cannot show: early returns,
// progress, a walk over the whole integer range that can be stopped, and the
// options that depend on others.
#include "transforms/row/transformrownum.h"
#include "transforms/row/transformsequence.h"

#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "tests/transforms/framework/transformrun.h"
#include "transforms/framework/parameter.h"

#include <QtTest>

#include <memory>

namespace {

// One column N holding the given values.
std::unique_ptr<TestNode> numbersNode(const QList<int> &values)
{
    auto node = std::make_unique<TestNode>(QStringList{"N"});
    for (const int value : values)
        node->data().appendRow({QString::number(value)}, false);
    return node;
}

std::unique_ptr<Transform> made(const QString &kind, Node *input)
{
    std::unique_ptr<Transform> transform;
    if (kind == QLatin1String("sequence"))
        transform = std::make_unique<TransformSequence>();
    else
        transform = std::make_unique<TransformRowNum>();
    transform->createParameters({input}, true);
    return transform;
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
    void wholeIntegerRangeCanBeStoppedByGuard();
    void sequenceStates();
};

void TestSequenceRowNum::earlyReturns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    // Without an option both give the input back: Sequence says so, Row number
    // leaves the summary empty.
    QTest::newRow("sequence") << "sequence" << "User_Defined_Row_Value" << "No changes";
    QTest::newRow("rownum") << "rownum" << "Every" << QString();
}

void TestSequenceRowNum::earlyReturns()
{
    QFETCH(QString, kind);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const auto input = numbersNode({1, 3});
    const auto transform = made(kind, input.get());
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        QCOMPARE(runTransform(*transform, inputs).columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    QCOMPARE(runTransform(*transform, {input.get()}).rowCount(), kind == QLatin1String("sequence") ? 3 : 2);
    QList<Parameter *> kept = transform->parameters();
    kept.removeOne(transform->parameter(dropped));
    transform->setParameters(kept);
    const Dataset result = runTransform(*transform, {input.get()});
    QCOMPARE(result, input->data());
    QCOMPARE(transform->summary(), summary);
}

void TestSequenceRowNum::rowNumProgress()
{
    QList<int> values;
    for (int r = 0; r < 2500; ++r)
        values.append(r);
    const auto input = numbersNode(values);
    TransformRowNum rowNum;
    rowNum.createParameters({input.get()}, true);
    QSignalSpy spy(&rowNum, &Transform::processed);
    runTransform(rowNum, {input.get()});
    QCOMPARE(reportedFractions(spy), (QList<double>{0.0, 0.4, 0.8}));
}

// Three phases: reading the rows (to 0.3), walking the range (0.3 to 0.6) and
// filling the new rows (0.9 to 1), each before every thousandth step.
void TestSequenceRowNum::sequenceProgress()
{
    QList<int> values;
    for (int r = 0; r < 2500; ++r)
        values.append(2 * r);
    const auto input = numbersNode(values);
    TransformSequence sequence;
    sequence.createParameters({input.get()}, true);
    QSignalSpy spy(&sequence, &Transform::processed);
    const Dataset result = runTransform(sequence, {input.get()});
    QCOMPARE(result.rowCount(), 4999);

    QList<double> expected;
    for (int r = 0; r < 2500; r += 1000)
        expected.append(0.3 * r / 2500);
    for (qint64 i = 0; i < 4999; i += 1000)
        expected.append(0.3 + 0.3 * double(i) / double(4999));
    for (int i = 0; i < 4999; i += 1000)
        expected.append(0.9 + (1.0 - 0.9) * i / 4999);
    QCOMPARE(reportedFractions(spy), expected);
}

// Bounds at both ends of the 32-bit range: the walk reports its progress, where
// the memory guard ends a run that would add four billion rows.
void TestSequenceRowNum::wholeIntegerRangeCanBeStoppedByGuard()
{
    const auto input = numbersNode({0});
    TransformSequence sequence;
    sequence.createParameters({input.get()}, true);
    sequence.parameter("Minimum_Missing_type")->setValue(QStringLiteral("User defined"));
    sequence.parameter("User_Define_Minimum_Missing")->setValue(QStringLiteral("-2147483648"));
    sequence.parameter("Maximum_Missing_type")->setValue(QStringLiteral("User defined"));
    sequence.parameter("User_Define_Maximum_Missing")->setValue(QStringLiteral("2147483647"));
    int reports = 0;
    connect(&sequence, &Transform::processed, this, [&reports] {
        if (++reports == 3)
            throw StoppedByGuard();
    });
    QVERIFY_EXCEPTION_THROWN(runTransform(sequence, {input.get()}), StoppedByGuard);
}

void TestSequenceRowNum::sequenceStates()
{
    const auto input = numbersNode({1});
    TransformSequence sequence;
    sequence.createParameters({input.get()}, true);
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
