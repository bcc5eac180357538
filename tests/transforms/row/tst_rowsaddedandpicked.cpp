// What the golden cases of New rows, Slice, Concatenate rows and Sample cannot
// reach: early returns, progress, columns removed upstream, the memory guard and the
// table limits, and random samples checked against the sampling as described.
#include "transforms/transformregistry.h"

#include "core/dataset.h"
#include "core/systeminfo.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/maxmemoryexception.h"
#include "graph/nodeprogress.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

using Options = QList<QPair<QString, QVariant>>;

// Columns a, b with references 7*1, 7*2 and rows "x<r>", "<r>".
std::unique_ptr<TestNode> twoColumns(int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{"a", "b"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QStringLiteral("x%1").arg(r), QString::number(r)}, false);
    return node;
}

// One column "id" holding 0 to rows - 1.
std::unique_ptr<TestNode> ids(int rows)
{
    auto node = std::make_unique<TestNode>(QStringList{"id"});
    for (int r = 0; r < rows; ++r)
        node->data().appendRow({QString::number(r)}, false);
    return node;
}

// Builds a transform for one input and sets the given options over its defaults, in list order.
// The input stays owned by the caller.
std::unique_ptr<Transform> made(TransformType type, Node *input, const Options &options = {})
{
    std::unique_ptr<Transform> transform(createTransform(type));
    // The parameters have to be created before the loop below can look them up by name.
    transform->createParameters({input}, true);
    for (const auto &option : options)
        transform->parameter(option.first)->setValue(option.second);
    return transform;
}

// Messages are cleared before each execution because several tests run the same transform more
// than once and then read what the last run left. A caller that passes no flag gets the result
// with the failure state dropped.
Dataset run(Transform &transform, const QList<Node *> &inputs, bool *failed = nullptr)
{
    transform.clearMessages();
    bool ignored = false;
    return transform.execute(inputs, failed ? failed : &ignored);
}

// Reads the first column from top to bottom without sorting, so a comparison of two lists checks
// the order of the rows as well as which rows were picked.
QList<int> idsOf(const Dataset &data)
{
    QList<int> list;
    for (int r = 0; r < data.rowCount(); ++r)
        list.append(data.cell(RowIndex(r), ColumnIndex(0)).toInt());
    return list;
}

// The random samples as first described: a list of candidates from which every
// pick is removed, and one block of random numbers for all rows.
QList<int> sampledForQuality(int n, int k, quint32 seed)
{
    // Needs k to be at most n, as each pick takes one candidate out of the list.
    QList<int> candidates;
    for (int i = 0; i < n; ++i)
        candidates.append(i);
    QRandomGenerator generator(seed);
    QList<int> chosen;
    // The product with a 32-bit random number, shifted right by 32, scales it to an index from 0
    // to size - 1. With 10 candidates, the number 2147483648 gives index 5. The product needs 64
    // bits, and takeAt removes the pick so that it cannot come up again.
    for (int p = 0; p < k; ++p)
        chosen.append(candidates.takeAt(int((quint64(candidates.size()) * generator.generate()) >> 32)));
    // Picks arrive in random order; sorting puts them back in input order, as ids equal row
    // numbers.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// One pass over the rows that takes each with the chance "still needed / still left", so the
// result is in input order without sorting.
QList<int> sampledForSpeed(int n, int k, quint32 seed)
{
    QVector<quint32> values(n);
    QRandomGenerator(seed).fillRange(values.data(), n);
    QList<int> chosen;
    for (int i = 0; i < n && chosen.size() < k; ++i) {
        // When as many rows are needed as are left, the ratio is 1 and no random value exceeds it,
        // so the sample reaches exactly k. For n = 2 and k = 1, row 0 is taken if its value is at
        // most 2147483647; if not, row 1 has the ratio 1 / 1 and is taken.
        if (double(k - chosen.size()) / (n - i) >= values.at(i) / 4294967295.0)
            chosen.append(i);
    }
    return chosen;
}

} // namespace

// Needed to carry these types through test data columns. The macro has to stand outside the
// unnamed namespace, and the alias Options hides a comma that would otherwise split the macro's
// argument.
Q_DECLARE_METATYPE(TransformType)
Q_DECLARE_METATYPE(Options)

class TestRowsAddedAndPicked : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs its namesake once for each row of
    // the table it filled. A slot without such a partner runs once.
    void earlyReturns_data();
    void earlyReturns();
    void progress_data();
    void progress();
    void conditionOnRemovedColumn();
    void parameterStates_data();
    void parameterStates();

    void hugeCountIsStoppedByTheMemoryGuard();
    void countBeyondATableFailsAtOnce();
    void rowsTooWideFail_data();
    void rowsTooWideFail();

    void randomSamplesFollowTheirSeed_data();
    void randomSamplesFollowTheirSeed();
    void everyRowCanBeSampled();
    void seedIsDrawnOnceAndCloned();
};

void TestRowsAddedAndPicked::earlyReturns_data()
{
    QTest::addColumn<TransformType>("type");
    // The parameter taken out of the transform before its last run, followed by the summary that
    // run has to leave. The input has 3 rows, hence the 3 in the text for Concatenate rows.
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("summary");
    // Without its one input a transform gives an empty table and no summary; without
    // an option an empty table, with what each one's design says.
    QTest::newRow("new rows") << TransformType::NewRows << "Match_Case_Sensitive"
                              << "No changes";
    // A null QString compares equal to an empty one, so this expects no summary.
    QTest::newRow("slice") << TransformType::Slice << "To_Value" << QString();
    QTest::newRow("concat rows") << TransformType::ConcatRows << "Mode"
                                 << "3 rows concatenated into 0";
    QTest::newRow("sample") << TransformType::Sample << "Seed" << QString();
}

void TestRowsAddedAndPicked::earlyReturns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const auto input = twoColumns(3);
    const auto transform = made(type, input.get());
    // Both wrong input counts are tried, none and two. This comes while the parameters are still
    // complete, so that the empty result can only be due to the inputs.
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input.get(), input.get()}}) {
        QCOMPARE(run(*transform, inputs).columnCount(), 0);
        QVERIFY(transform->summary().isEmpty());
    }
    // Works on a copy of the list, which then replaces the transform's own, so that looking up the
    // dropped name finds nothing while the other parameters keep their values.
    QList<Parameter *> kept = transform->parameters();
    kept.removeOne(transform->parameter(dropped));
    transform->setParameters(kept);
    QCOMPARE(run(*transform, {input.get()}).columnCount(), 0);
    QCOMPARE(transform->summary(), summary);
}

// Lists the exact progress values expected for an input of 2500 rows, in the order they are
// reported. A loop over these rows that reports at rows 0, 1000 and 2000 gives 0 / 2500, 1000 /
// 2500 and 2000 / 2500, which are 0.0, 0.4 and 0.8.
void TestRowsAddedAndPicked::progress_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<Options>("options");
    // In the slice case the three phases take shares of 0.33, 0.34 and 0.33. The first search has
    // 2499 rows to go from row 2499 down to row 0, the second 2493 from row 6 to row 2499. The
    // copy is measured against the 2500 input rows, not the 2396 rows kept, so its steps are again
    // 0.4 and 0.8 of its share.
    QTest::addColumn<QList<double>>("fractions");
    // Before every thousandth row of 2500 unless a phase or method says otherwise.
    QTest::newRow("new rows") << TransformType::NewRows << Options{{"Number_Const_Name", 1}}
                              << QList<double>{0.0, 0.4, 0.8};
    // Inside one row too, by its share of that row's new rows.
    QTest::newRow("new rows of one row") << TransformType::NewRows
                                         << Options{{"Number_Const_Name", 2500}, {"For_Name", "First row"}}
                                         << QList<double>{0.0, 0.4 / 2500, 0.8 / 2500, 0.4, 0.8};
    // The From search backwards from row 2499 (found at row 5), the To search from
    // row 6 (found at row 2400), each by its distance to the end of its range, then
    // the copy.
    QTest::newRow("slice") << TransformType::Slice
                           << Options{{"From_Mode", "Last row where"},    {"From_Column", TestNode::ref(2).toVariant()},
                                      {"From_Operation", "=   Equal to"}, {"From_Value", "5"},
                                      {"To_Mode", "Next row where"},      {"To_Column", TestNode::ref(2).toVariant()},
                                      {"To_Operation", "=   Equal to"},   {"To_Value", "2400"}}
                           << QList<double>{0.0,  0.33 * 1000 / 2499,        0.33 * 2000 / 2499,
                                            0.33, 0.33 + 0.34 * 1000 / 2493, 0.33 + 0.34 * 2000 / 2493,
                                            0.67, 0.67 + 0.33 * 0.4,         0.67 + 0.33 * 0.8};
    QTest::newRow("concat rows fixed") << TransformType::ConcatRows << Options{} << QList<double>{0.0, 0.4, 0.8};
    // No 0.0 is expected here, unlike in the other two modes: the first report comes at row 1000.
    QTest::newRow("concat rows variable")
        << TransformType::ConcatRows << Options{{"Mode", "Variable"}, {"Value", "x"}} << QList<double>{0.4, 0.8};
    // Column a holds a different text in each row, so no two rows share a key and each forms its
    // own group.
    QTest::newRow("concat rows by key") << TransformType::ConcatRows
                                        << Options{{"Mode", "By key"}, {"Key_Column", TestNode::ref(1).toVariant()}}
                                        << QList<double>{0.0, 0.4, 0.8};
    // The divisor is the sample size plus one, 2100 + 1, and there is no report at the start.
    QTest::newRow("sample evenly") << TransformType::Sample << Options{{"Rows", 2100}}
                                   << QList<double>{1000.0 / 2101, 2000.0 / 2101};
    // Progress counts the 2000 rows taken, not the 2500 of the input: reports at 0 and 1000 give
    // 0.0 and 0.5. The next would be due at 2000, which is past the end.
    QTest::newRow("sample top") << TransformType::Sample << Options{{"Rows", 2000}, {"Spread", "Top"}}
                                << QList<double>{0.0, 0.5};
    QTest::newRow("sample bottom") << TransformType::Sample << Options{{"Rows", 2000}, {"Spread", "Bottom"}}
                                   << QList<double>{0.0, 0.5};
    // Picking takes 0.9 of the progress and copying the remaining 0.1. Picks 0 and 1000 of 2000
    // give 0.0 and 0.45, then copied rows 0 and 1000 give 0.9 and 0.9 + 0.1 * 0.5 = 0.95.
    QTest::newRow("sample for quality") << TransformType::Sample
                                        << Options{{"Rows", 2000}, {"Spread", "Randomly (for quality)"}}
                                        << QList<double>{0.0, 0.45, 0.9, 0.95};
    // Every 10000 rows only.
    QTest::newRow("sample for speed") << TransformType::Sample
                                      << Options{{"Rows", 2400}, {"Spread", "Randomly (for speed)"}}
                                      << QList<double>{0.0};
}

void TestRowsAddedAndPicked::progress()
{
    QFETCH(TransformType, type);
    QFETCH(Options, options);
    QFETCH(QList<double>, fractions);
    const auto input = twoColumns(2500);
    const auto transform = made(type, input.get(), options);
    // Attached after the options are set and before the run, so it records the signals of this run
    // alone.
    QSignalSpy spy(transform.get(), &Transform::processed);
    run(*transform, {input.get()});
    QList<double> reported;
    for (const QList<QVariant> &arguments : spy)
        reported.append(arguments.at(0).toDouble());
    // A mismatch in size ends the test here, which keeps the loop below from reading past the end
    // of the reported values.
    QCOMPARE(reported.size(), fractions.size());
    // The fractions are computed in floating point on both sides, possibly in a different order of
    // operations, so they are compared with a tolerance.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qAbs(reported.at(i) - fractions.at(i)) < 1e-9, qPrintable(QString::number(reported.at(i))));
    // A summary shows that the run went through to its end, as a run without usable input leaves
    // none.
    QVERIFY(!transform->summary().isEmpty());
}

// A condition on a column that no longer exists never holds.
void TestRowsAddedAndPicked::conditionOnRemovedColumn()
{
    const auto input = twoColumns(3);
    // The input's references are 7*1 and 7*2, so this one matches neither of its columns.
    const QVariant gone = ColumnRef(9, 9).toVariant();

    // No cell of the input is empty, so "Is not empty" would hold on each row if the condition
    // fell back to an existing column. That would add 3 rows and give 6 instead of 3.
    const auto newRows = made(TransformType::NewRows, input.get(),
                              {{"Number_Const_Name", 1},
                               {"For_Name", "Rows where"},
                               {"Match_Column_Name", gone},
                               {"Match_Type_Name", QStringLiteral("!\u2205  Is not empty")}});
    QCOMPARE(run(*newRows, {input.get()}).rowCount(), 3);
    QCOMPARE(newRows->summary(), QStringLiteral("No changes"));

    // With no row to start from, nothing is kept even though the slice would run to the end.
    const auto slice = made(TransformType::Slice, input.get(),
                            {{"From_Column", gone}, {"From_Operation", "=   Equal to"}, {"To_Mode", "End"}});
    QCOMPARE(run(*slice, {input.get()}).rowCount(), 0);
    QCOMPARE(slice->summary(), QStringLiteral("3 rows removed"));
}

// Each row sets options over the defaults and names the parameters that must then be enabled or
// disabled. A parameter in neither list is not checked, so a row can be limited to what its
// options affect.
void TestRowsAddedAndPicked::parameterStates_data()
{
    QTest::addColumn<TransformType>("type");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("new rows: defaults") << TransformType::NewRows << Options{}
                                        << QStringList{"Number_Const_Name", "Location_Name"}
                                        << QStringList{"Number_Col_Name",      "Match_Column_Name",
                                                       "Match_Type_Name",      "Match_Value_Name",
                                                       "Match_Case_Sensitive", "User_Defined_Row_Value"};
    // Each option switches something: a count from a column replaces the constant, copied rows
    // need neither a location nor a user defined value, and a test for emptiness needs no value to
    // compare with. Case sensitivity stays enabled all the same.
    QTest::newRow("new rows: copies where empty")
        << TransformType::NewRows
        << Options{{"Number_How_Name", "Set from a column"},
                   {"As_Name", "Copied row(s)"},
                   {"For_Name", "Rows where"},
                   {"Match_Type_Name", QStringLiteral("\u2205   Is empty")}}
        << QStringList{"Number_Col_Name", "Match_Column_Name", "Match_Type_Name", "Match_Case_Sensitive"}
        << QStringList{"Number_Const_Name", "Location_Name", "User_Defined_Row_Value", "Match_Value_Name"};
    QTest::newRow("new rows: user defined") << TransformType::NewRows << Options{{"As_Name", "User defined row(s)"}}
                                            << QStringList{"Location_Name", "User_Defined_Row_Value"} << QStringList{};
    QTest::newRow("slice: defaults") << TransformType::Slice << Options{}
                                     << QStringList{"From_Column", "From_Operation", "From_Value",
                                                    "To_Column",   "To_Operation",   "To_Value"}
                                     << QStringList{};
    // Starting at the first row leaves the From condition without a use, so its three parameters
    // go together. On the To side only the value is disabled, because its operation compares with
    // nothing.
    QTest::newRow("slice: start, to is not empty")
        << TransformType::Slice
        << Options{{"From_Mode", "Start"}, {"To_Operation", QStringLiteral("!\u2205  Is not empty")}}
        << QStringList{"To_Column", "To_Operation"}
        << QStringList{"From_Column", "From_Operation", "From_Value", "To_Value"};
    QTest::newRow("concat rows: fixed") << TransformType::ConcatRows << Options{} << QStringList{"Rows"}
                                        << QStringList{"While_Or_Until",   "Matches",      "Value",
                                                       "Case_Sensitive",   "Concat_Value", "Key_Column",
                                                       "Repeat_Key_Column"};
    QTest::newRow("concat rows: variable")
        << TransformType::ConcatRows << Options{{"Mode", "Variable"}}
        << QStringList{"While_Or_Until", "Matches", "Value", "Case_Sensitive", "Concat_Value"}
        << QStringList{"Rows", "Key_Column", "Repeat_Key_Column"};
    // Case sensitivity is shared with the variable mode, as keys are compared too. The rest of the
    // matching parameters are disabled.
    QTest::newRow("concat rows: by key") << TransformType::ConcatRows << Options{{"Mode", "By key"}}
                                         << QStringList{"Case_Sensitive", "Key_Column", "Repeat_Key_Column"}
                                         << QStringList{"Rows", "While_Or_Until", "Matches", "Value", "Concat_Value"};
    QTest::newRow("sample: evenly") << TransformType::Sample << Options{} << QStringList{"Rows", "Spread"}
                                    << QStringList{"Seed"};
    QTest::newRow("sample: random") << TransformType::Sample << Options{{"Spread", "Randomly (for speed)"}}
                                    << QStringList{"Rows", "Spread", "Seed"} << QStringList{};
    // Disable overrides the spread: Seed is off here although a random spread enables it in the
    // row above.
    QTest::newRow("sample: disabled") << TransformType::Sample
                                      << Options{{"Spread", "Randomly (for quality)"}, {"Disable", true}}
                                      << QStringList{} << QStringList{"Rows", "Spread", "Seed"};
}

void TestRowsAddedAndPicked::parameterStates()
{
    QFETCH(TransformType, type);
    QFETCH(Options, options);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    const auto input = twoColumns(1);
    const auto transform = made(type, input.get(), options);
    // Collected by name, so the checks do not depend on the order in which the transform lists its
    // states.
    QHash<QString, bool> states;
    for (const auto &state : transform->parameterStates())
        states.insert(state.first, state.second);
    // The fallback is the opposite of what is expected, false here and true in the loop below, so
    // a name missing from the states fails the test in either list.
    for (const QString &key : enabled)
        QVERIFY2(states.value(key, false), qPrintable(key));
    for (const QString &key : disabled)
        QVERIFY2(!states.value(key, true), qPrintable(key));
}

// A cell asking for more rows than memory allows: the node's guard ends the run with
// its message, inside the loop adding the rows of that one cell.
void TestRowsAddedAndPicked::hugeCountIsStoppedByTheMemoryGuard()
{
    // Declared before the scene and so destroyed after it, which keeps these preferences in place
    // while the nodes are taken down.
    TestSettings preferences;
    GraphScene scene;
    auto *input = new TestNode(QStringList{"name", "count"});
    // Below the limit of 250000000 rows for a table, so the run is not refused up front and gets
    // as far as adding rows.
    input->data().appendRow({QStringLiteral("a"), QStringLiteral("200000000")}, false);
    scene.addItem(input);
    // The helpers made and run would execute the transform on its own. Here it has to sit in a
    // connected node, because the guard acts when the node processes.
    Transform *transform = createTransform(TransformType::NewRows);
    auto *node = new TransformNode(transform);
    scene.addItem(node);
    scene.addItem(new Connection(input, node));
    transform->createParameters({input}, true);
    transform->parameter("Number_How_Name")->setValue(QStringLiteral("Set from a column"));
    transform->parameter("Number_Col_Name")->setValue(TestNode::ref(2).toVariant());

    // The limit is set relative to what the process uses now, after the setup, so the outcome does
    // not hang on how much memory earlier tests left in use. Even at a single byte per row,
    // 200000000 rows take about 0.19 GiB, more than the 0.1 GiB allowed.
    settings()->setMaxMemoryUsage(processMemoryInGiB() + 0.1);
    // Has to be in scope during the call to process; it lasts until the end of the method.
    UnattendedRunScope unattended;
    // The exception leaves process and reaches the caller, but the node must have recorded its
    // error status and message by then, which the next two checks read.
    QVERIFY_EXCEPTION_THROWN(node->process(false, false), MaxMemoryException);
    QCOMPARE(node->status(), int(Node::Error));
    QVERIFY(node->warningsText(false).contains(QStringLiteral("Maximum memory exceeded")));
}

// More rows than a table holds are refused before any is made.
void TestRowsAddedAndPicked::countBeyondATableFailsAtOnce()
{
    auto input = std::make_unique<TestNode>(QStringList{"name", "count"});
    input->data().appendRow({QStringLiteral("a"), QStringLiteral("1")}, false);
    // The largest int. Together with the 2 input rows and the 1 new row for "a" the total is
    // 2147483650, which a 32-bit sum would wrap to a negative number and so let through under the
    // limit.
    input->data().appendRow({QStringLiteral("b"), QStringLiteral("2147483647")}, false);
    const auto transform = made(
        TransformType::NewRows, input.get(),
        {{"Number_How_Name", "Set from a column"}, {"Number_Col_Name", TestNode::ref(2).toVariant()}});
    bool failed = false;
    const Dataset result = run(*transform, {input.get()}, &failed);
    // A refusal shows in three places that have to agree: the flag, a table without columns and a
    // single warning.
    QVERIFY(failed);
    QCOMPARE(result.columnCount(), 0);
    QCOMPARE(transform->warnings(),
             QStringList{"The result would have more than 250000000 rows, more than a table can hold"});
}

void TestRowsAddedAndPicked::rowsTooWideFail_data()
{
    QTest::addColumn<Options>("options");
    // The number of input rows, each 1000 cells wide. 16778 rows joined make 16778000 cells, just
    // over the limit of 16777216, while 16777 rows would make 16777000 and still fit.
    QTest::addColumn<int>("rows");
    // A row of more cells than a row can hold: asked for at once, or grown cell by
    // cell from 1000 columns until the limit of 16777216 cells is passed.
    QTest::newRow("fixed") << Options{{"Rows", 999999999}} << 2;
    // The cells are "c0" to "c999", none of which contains the value, so no match breaks up the
    // rows and they grow into one.
    QTest::newRow("variable") << Options{{"Mode", "Variable"}, {"Matches", "c   Contains"}, {"Value", "never"}}
                              << 16778;
    // The first cell is "c0" in each row, so the rows share one key and end up in one group.
    QTest::newRow("by key") << Options{{"Mode", "By key"}, {"Key_Column", TestNode::ref(1).toVariant()}} << 16778;
}

void TestRowsAddedAndPicked::rowsTooWideFail()
{
    QFETCH(Options, options);
    QFETCH(int, rows);
    QStringList names;
    for (int c = 0; c < 1000; ++c)
        names.append(QStringLiteral("c%1").arg(c));
    auto input = std::make_unique<TestNode>(names);
    // The column names serve as cell texts as well, which is what the variable and by key cases
    // rely on.
    const QStringList row(names);
    // Every row the same list: a large table in little memory.
    for (int r = 0; r < rows; ++r)
        input->data().appendRow(row, false);
    const auto transform = made(TransformType::ConcatRows, input.get(), options);
    bool failed = false;
    const Dataset result = run(*transform, {input.get()}, &failed);
    QVERIFY(failed);
    QCOMPARE(result.columnCount(), 0);
    QCOMPARE(transform->warnings(),
             QStringList{"A concatenated row would have more than 16777216 cells, more than a table can hold"});
}

// Sizes run from one pick to all rows but one, and seeds from 0 to 999999, the highest the
// parameter allows. In each row k is below n, as the reference functions need.
void TestRowsAddedAndPicked::randomSamplesFollowTheirSeed_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("seed");
    QTest::newRow("one of two") << 2 << 1 << 0;
    QTest::newRow("few") << 10 << 4 << 42;
    QTest::newRow("half") << 1000 << 500 << 7;
    QTest::newRow("most") << 5000 << 4999 << 999999;
    QTest::newRow("few of many") << 20000 << 37 << 123456;
}

// The same seed, size and table give the same sample as the sampling as described:
// exactly the size asked for, in input order, without repeats.
void TestRowsAddedAndPicked::randomSamplesFollowTheirSeed()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, seed);
    // An id equals its row number, so the ids in the output can be compared directly with the row
    // numbers the reference functions return.
    const auto input = ids(n);
    const auto quality = made(TransformType::Sample, input.get(),
                              {{"Rows", k}, {"Spread", "Randomly (for quality)"}, {"Seed", seed}});
    const QList<int> forQuality = idsOf(run(*quality, {input.get()}));
    QCOMPARE(forQuality, sampledForQuality(n, k, quint32(seed)));
    // A second run of the same transform must start again from the seed instead of continuing the
    // sequence of the first.
    QCOMPARE(idsOf(run(*quality, {input.get()})), forQuality);

    const auto speed = made(TransformType::Sample, input.get(),
                            {{"Rows", k}, {"Spread", "Randomly (for speed)"}, {"Seed", seed}});
    const QList<int> forSpeed = idsOf(run(*speed, {input.get()}));
    QCOMPARE(forSpeed, sampledForSpeed(n, k, quint32(seed)));
    // Rows are chosen one at a time by chance in this method, so the exact size is checked on its
    // own.
    QCOMPARE(forSpeed.size(), k);

    // Another seed, another sample.
    quality->parameter("Seed")->setValue(seed + 1);
    speed->parameter("Seed")->setValue(seed + 1);
    // Skips the cases with few possible samples, where two seeds can easily agree: one of two rows
    // has just 2 outcomes. With 4 of 10 rows there are already 210.
    if (k < n - 1 && k > 1) {
        QVERIFY(idsOf(run(*quality, {input.get()})) != forQuality);
        QVERIFY(idsOf(run(*speed, {input.get()})) != forSpeed);
    }
}

// Picks a single row from ten with 200 different seeds and expects each row to turn up at least
// once, the first and last included. This would show an index or ratio that is off by one at
// either end.
void TestRowsAddedAndPicked::everyRowCanBeSampled()
{
    const auto input = ids(10);
    for (const char *spread : {"Randomly (for quality)", "Randomly (for speed)"}) {
        const auto transform = made(TransformType::Sample, input.get(), {{"Rows", 1}, {"Spread", spread}});
        QSet<int> seen;
        // The seeds are fixed, so the outcome is the same each time the test runs. By chance
        // alone, a given row would be missed by 200 picks with a probability of 0.9 to the power
        // 200, less than one in a billion.
        for (int seed = 0; seed < 200; ++seed) {
            transform->parameter("Seed")->setValue(seed);
            for (int id : idsOf(run(*transform, {input.get()})))
                seen.insert(id);
        }
        QCOMPARE(seen.size(), 10);
    }
}

void TestRowsAddedAndPicked::seedIsDrawnOnceAndCloned()
{
    const auto input = ids(3);
    const auto transform = made(TransformType::Sample, input.get());
    const Parameter *seed = transform->parameter("Seed");
    // The drawn seed stays below 999999, while the parameter's maximum is 999999 itself, so that
    // value can be set by hand but is not drawn.
    QVERIFY(seed->toInt() >= 0 && seed->toInt() < 999999);
    QCOMPARE(seed->maximumInt(), 999999);
    QCOMPARE(seed->toolTip(),
             QStringLiteral("The seed for the pseudo-random number generator. Set between 0 and "
                            "999999. Only used when sampling randomly."));
    // The clone belongs to the caller. It must take over the seed already drawn, because with a
    // new one the copy would sample other rows than the original.
    const std::unique_ptr<Transform> copy(transform->clone());
    QCOMPARE(copy->parameter("Seed")->toInt(), seed->toInt());
}

// Creates a GUI application object where the GUI modules are linked, for the test that builds a
// graph scene. The moc output is included below because the test class is declared in this source
// file and not in a header.
QTEST_MAIN(TestRowsAddedAndPicked)
#include "tst_rowsaddedandpicked.moc"
