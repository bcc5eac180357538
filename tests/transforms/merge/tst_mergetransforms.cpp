#include "core/dataset.h"
#include "core/orderedwork.h"
#include "tests/transforms/framework/testnode.h"
#include "tests/transforms/merge/memoryguardcheck.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformsubtract.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the golden cases cannot show: a join checked against a plain nested loop on
// many random tables (each side hashed in turn), one input, early returns, options
// out of step with their inputs, the key options following the inputs' order,
// progress, and the memory guard reached inside a match that multiplies rows.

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
        rows.append(data.rowView(r).toStringList().join(QLatin1Char('|')));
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
                rows.append(top.rowView(t).toStringList().join(QLatin1Char('|')) + QLatin1Char('|') + bottom.cell(b, ColumnIndex(1)));
                matched = true;
                bottomMatched[b.value()] = true;
            }
        }
        if (!matched)
            topOnly.append(top.rowView(t).toStringList().join(QLatin1Char('|')) + QLatin1Char('|'));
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

// One row per transform, its TransformType as an int in the column "type".
void addTypeRows()
{
    QTest::addColumn<int>("type");
    for (const TransformType type : {TransformType::Join, TransformType::Intersect, TransformType::Subtract})
        QTest::newRow(transformInfo(type).kind) << int(type);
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
    void earlyReturns_data();
    void earlyReturns();
    void headerFromOneInputOnly();
    void keyColumnBeyondItsInput_data();
    void keyColumnBeyondItsInput();
    void keyOptionsFollowInputOrder_data();
    void keyOptionsFollowInputOrder();
    void progress_data();
    void progress();
    void memoryGuardStopsMultiplyingMatch();
    void rowNumberModeHidesKeyOptions();
};

void TestMergeTransforms::joinMatchesNestedLoop_data()
{
    QTest::addColumn<int>("topRows");
    QTest::addColumn<int>("bottomRows");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("blockRows");

    // The smaller side is the one hashed: both roads, and equal sizes; on one thread
    // and in blocks of one row and of a few on three, which also cuts a top row's
    // many partners.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 1}, {3, 4}}) {
        const QByteArray cut = QByteArray::number(threads) + " threads, blocks of " + QByteArray::number(blockRows);
        QTest::newRow("top smaller, " + cut) << 7 << 40 << true << threads << blockRows;
        QTest::newRow("bottom smaller, " + cut) << 40 << 7 << true << threads << blockRows;
        QTest::newRow("equal sizes, no case, " + cut) << 25 << 25 << false << threads << blockRows;
        QTest::newRow("top smaller, no case, " + cut) << 5 << 60 << false << threads << blockRows;
        QTest::newRow("bottom empty, " + cut) << 10 << 0 << true << threads << blockRows;
        QTest::newRow("top empty, " + cut) << 0 << 10 << false << threads << blockRows;
    }
}

void TestMergeTransforms::joinMatchesNestedLoop()
{
    QFETCH(int, topRows);
    QFETCH(int, bottomRows);
    QFETCH(bool, caseSensitive);
    QFETCH(int, threads);
    QFETCH(int, blockRows);

    const RowBlockLimitsScope blocks(threads, blockRows);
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

void TestMergeTransforms::earlyReturns_data()
{
    addTypeRows();
}

// No input, three inputs, or an option missing: an empty table and no summary.
void TestMergeTransforms::earlyReturns()
{
    QFETCH(int, type);

    const NodePtr top = keyedNode({"key", "t"}, {"a"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "b"}, {"a"}, QStringLiteral("b"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(TransformType(type), inputs);
    setKeys(t.get(), 1, 1);
    for (const QList<Node *> &wrong : {QList<Node *>(), QList<Node *>{top.get(), bottom.get(), top.get()}}) {
        bool failed = false;
        QCOMPARE(t->execute(wrong, &failed).columnCount(), 0);
        QVERIFY(t->summary().isEmpty());
    }
    QList<Parameter *> kept = t->parameters();
    kept.removeOne(t->parameter(QStringLiteral("Case_Sensitive")));
    t->setParameters(kept);
    bool failed = false;
    QCOMPARE(t->execute(inputs, &failed).columnCount(), 0);
    QVERIFY(t->summary().isEmpty());
    QVERIFY(t->warnings().isEmpty());
}

// A table without header lends its column numbers as names.
void TestMergeTransforms::headerFromOneInputOnly()
{
    const NodePtr top = keyedNode({"key", "t"}, {"a"}, QStringLiteral("t"));
    TestNode unnamed({}, 3);
    unnamed.data().appendRow({"a", "b0", ""}, false);
    Node *bottom = &unnamed;
    const QList<Node *> inputs{top.get(), bottom};
    for (const bool byRowNumber : {false, true}) {
        TransformJoin join;
        join.createParameters(inputs, false);
        setKeys(&join, 1, 1);
        if (byRowNumber)
            join.parameter(QStringLiteral("By"))->setValue(QStringLiteral("Row number"));
        bool failed = false;
        const Dataset result = join.execute(inputs, &failed);
        QCOMPARE(result.header(),
                 byRowNumber ? QStringList({"key", "t", "1", "2", "3"}) : QStringList({"key", "t", "2", "3"}));
        QCOMPARE(rowsOf(result), QStringList{byRowNumber ? "a|t0|a|b0|" : "a|t0|b0|"});
    }
}

void TestMergeTransforms::keyColumnBeyondItsInput_data()
{
    addTypeRows();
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

void TestMergeTransforms::progress_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("byRowNumber");
    QTest::addColumn<QList<double>>("fractions");

    // Join: before every thousandth top row (or result row by number); Intersect
    // and Subtract: the 1,500 bottom rows fill the first half, the 2,500 top rows the second.
    QTest::newRow("Join by key") << int(TransformType::Join) << false << QList<double>{0.0, 0.4, 0.8};
    QTest::newRow("Join by row number") << int(TransformType::Join) << true << QList<double>{0.0, 0.4, 0.8};
    for (const TransformType type : {TransformType::Intersect, TransformType::Subtract}) {
        QTest::newRow(transformInfo(type).kind) << int(type) << false
                                                << QList<double>{0.0, 1000 * 0.5 / 1500, 0.5, 0.7, 0.9};
    }
}

void TestMergeTransforms::progress()
{
    QFETCH(int, type);
    QFETCH(bool, byRowNumber);
    QFETCH(QList<double>, fractions);

    QStringList topKeys;
    for (int i = 0; i < 2500; ++i)
        topKeys.append(QString::number(i));
    const NodePtr top = keyedNode({"key", "t"}, topKeys, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "b"}, topKeys.mid(0, 1500), QStringLiteral("b"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    const auto t = transformFor(TransformType(type), inputs);
    setKeys(t.get(), 1, 1);
    if (byRowNumber) {
        t->parameter(QStringLiteral("By"))->setValue(QStringLiteral("Row number"));
        t->parameter(QStringLiteral("Include_Non_Matching_1"))->setValue(true);
    }
    // The same reports whether the work runs on one thread or in blocks on three.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 7}}) {
        const RowBlockLimitsScope blocks(threads, blockRows);
        QSignalSpy spy(t.get(), &Transform::processed);
        bool failed = false;
        t->execute(inputs, &failed);
        QList<double> reported;
        for (const QList<QVariant> &arguments : qAsConst(spy))
            reported.append(arguments.at(0).toDouble());
        QCOMPARE(reported, fractions);
    }
}

// One top row whose key 5,000 bottom rows share: the row's own report finds the
// memory in bounds, the next one, from inside the match, ends the join with the
// guard's message.
void TestMergeTransforms::memoryGuardStopsMultiplyingMatch()
{
    const NodePtr top = keyedNode({"key", "t"}, {"k"}, QStringLiteral("t"));
    const NodePtr bottom = keyedNode({"key", "b"}, QVector<QString>(5000, QStringLiteral("k")).toList(),
                                     QStringLiteral("b"));
    const QList<Node *> inputs{top.get(), bottom.get()};
    // Also where the rows are made in blocks on worker threads: the guard ends the
    // join as the blocks are taken, and the work still running is waited for.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 100}}) {
        const RowBlockLimitsScope blocks(threads, blockRows);
        TransformJoin join;
        join.createParameters(inputs, false);
        setKeys(&join, 1, 1);
        verifyMemoryGuardStopsAtSecondReport(join, inputs);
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
