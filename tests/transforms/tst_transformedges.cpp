// What the golden cases cannot reach: early returns, columns removed upstream and
// progress, for every transform that has a class.
#include "transforms/transformregistry.h"

#include "core/dataset.h"
#include "core/orderedwork.h"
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
    // For rows = 3, column a holds x0, x1, x2 and column b holds 0, 1, 2. The tests build on this:
    // every value of a contains an "x" to split at or search for, and every value of b reads as a
    // number.
    auto node = std::make_unique<TestNode>(QStringList{"a", "b"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QStringLiteral("x%1").arg(r), QString::number(r)}, false);
    return node;
}

// createParameters() has to run before a test looks an option up by key, since a freshly created
// transform has no options. Each test declares its input node before the transform, so the node
// outlives the transform it was passed to.
std::unique_ptr<Transform> made(TransformType type, Node *input)
{
    std::unique_ptr<Transform> transform(createTransform(type));
    transform->createParameters({input}, true);
    return transform;
}

// Clears the messages first, so that what a test reads afterwards comes from this run and not from
// an earlier one on the same transform. The failed flag is dropped here; hugeSplits() needs it and
// calls execute() itself.
Dataset run(Transform &transform, const QList<Node *> &inputs)
{
    transform.clearMessages();
    bool failed = false;
    return transform.execute(inputs, &failed);
}

} // namespace

// The data tables below carry TransformType through addColumn() and QFETCH, which go through Qt's
// meta-type system. The macro has to stand outside any namespace.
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
    void hugeSplits();
};

// Each row names the option to take away, by its key, and what a run without it must give: 0
// columns for an empty table, or 2 where columns a and b still come through.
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
    // The empty table does not mean an empty summary here: the counts are still written, all of
    // them zero.
    QTest::newRow("compare") << TransformType::Compare << "Column2" << 0 << "0 true, 0 false";
    QTest::newRow("dedupe") << TransformType::Dedupe << "Drilldown" << 0 << QString();
    QTest::newRow("unique") << TransformType::Unique << "Count" << 0 << QString();
    QTest::newRow("calculate") << TransformType::Calculate << "Type2" << 0 << "0 calculations succeeded, 0 failed";
    QTest::newRow("verify") << TransformType::Verify << "No_Error" << 2 << QString();
    QTest::newRow("sort") << TransformType::Sort << "Case_Sensitive" << 0 << QString();
    QTest::newRow("split") << TransformType::Split << "Max_New_Cols" << 0 << QString();
    // The row counts still make the summary.
    QTest::newRow("split rows") << TransformType::SplitRows << "Case_Sensitive" << 0 << "3 rows split into 0";
    QTest::newRow("header") << TransformType::Header << "Delimiter" << 0 << QString();
}

// Two ways to leave execute() early are tried on one transform: first a wrong number of inputs
// with every option present, then the right input with one option missing. The order matters,
// because the option is not put back.
void TestTransformEdges::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(int, columns);
    QFETCH(QString, summary);
    const auto input = twoColumns(3);
    const auto transform = made(type, input.get());
    // No input and two inputs are both wrong for a transform that takes one; the second case shows
    // that surplus inputs are refused and not ignored.
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        const Dataset result = run(*transform, inputs);
        QCOMPARE(result.columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    // The list is a copy, so the option is taken out of it and the shortened list handed back
    // before execute() looks the option up.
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
    // The node's own columns are 7*1 and 7*2, so this reference matches neither of them, as if the
    // column had been removed upstream after the option was set.
    const ColumnRef gone(9, 9);

    const auto filter = made(TransformType::Filter, input.get());
    // The same condition is tried with both flags on and with both off. As it never holds, the
    // first form leaves none of the 3 rows and the second leaves all 3.
    filter->parameter("Columns")->setValue(filterSpecToVariant(FilterSpec{true, true, {Condition(gone, MatchIsNotEmpty, "")}}));
    QCOMPARE(run(*filter, {input.get()}).rowCount(), 0);
    QCOMPARE(filter->summary(), QStringLiteral("3 rows removed"));
    filter->parameter("Columns")->setValue(filterSpecToVariant(FilterSpec{false, false, {Condition(gone, MatchIsNotEmpty, "")}}));
    QCOMPARE(run(*filter, {input.get()}).rowCount(), 3);

    const auto ifTransform = made(TransformType::If, input.get());
    IfTable table;
    // The result "then" must not turn up in any row. Each row falls through to the else result,
    // which lands in column index 2, the one added after a and b.
    table.clauses.append(IfClause{{Condition(gone, MatchIsNotEmpty, "")}, "then"});
    table.elseResult = QStringLiteral("else");
    ifTransform->parameter("If")->setValue(ifTableToVariant(table));
    const Dataset result = run(*ifTransform, {input.get()});
    QCOMPARE(result.columnValues(ColumnIndex(2)), (QStringList{"else", "else", "else"}));

    // Nor is anything calculated from one: the new column stays empty and unnamed.
    const auto calculate = made(TransformType::Calculate, input.get());
    // Only the second operand is gone; Column1 still points at b. One missing operand is enough
    // for all 3 rows to count as failed.
    calculate->parameter("Column1")->setValue(TestNode::ref(2).toVariant());
    calculate->parameter("Column2")->setValue(gone.toVariant());
    const Dataset calculated = run(*calculate, {input.get()});
    QCOMPARE(calculated.header(), (QStringList{"a", "b", ""}));
    QCOMPARE(calculated.columnValues(ColumnIndex(2)), (QStringList{"", "", ""}));
    QCOMPARE(calculate->summary(), QStringLiteral("0 calculations succeeded, 3 failed"));
    // Sort levels, the split column and the split rows' start column that are gone
    // leave the rows as they are.
    const auto sort = made(TransformType::Sort, input.get());
    sort->parameter("Columns")->setValue(sortLevelsToVariant({{gone, false}}));
    QCOMPARE(run(*sort, {input.get()}), input->data());
    QCOMPARE(sort->summary(), QStringLiteral("No changes"));
    const auto split = made(TransformType::Split, input.get());
    split->parameter("Columns")->setValue(gone.toVariant());
    // Each value of column a contains this delimiter, so unchanged rows come from the missing
    // column and not from a delimiter that matches nothing.
    split->parameter("Delimiter")->setValue("x");
    QCOMPARE(run(*split, {input.get()}), input->data());
    QCOMPARE(split->summary(), QStringLiteral("No changes"));
    const auto splitRows = made(TransformType::SplitRows, input.get());
    // Apart from the column this is the specification progress() uses, there with column b in
    // place of the missing one.
    splitRows->parameter("Split_Rows")->setValue(splitRowsSpecToVariant({2, 1, 1, gone, 1, QString()}));
    QCOMPARE(run(*splitRows, {input.get()}), input->data());
    QCOMPARE(splitRows->summary(), QStringLiteral("No changes"));
}

// A row holds just the type; progress() works out from the options it finds how to set each
// transform up.
void TestTransformEdges::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::newRow("filter") << TransformType::Filter;
    QTest::newRow("if") << TransformType::If;
    QTest::newRow("compare") << TransformType::Compare;
    QTest::newRow("calculate") << TransformType::Calculate;
    QTest::newRow("split") << TransformType::Split;
    QTest::newRow("split rows") << TransformType::SplitRows;
}

// Before every thousandth row, row 0 included.
void TestTransformEdges::progress()
{
    QFETCH(TransformType, type);
    const auto input = twoColumns(2500);
    const auto transform = made(type, input.get());
    // The look-up gives null for a transform without such an option, hence the null checks. The
    // kind is checked as well, because the same key stands for filter conditions in one transform
    // and for a single column in another.
    Parameter *columns = transform->parameter("Columns");
    if (columns && columns->kind() == ParameterKind::FilterColumns)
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
    if (columns && columns->kind() == ParameterKind::SingleColumn && transform->parameter("Delimiter")) {
        columns->setValue(TestNode::ref(1).toVariant());
        transform->parameter("Delimiter")->setValue("x");
    }
    if (Parameter *splitRows = transform->parameter("Split_Rows"))
        splitRows->setValue(splitRowsSpecToVariant({2, 1, 1, TestNode::ref(2), 1, QString()}));
    // The same where the rows are worked on in blocks on three threads.
    for (const auto &[threads, blockRows] : {std::pair<int, int>{1, 0}, {3, 300}}) {
        // The limits belong to a named object, so they hold for the whole pass. Blocks of 300 do
        // not line up with the thousands: row 1000 lies in the block of rows 900 to 1199, and row
        // 2000 in that of 1800 to 2099.
        const RowBlockLimitsScope blocks(threads, blockRows);
        // A new spy for each pass starts empty, so the signals of the single-threaded pass are not
        // counted again.
        QSignalSpy spy(transform.get(), &Transform::processed);
        run(*transform, {input.get()});
        QList<double> fractions;
        for (const QList<QVariant> &arguments : spy)
            fractions.append(arguments.at(0).toDouble());
        // Rows 0, 1000 and 2000 of 2500 give 0/2500 = 0.0, 1000/2500 = 0.4 and 2000/2500 = 0.8.
        // Comparing whole lists also fixes the order, which blocks finishing out of turn must not
        // change.
        QCOMPARE(fractions, (QList<double>{0.0, 0.4, 0.8}));
        QVERIFY(!transform->summary().isEmpty());
    }
}

// A minimum of values far beyond any value's parts: progress comes from inside the
// loop over one value's parts, so that the memory guard and Stop can end it; past
// what a table can hold the split stops at once with an error.
void TestTransformEdges::hugeSplits()
{
    // The one value is "x0" and holds no comma, so it has a single part; the minimum alone brings
    // about the other 9999.
    const auto input = twoColumns(1);
    const auto split = made(TransformType::Split, input.get());
    split->parameter("Columns")->setValue(TestNode::ref(1).toVariant());
    split->parameter("Delimiter")->setValue(",");
    split->parameter("Min_New_Cols")->setValue(10000);
    for (const char *into : {"Columns", "Rows"}) {
        split->parameter("Into")->setValue(QString::fromLatin1(into));
        QSignalSpy spy(split.get(), &Transform::processed);
        const Dataset result = run(*split, {input.get()});
        // Progress by rows would give one signal for a table of one row, so three or more can only
        // come from within the work on that value.
        QVERIFY2(spy.size() >= 3, into);
        const bool intoRows = qstrcmp(into, "Rows") == 0;
        // Split into rows, the one row becomes 10000 and the table keeps its 2 columns. Split into
        // columns, the row count stays 1 and the width is 2 + 10000 = 10002.
        QCOMPARE(result.rowCount(), intoRows ? 10000 : 1);
        QCOMPARE(result.columnCount(), intoRows ? 2 : 10002);
    }

    split->parameter("Min_New_Cols")->setValue(999999999);
    for (const char *into : {"Columns", "Rows"}) {
        split->parameter("Into")->setValue(QString::fromLatin1(into));
        // Without this the warning left by the "Columns" pass could satisfy the check on the last
        // warning in the "Rows" pass.
        split->clearMessages();
        bool failed = false;
        const Dataset result = split->execute({input.get()}, &failed);
        QVERIFY(failed);
        // A failed split hands back its input unchanged, not a table filled part of the way.
        QCOMPARE(result, input->data());
        QVERIFY2(split->warnings().last().startsWith("Split stopped: "), qPrintable(split->warnings().join('\n')));
    }
}

QTEST_MAIN(TestTransformEdges)
#include "tst_transformedges.moc"
