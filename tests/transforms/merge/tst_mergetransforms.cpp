#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformsubtract.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the golden cases cannot show: a join checked against a plain nested loop on
// many random tables (each side hashed in turn), one input, options out of step with
// their inputs, the key options following the inputs' order, and progress inside a
// match that multiplies rows.

namespace {

using NodePtr = std::unique_ptr<TestNode>;

// A node named by header whose first column holds keys and whose second column
// tells the rows apart (prefix and row number).
NodePtr keyedNode(const QStringList &header, const QStringList &keys, const QString &prefix)
{
    auto node = std::make_unique<TestNode>(header);
    for (int r = 0; r < keys.size(); ++r)
        node->data().appendRow({keys.at(r), prefix + QString::number(r)}, false);
    return node;
}

std::unique_ptr<Transform> transformFor(TransformType type, const QList<Node *> &inputs)
{
    std::unique_ptr<Transform> t;
    if (type == TransformType::Join)
        t = std::make_unique<TransformJoin>();
    else if (type == TransformType::Intersect)
        t = std::make_unique<TransformIntersect>();
    else
        t = std::make_unique<TransformSubtract>();
    t->createParameters(inputs, false);
    return t;
}

void setKeys(Transform *t, int top, int bottom)
{
    Parameter *topKey = t->parameter(QStringLiteral("Column_1"));
    Parameter *bottomKey = t->parameter(QStringLiteral("Column_2"));
    topKey->setValue(topKey->columnNumberToVariant(ColumnNumber(top)));
    bottomKey->setValue(bottomKey->columnNumberToVariant(ColumnNumber(bottom)));
}

QStringList rowsOf(const Dataset &data)
{
    QStringList rows;
    for (RowIndex r(0); r.value() < data.rowCount(); ++r)
        rows.append(data.row(r).join(QLatin1Char('|')));
    return rows;
}

// The join as its description reads, one nested loop: pairs in top then bottom
// order, then the top rows without partner, then the bottom rows without partner
// with their key in the top key column. Tables of two columns, keys in the first.
QStringList referenceJoin(const Dataset &top, const Dataset &bottom, bool caseSensitive, bool includeTop,
                          bool includeBottom)
{
    const auto same = [caseSensitive](const QString &a, const QString &b) {
        return caseSensitive ? a == b : a.toLower() == b.toLower();
    };
    QStringList rows;
    QVector<bool> bottomMatched(bottom.rowCount(), false);
    QStringList topOnly;
    for (RowIndex t(0); t.value() < top.rowCount(); ++t) {
        bool matched = false;
        for (RowIndex b(0); b.value() < bottom.rowCount(); ++b) {
            if (same(top.cell(t, ColumnIndex(0)), bottom.cell(b, ColumnIndex(0)))) {
                rows.append(top.row(t).join(QLatin1Char('|')) + QLatin1Char('|') + bottom.cell(b, ColumnIndex(1)));
                matched = true;
                bottomMatched[b.value()] = true;
            }
        }
        if (!matched)
            topOnly.append(top.row(t).join(QLatin1Char('|')) + QLatin1Char('|'));
    }
    if (includeTop)
        rows += topOnly;
    if (includeBottom) {
        for (RowIndex b(0); b.value() < bottom.rowCount(); ++b) {
            if (!bottomMatched.at(b.value()))
                rows.append(bottom.cell(b, ColumnIndex(0)) + QStringLiteral("||") + bottom.cell(b, ColumnIndex(1)));
        }
    }
    return rows;
}

// count keys drawn from a few that differ in case and whitespace, and the empty key.
QStringList randomKeys(QRandomGenerator &random, int count)
{
    static const QStringList pool{"a", "A", "b", "B", " a", "c", "", "d", "e", "f", "g", "h"};
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(pool.at(random.bounded(pool.size())));
    return keys;
}

} // namespace

class TestMergeTransforms : public QObject
{
    Q_OBJECT

private slots:
    void joinMatchesNestedLoop_data();
    void joinMatchesNestedLoop();
    void oneInput_data();
    void oneInput();
    void keyColumnBeyondItsInput_data();
    void keyColumnBeyondItsInput();
    void keyOptionsFollowInputOrder_data();
    void keyOptionsFollowInputOrder();
    void progressInsideMultiplyingMatch();
    void rowNumberModeHidesKeyOptions();
};

void TestMergeTransforms::joinMatchesNestedLoop_data()
{
    QTest::addColumn<int>("topRows");
    QTest::addColumn<int>("bottomRows");
    QTest::addColumn<bool>("caseSensitive");

    // The smaller side is the one hashed: both roads, and equal sizes.
    QTest::newRow("top smaller") << 7 << 40 << true;
    QTest::newRow("bottom smaller") << 40 << 7 << true;
    QTest::newRow("equal sizes, no case") << 25 << 25 << false;
    QTest::newRow("top smaller, no case") << 5 << 60 << false;
    QTest::newRow("bottom empty") << 10 << 0 << true;
    QTest::newRow("top empty") << 0 << 10 << false;
}

void TestMergeTransforms::joinMatchesNestedLoop()
{
    QFETCH(int, topRows);
    QFETCH(int, bottomRows);
    QFETCH(bool, caseSensitive);

    QRandomGenerator random(uint(topRows * 100 + bottomRows));
    for (int round = 0; round < 20; ++round) {
        const NodePtr top = keyedNode({"key", "t"}, randomKeys(random, topRows), QStringLiteral("t"));
        const NodePtr bottom = keyedNode({"key", "b"}, randomKeys(random, bottomRows), QStringLiteral("b"));
        const QList<Node *> inputs{top.get(), bottom.get()};
        for (int include = 0; include < 4; ++include) {
            const bool includeTop = include & 1;
            const bool includeBottom = include & 2;
            TransformJoin join;
            join.createParameters(inputs, false);
            setKeys(&join, 1, 1);
            join.parameter(QStringLiteral("Case_Sensitive"))->setValue(caseSensitive);
            join.parameter(QStringLiteral("Include_Non_Matching_1"))->setValue(includeTop);
            join.parameter(QStringLiteral("Include_Non_Matching_2"))->setValue(includeBottom);
            bool failed = false;
            const Dataset result = join.execute(inputs, &failed);
            QCOMPARE(rowsOf(result),
                     referenceJoin(top->data(), bottom->data(), caseSensitive, includeTop, includeBottom));
            QCOMPARE(result.header(), (QStringList{"key", "t", "b"}));
            QCOMPARE(result.columnCount(), 3);
        }
    }
}

void TestMergeTransforms::oneInput_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("rows");

    // Join and Subtract pass the input through; Intersect shows its columns only.
    QTest::newRow("Join") << int(TransformType::Join) << QStringList{"x|t0", "y|t1"};
    QTest::newRow("Intersect") << int(TransformType::Intersect) << QStringList();
    QTest::newRow("Subtract") << int(TransformType::Subtract) << QStringList{"x|t0", "y|t1"};
}

void TestMergeTransforms::oneInput()
{
    QFETCH(int, type);
    QFETCH(QStringList, rows);

    const NodePtr top = keyedNode({"key", "value"}, {"x", "y"}, QStringLiteral("t"));
    const auto t = transformFor(TransformType(type), {top.get()});
    bool failed = false;
    const Dataset result = t->execute({top.get()}, &failed);
    QVERIFY(!failed);
    QCOMPARE(rowsOf(result), rows);
    QCOMPARE(result.header(), (QStringList{"key", "value"}));
    QCOMPARE(t->summary(), QStringLiteral("Connect a second dataset"));
    QVERIFY(t->warnings().isEmpty());
}

void TestMergeTransforms::keyColumnBeyondItsInput_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("Join") << int(TransformType::Join);
    QTest::newRow("Intersect") << int(TransformType::Intersect);
    QTest::newRow("Subtract") << int(TransformType::Subtract);
}

// A reference the table lists beyond its columns resolves to a number past them:
// the option is named and the top input passes through, nothing is read.
void TestMergeTransforms::keyColumnBeyondItsInput()
{
    QFETCH(int, type);

    const NodePtr top = keyedNode({"key", "t"}, {"a", "b"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "b"}, {"a"}, QStringLiteral("b"));
    QList<ColumnRef> refs = bottom->data().columnRefs();
    refs.append(TestNode::ref(9));
    bottom->data().setColumnRefs(refs);
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(TransformType(type), inputs);
    setKeys(t.get(), 1, 1);
    t->parameter(QStringLiteral("Column_2"))->setValue(TestNode::ref(9).toVariant());
    QCOMPARE(t->parameter(QStringLiteral("Column_2"))->column(), ColumnNumber(3));

    bool failed = false;
    const Dataset result = t->execute(inputs, &failed);
    QCOMPARE(rowsOf(result), (QStringList{"a|t0", "b|t1"}));
    QCOMPARE(t->summary(), QStringLiteral("No changes"));
    QCOMPARE(t->warnings(), QStringList{"Bottom key column: column 3 is not among the 2 columns of its input"});
}

void TestMergeTransforms::keyOptionsFollowInputOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qreal>("newTopY");
    QTest::addColumn<bool>("swapped");

    for (const TransformType type : {TransformType::Join, TransformType::Intersect, TransformType::Subtract}) {
        const QByteArray name = transformInfo(type).kind;
        QTest::newRow(name + ", moved below") << int(type) << 200.0 << true;
        QTest::newRow(name + ", level") << int(type) << 100.0 << false;
        QTest::newRow(name + ", still above") << int(type) << 50.0 << false;
    }
}

void TestMergeTransforms::keyOptionsFollowInputOrder()
{
    QFETCH(int, type);
    QFETCH(qreal, newTopY);
    QFETCH(bool, swapped);

    const NodePtr top = keyedNode({"a", "b"}, {}, QString());
    const NodePtr bottom = keyedNode({"c", "d"}, {}, QString());
    top->setPos(0, 0);
    bottom->setPos(0, 100);
    const auto t = transformFor(TransformType(type), {top.get(), bottom.get()});
    setKeys(t.get(), 2, 1);
    const QVariant topValue = t->parameter(QStringLiteral("Column_1"))->value();
    const QVariant bottomValue = t->parameter(QStringLiteral("Column_2"))->value();

    top->setPos(0, newTopY);
    QCOMPARE(t->updateInputOrder({bottom.get(), top.get()}), swapped);
    const Parameter *topKey = t->parameter(QStringLiteral("Column_1"));
    const Parameter *bottomKey = t->parameter(QStringLiteral("Column_2"));
    QCOMPARE(topKey->sourceNode(), swapped ? bottom.get() : top.get());
    QCOMPARE(bottomKey->sourceNode(), swapped ? top.get() : bottom.get());
    QCOMPARE(topKey->value(), swapped ? bottomValue : topValue);
    QCOMPARE(bottomKey->value(), swapped ? topValue : bottomValue);
}

// A key on 1 top row and 3,500 bottom rows: the one top row reports once, the rows
// it makes three more times, so the memory guard sees a result that outgrows the
// inputs.
void TestMergeTransforms::progressInsideMultiplyingMatch()
{
    const NodePtr top = keyedNode({"key", "t"}, {"k"}, QStringLiteral("t"));
    QStringList keys;
    for (int i = 0; i < 3500; ++i)
        keys.append(QStringLiteral("k"));
    const NodePtr bottom = keyedNode({"key", "b"}, keys, QStringLiteral("b"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    TransformJoin join;
    join.createParameters(inputs, false);
    setKeys(&join, 1, 1);
    QSignalSpy progress(&join, &Transform::processed);
    bool failed = false;
    const Dataset result = join.execute(inputs, &failed);
    QCOMPARE(result.rowCount(), 3500);
    QCOMPARE(progress.count(), 4);
    for (const QList<QVariant> &report : qAsConst(progress)) {
        const double fraction = report.at(0).toDouble();
        QVERIFY(fraction >= 0.0 && fraction < 1.0);
    }
}

void TestMergeTransforms::rowNumberModeHidesKeyOptions()
{
    TransformJoin join;
    QVERIFY(join.parameterStates().isEmpty());
    join.createParameters({}, false);
    const ParameterStates byKey{{"Column_1", true}, {"Column_2", true}, {"Case_Sensitive", true},
                                {"Detailed_Report", true}};
    QCOMPARE(join.parameterStates(), byKey);
    join.parameter(QStringLiteral("By"))->setValue(QStringLiteral("Row number"));
    ParameterStates byRow = byKey;
    for (auto &state : byRow)
        state.second = false;
    QCOMPARE(join.parameterStates(), byRow);
    // Two unset key columns are not counted while they are hidden.
    join.reportUnsetOptions();
    QVERIFY(join.warnings().isEmpty());
}

QTEST_MAIN(TestMergeTransforms)
#include "tst_mergetransforms.moc"
