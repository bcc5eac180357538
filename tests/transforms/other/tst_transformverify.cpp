/*
 * Exercises the Verify transform on small in-memory tables and compares the returned dataset,
 * messages, failure flag, marks and progress signals with expected values. A test builds a
 * VerifyFixture, fills its rules, sets further options through set() and calls run(), which hands
 * the rules to the transform and executes it. Messages are then read from the transform, the flag
 * from the fixture and the marks from the returned Dataset. Several tests share the table of
 * mixedFailures(), so changing its rows or rules changes what report(), keepAndRemoveRows() and
 * marksFollowKeptRows() must expect.
 */
#include "core/dataset.h"
#include "tests/settings/testsettings.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "transforms/other/transformverify.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A Verify transform on a node holding a small table whose columns have the
// references TestNode::ref(1), ref(2), ...
struct VerifyFixture
{
    // Without a header when columnCount is given.
    VerifyFixture(const QStringList &header, const QList<QStringList> &rows, int columnCount = -1)
        : node(header, columnCount)
    {
        for (const QStringList &row : rows)
            node.data().appendRow(row, false);
        // The parameters are created after the rows are in, and they keep the address of the node:
        // sourceNode() of "Rules" is expected to be this very member.
        transform.createParameters({&node}, true);
    }

    void set(const QString &key, const QVariant &value) { transform.parameter(key)->setValue(value); }

    // Changes to the rules member take effect here, when it is written to the "Rules" parameter. A
    // test can therefore edit the rules between two runs of the same fixture.
    Dataset run()
    {
        set(QStringLiteral("Rules"), verifyRulesToVariant(rules));
        // As the node does before each run.
        transform.clearMessages();
        // Reset so that a true left by an earlier run is not mistaken for the outcome of this one;
        // report() runs the same fixture first with and then without Error fails.
        failed = false;
        return transform.execute({&node}, &failed);
    }

    // Declared before the transform, so it is destroyed after it; the transform's parameters refer
    // to this node.
    TestNode node;
    TransformVerify transform;
    VerifyRules rules;
    bool failed = false;
};

// Ids, names and prices with failures of every severity (rows 1-6 as users count):
// 2 "Robert" and 4 "Maximilian" are too long, 2 and 3 share an id, 3 has a price
// below zero, 5 is empty and 6 has a price that is no number.
std::unique_ptr<VerifyFixture> mixedFailures()
{
    // Built on the heap and returned by pointer, so the node keeps the address the parameters were
    // created with.
    auto f = std::make_unique<VerifyFixture>(QStringList{"Id", "Name", "Price"},
                                             QList<QStringList>{{"1", "Ann", "5"},
                                                                {"2", "Robert", "7"},
                                                                {"2", "Cy", "-1"},
                                                                {"5", "Maximilian", "3"},
                                                                {"", "", ""},
                                                                {"6", "Eve", "abc"}});
    VerifyRules &rules = f->rules;
    // The table has three columns against a maximum of 2, which gives one Error that belongs to no
    // row.
    rules.setDatasetRule(2, 2, VerifyError, true);
    rules.setDatasetRule(5, QVariant(), VerifyWarning, true);
    rules.setColumnType(TestNode::ref(1), VerifyIntegerColumn);
    // The id 2 occurs twice; rule 47 counts one fail for the repeated value, yet lists both rows 2
    // and 3. Rule 5 looks for gaps: the ids 1, 2, 5 and 6 leave out 3 and 4, which makes two
    // Warning fails.
    rules.addColumnRule(TestNode::ref(1), 47, QVariant(), VerifyError, true);
    rules.addColumnRule(TestNode::ref(1), 5, QVariant(), VerifyWarning, true);
    // Added but not enabled, so column 1 must still report two active rules and the empty id in
    // row 5 must not raise a fail of rule 7.
    rules.addColumnRule(TestNode::ref(1), 7, QVariant(), VerifyError, false);
    // The header is "Name", so this fails while case counts and passes once Case_Sensitive is off.
    // It concerns the header and marks no row.
    rules.addColumnRule(TestNode::ref(2), 0, "name", VerifyInformation, true);
    rules.addColumnRule(TestNode::ref(2), 16, 5, VerifyWarning, true);
    rules.setColumnType(TestNode::ref(3), VerifyRealColumn);
    rules.addColumnRule(TestNode::ref(3), 9, 0.0, VerifyInformation, true);
    // Both "abc" and the empty price fail here, because neither is a number nor the listed "NaN".
    // The -1 of row 3 passes this rule and fails the minimum above instead.
    rules.addColumnRule(TestNode::ref(3), 1, "NaN", VerifyWarning, true);
    return f;
}

// The column counts from zero here, whereas TestNode::ref() and the report texts count from one.
QStringList columnValues(const Dataset &data, int column)
{
    return data.columnValues(ColumnIndex(column));
}

} // namespace

// Stands in for the program's main window, which tells the open document's path.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the method callable by name through the meta-object, without the caller
    // knowing this class.
    Q_INVOKABLE QString documentPath() const { return path; }
    QString path;
};

class TestTransformVerify : public QObject
{
    Q_OBJECT

private slots:
    void identityAndOptions();
    void earlyReturns();
    void report();
    // Qt Test calls the slot with the _data suffix first and then runs the slot of the same name
    // once per row of that table, so the two names must stay paired.
    void datasetRules_data();
    void datasetRules();
    void keepAndRemoveRows_data();
    void keepAndRemoveRows();
    void marksFollowKeptRows();
    void columnsWithoutEnabledRules();
    void unknownSeverity();
    void pathsFromDocumentFolder();
    void progressPerColumn();
    void rowListText_data();
    void rowListText();
};

void TestTransformVerify::identityAndOptions()
{
    VerifyFixture f({"Day"}, {});
    TransformVerify &t = f.transform;
    QCOMPARE(t.typeId(), 68);
    QCOMPARE(t.typeName(), QStringLiteral("Verify"));
    QCOMPARE(t.category(), int(OtherCategory));
    QVERIFY(t.isAdvanced() && t.supportsVerifyFails() && t.hidesDisabledParameters());
    QVERIFY(!t.supportsDrilldown() && !t.supportsCompareChanges());
    QVERIFY(t.keywords().contains("validates") && t.keywords().contains("verify"));

    // The order of the keys matters as well as their names: earlyReturns() cuts off the last
    // parameter by position, and parameterStates() is read by index below.
    QStringList keys;
    for (const Parameter *p : t.parameters())
        keys.append(p->key());
    QCOMPARE(keys, (QStringList{"Rules", "Case_Sensitive", "Keep_Remove_rows", "No_Fail", "No_Info", "No_Warning",
                                "No_Error"}));
    QCOMPARE(t.parameter("Rules")->sourceNode(), &f.node);
    QCOMPARE(t.parameter("Rules")->verifyRules(), VerifyRules());
    QCOMPARE(t.parameter("Keep_Remove_rows")->toString(), QStringLiteral("Keep all rows"));
    QVERIFY(t.parameter("No_Error")->toBool());

    // While all rows are kept, the first state is disabled. Choosing a filter enables the check
    // boxes, four states in total with No_Error as the last.
    QVERIFY(!t.parameterStates().at(0).second);
    f.set("Keep_Remove_rows", "Remove rows with:");
    const ParameterStates states = t.parameterStates();
    QCOMPARE(states.size(), 4);
    QCOMPARE(states.at(3), qMakePair(QStringLiteral("No_Error"), true));

    // Only a Date column with rules makes the preferred date formats matter.
    QVERIFY(!t.usesDateFormats());
    // The column type alone is not enough to need date formats. The rule added next is a disabled
    // one, and it still counts.
    f.rules.setColumnType(TestNode::ref(1), VerifyDateColumn);
    f.set("Rules", verifyRulesToVariant(f.rules));
    QVERIFY(!t.usesDateFormats());
    f.rules.addColumnRule(TestNode::ref(1), 7, QVariant(), 1, false);
    f.set("Rules", verifyRulesToVariant(f.rules));
    QVERIFY(t.usesDateFormats());

    // The clone must carry the changed option and the stored rules, which the date format query
    // shows since it depends on them.
    std::unique_ptr<Transform> copy(t.clone());
    QCOMPARE(copy->parameter("Keep_Remove_rows")->toString(), QStringLiteral("Remove rows with:"));
    QVERIFY(copy->usesDateFormats());
}

void TestTransformVerify::earlyReturns()
{
    std::unique_ptr<VerifyFixture> f = mixedFailures();
    // A mark placed on the input beforehand, so that the check further down can tell whether the
    // transform drops the marks it was given.
    f->node.data().addCellRuleFailure(RowIndex(0), ColumnIndex(0), 7, VerifyError);
    bool failed = false;
    // The transform wants exactly one input. With none or two it returns a dataset without
    // columns, raises no failure and writes no messages.
    QVERIFY(f->transform.execute({}, &failed).hasNoColumns());
    QVERIFY(f->transform.execute({&f->node, &f->node}, &failed).hasNoColumns());
    QVERIFY(!failed && f->transform.infos().isEmpty() && f->transform.summary().isEmpty());

    // Without an option the input passes unchanged, without the marks it came with.
    f->transform.setParameters(f->transform.parameters().mid(0, 6));
    // Taking the first six of seven parameters leaves out No_Error. Equality of datasets does not
    // weigh marks, as the marked input still equals the unmarked result, hence the separate check
    // for them.
    const Dataset copy = f->transform.execute({&f->node}, &failed);
    QCOMPARE(copy, *f->node.dataset());
    QVERIFY(!copy.hasVerifyFailures());
    QVERIFY(!failed && f->transform.infos().isEmpty() && f->transform.warnings().isEmpty());
}

void TestTransformVerify::report()
{
    std::unique_ptr<VerifyFixture> f = mixedFailures();
    const Dataset result = f->run();
    // With the default "Keep all rows" the values pass through unchanged; verification adds marks
    // and messages.
    QCOMPARE(result, *f->node.dataset());
    QVERIFY(f->failed);
    // The two Errors are the column limit and the repeated id. The seven Warnings are one empty
    // row, two gaps, two long names and two non-numeric prices. The two Information fails are the
    // column name and the negative price.
    QCOMPARE(f->transform.summary(), QStringLiteral("11 fails (2 error,7 warning,2 information)"));
    // The first entry is one string with line breaks that holds the totals, its rules ordered by
    // rule id (0, 1, 5, 9, 16, 47). The sections after it list the rules of a column in the order
    // they were added, which is why rule 47 comes before rule 5 for 'Id'.
    QCOMPARE(f->transform.infos(),
             (QStringList{"11 verification fail(s) (2 error, 7 warning, 2 information)\n"
                          "5 row(s) with fails\n"
                          "3 columns(s) with fails\n"
                          "Dataset rule: Maximum number of cols, 1 fail(s)\n"
                          "Dataset rule: No empty rows, 1 fail(s)\n"
                          "Column rule: Match column name, 1 fail(s)\n"
                          "Column rule: Numeric except listed, 2 fail(s)\n"
                          "Column rule: No gaps in values, 2 fail(s)\n"
                          "Column rule: Minimum value, 1 fail(s)\n"
                          "Column rule: Maximum characters, 2 fail(s)\n"
                          "Column rule: No duplicate values, 1 fail(s)",
                          "",
                          "Dataset [2 rule(s) active]",
                          "Dataset rule: Maximum number of cols: '2', 1 Error fail(s) (3 column(s))",
                          "Dataset rule: No empty rows, 1 Warning fail(s) (input row(s)=5)",
                          "",
                          "Column 1: 'Id' [2 rule(s) active]",
                          "3 fails (1 Error, 2 Warning, 0 Information)",
                          "Column rule: No duplicate values, 1 Error fail(s) (input row(s)=2,3)",
                          "Column rule: No gaps in values, 2 Warning fail(s) (missing value(s)=3,4)",
                          "",
                          "Column 2: 'Name' [2 rule(s) active]",
                          "3 fails (0 Error, 2 Warning, 1 Information)",
                          "Column rule: Match column name: 'name', 1 Information fail(s)",
                          "Column rule: Maximum characters: '5', 2 Warning fail(s) (input row(s)=2,4)",
                          "",
                          "Column 3: 'Price' [2 rule(s) active]",
                          "3 fails (0 Error, 2 Warning, 1 Information)",
                          "Column rule: Minimum value: '0', 1 Information fail(s) (input row(s)=3)",
                          "Column rule: Numeric except listed: 'NaN', 2 Warning fail(s) (input row(s)=5,6)",
                          ""}));
    // The warnings repeat the rule lines of Error and Warning severity. Information lines, the
    // fail totals of the columns and the heading of the dataset section are left out, while the
    // column headings stay.
    QCOMPARE(f->transform.warnings(),
             (QStringList{"Dataset rule: Maximum number of cols: '2', 1 Error fail(s) (3 column(s))",
                          "Dataset rule: No empty rows, 1 Warning fail(s) (input row(s)=5)",
                          "",
                          "Column 1: 'Id' [2 rule(s) active]",
                          "Column rule: No duplicate values, 1 Error fail(s) (input row(s)=2,3)",
                          "Column rule: No gaps in values, 2 Warning fail(s) (missing value(s)=3,4)",
                          "",
                          "Column 2: 'Name' [2 rule(s) active]",
                          "Column rule: Maximum characters: '5', 2 Warning fail(s) (input row(s)=2,4)",
                          "",
                          "Column 3: 'Price' [2 rule(s) active]",
                          "Column rule: Numeric except listed: 'NaN', 2 Warning fail(s) (input row(s)=5,6)",
                          ""}));

    // Without case the name matches; Warning and Information fails leave the
    // node without error.
    f->set("Case_Sensitive", false);
    // Starting from empty rules removes the Error ones, so the run can show that lesser severities
    // do not set the flag. Three rules are added, but the name rule now passes, which leaves two
    // fails.
    f->rules = VerifyRules();
    f->rules.setDatasetRule(2, 2, VerifyWarning, true);
    f->rules.addColumnRule(TestNode::ref(2), 0, "name", VerifyInformation, true);
    f->rules.addColumnRule(TestNode::ref(3), 9, 0.0, VerifyInformation, true);
    f->run();
    QVERIFY(!f->failed);
    QCOMPARE(f->transform.summary(), QStringLiteral("2 fails (1 warning,1 information)"));

    // An Information fail alone gives no warning.
    f->rules.setDatasetRule(2, 2, VerifyWarning, false);
    // Setting dataset rule 2 again replaced the earlier entry, now disabled, so one fail remains.
    // The summary uses the singular and leaves out severities with a count of zero.
    f->run();
    QCOMPARE(f->transform.summary(), QStringLiteral("1 fail (1 information)"));
    QCOMPARE(f->transform.warnings(), QStringList());
}

void TestTransformVerify::datasetRules_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("ruleId");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("markedColumns");
    QTest::addColumn<QList<int>>("markedRows");

    // Both columns that share the name are counted and marked, so one repeated name gives two
    // fails. The text shows the name in lower case.
    QTest::newRow("duplicate names without case")
        << QStringList{"A", "a", "B"} << 1 << 0 << QVariant() << false
        << "Dataset rule: No duplicate col names, 2 Warning fail(s) ('a'x2)" << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("duplicate names with case")
        << QStringList{"A", "a", "B"} << 1 << 0 << QVariant() << true
        << "Dataset rule: No duplicate col names, 0 Warning fail(s)" << QList<int>{} << QList<int>{};
    // A column with an empty name goes by its number. The second column thus counts as "2" and
    // joins the two columns named so: three fails for '2' and two for 'id' make five.
    QTest::newRow("names by number") << QStringList{"2", "", "id", "id", "2"} << 1 << 0 << QVariant() << true
                                     << "Dataset rule: No duplicate col names, 5 Warning fail(s) ('2'x3,'id'x2)"
                                     << QList<int>{0, 1, 2, 3, 4} << QList<int>{};
    // Without a header there are no names to compare, so the test body builds two unnamed columns
    // and expects no fail.
    QTest::newRow("no header") << QStringList{} << 1 << 0 << QVariant() << true
                               << "Dataset rule: No duplicate col names, 0 Warning fail(s)" << QList<int>{}
                               << QList<int>{};
    // The rules on the number of columns or rows give one fail for the whole dataset, however far
    // off the number is, and mark neither a column nor a row.
    QTest::newRow("minimum columns") << QStringList{"A", "B"} << 1 << 1 << QVariant(3) << true
                                     << "Dataset rule: Minimum number of cols: '3', 1 Warning fail(s) (2 column(s))"
                                     << QList<int>{} << QList<int>{};
    // The limit itself is allowed: two columns with a maximum of 2 do not fail.
    QTest::newRow("maximum columns") << QStringList{"A", "B"} << 1 << 2 << QVariant(2) << true
                                     << "Dataset rule: Maximum number of cols: '2', 0 Warning fail(s) (2 column(s))"
                                     << QList<int>{} << QList<int>{};
    QTest::newRow("minimum rows of none") << QStringList{"A"} << 0 << 3 << QVariant(1) << true
                                          << "Dataset rule: Minimum number of rows: '1', 1 Warning fail(s) (0 row(s))"
                                          << QList<int>{} << QList<int>{};
    QTest::newRow("maximum rows") << QStringList{"A"} << 3 << 4 << QVariant(2) << true
                                  << "Dataset rule: Maximum number of rows: '2', 1 Warning fail(s) (3 row(s))"
                                  << QList<int>{} << QList<int>{};
    // Of nine rows the first two hold a value, so seven fail. The text lists five of them, counted
    // from one, and sums up the other two; the marked rows are counted from zero.
    QTest::newRow("empty rows") << QStringList{"A", "B"} << 9 << 5 << QVariant() << true
                                << QString::fromUtf8("Dataset rule: No empty rows, 7 Warning fail(s) "
                                                     "(input row(s)=3,4,5,6,7\u2026+2 more)")
                                << QList<int>{} << QList<int>{2, 3, 4, 5, 6, 7, 8};
}

void TestTransformVerify::datasetRules()
{
    QFETCH(QStringList, header);
    QFETCH(int, rowCount);
    QFETCH(int, ruleId);
    QFETCH(QVariant, value);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, line);
    QFETCH(QList<int>, markedColumns);
    QFETCH(QList<int>, markedRows);

    // Rows 1 and 2 hold a value, the others are empty; a blank is not empty.
    const int columns = header.isEmpty() ? 2 : header.size();
    QList<QStringList> rows;
    // The value goes into the second column: "x" in the first row and a single blank in the
    // second. A table of one column therefore has nothing but empty cells.
    for (int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(c == 1 && r < 2 ? (r == 0 ? "x" : " ") : "");
        rows.append(row);
    }
    // The column count is passed just for the case without a header; otherwise the default of -1
    // leaves it to the header.
    VerifyFixture f(header, rows, header.isEmpty() ? columns : -1);
    f.rules.setDatasetRule(ruleId, value, VerifyWarning, true);
    f.set("Case_Sensitive", caseSensitive);
    const Dataset result = f.run();
    // Entries 0 and 1 are the totals and a blank line, so the dataset section starts at 2 and
    // takes three entries: heading, rule line and closing blank.
    QCOMPARE(f.transform.infos().mid(2, 3), (QStringList{"Dataset [1 rule(s) active]", line, ""}));
    // The expected line itself tells whether the rule fails. A passing rule still has its line
    // among the infos but must leave the warnings empty.
    const bool fails = !line.contains(", 0 Warning");
    QCOMPARE(f.transform.warnings(), fails ? (QStringList{line, ""}) : QStringList());
    QVERIFY(!f.failed);

    // Row -1 addresses the header of a column, and below, column -1 addresses a row as a whole.
    QList<int> columnsMarked;
    for (int c = 0; c < result.columnCount(); ++c) {
        if (result.verifySeverity(RowIndex(-1), ColumnIndex(c)) == VerifyWarning)
            columnsMarked.append(c);
    }
    QCOMPARE(columnsMarked, markedColumns);
    QList<int> rowsMarked;
    for (int r = 0; r < result.rowCount(); ++r) {
        if (result.verifySeverity(RowIndex(r), ColumnIndex(-1)) == VerifyWarning)
            rowsMarked.append(r);
    }
    QCOMPARE(rowsMarked, markedRows);
}

void TestTransformVerify::keepAndRemoveRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<bool>>("boxes"); // no fails, Information, Warning, Error
    QTest::addColumn<QStringList>("names");

    const QList<bool> all{true, true, true, true};
    const QList<bool> none{false, false, false, false};
    const QStringList everyone{"Ann", "Robert", "Cy", "Maximilian", "", "Eve"};
    // The boxes are all off here, which would keep nothing under "Keep rows with:"; with this
    // choice they must be ignored.
    QTest::newRow("keep all") << "Keep all rows" << none << everyone;
    QTest::newRow("keep without fails") << "Keep rows with:" << QList<bool>{true, false, false, false}
                                        << QStringList{"Ann"};
    // Robert and Cy share the id 2 and are the rows with an Error. The exceeded column limit is an
    // Error too but selects no row.
    QTest::newRow("keep errors") << "Keep rows with:" << QList<bool>{false, false, false, true}
                                 << QStringList{"Robert", "Cy"};
    QTest::newRow("keep every kind") << "Keep rows with:" << all << everyone;
    QTest::newRow("keep nothing") << "Keep rows with:" << none << QStringList();
    QTest::newRow("remove errors") << "Remove rows with:" << QList<bool>{false, false, false, true}
                                   << QStringList{"Ann", "Maximilian", "", "Eve"};
    QTest::newRow("remove warnings and errors") << "Remove rows with:" << QList<bool>{false, false, true, true}
                                                << QStringList{"Ann"};
    // Cy is removed for the Information fail of its price although the same row also has an Error,
    // so a row is matched by any severity it holds, not just the worst.
    QTest::newRow("remove information") << "Remove rows with:" << QList<bool>{false, true, false, false}
                                        << QStringList{"Ann", "Robert", "Maximilian", "", "Eve"};
    QTest::newRow("remove every kind") << "Remove rows with:" << all << QStringList();
    QTest::newRow("remove nothing") << "Remove rows with:" << none << everyone;
    // A stored choice that matches no entry behaves as "Keep all rows", even with the boxes
    // ticked.
    QTest::newRow("stored text of no entry") << "Drop rows" << all << everyone;
}

void TestTransformVerify::keepAndRemoveRows()
{
    QFETCH(QString, filter);
    QFETCH(QList<bool>, boxes);
    QFETCH(QStringList, names);

    std::unique_ptr<VerifyFixture> f = mixedFailures();
    f->set("Keep_Remove_rows", filter);
    const char *keys[] = {"No_Fail", "No_Info", "No_Warning", "No_Error"};
    for (int i = 0; i < 4; ++i)
        f->set(keys[i], boxes.at(i));
    const Dataset result = f->run();
    QCOMPARE(columnValues(result, 1), names);
    QCOMPARE(result.columnCount(), 3);
    QCOMPARE(result.header(), f->node.dataset()->header());
    // The suffix appears when rows were dropped. Keeping just "Ann" out of six rows, for example,
    // gives ", 5 row(s) removed".
    const QString removed = names.size() < 6 ? QStringLiteral(", %1 row(s) removed").arg(6 - names.size()) : QString();
    // The counts stay at 11 whichever rows are left, because fails are counted over the whole
    // input and not over the kept rows.
    QCOMPARE(f->transform.summary(), QStringLiteral("11 fails (2 error,7 warning,2 information)") + removed);
    QVERIFY(f->transform.infos().first().startsWith("11 verification fail(s)"));
}

void TestTransformVerify::marksFollowKeptRows()
{
    std::unique_ptr<VerifyFixture> f = mixedFailures();
    // Marks of an earlier verification are not carried into this one.
    f->node.data().addCellRuleFailure(RowIndex(0), ColumnIndex(2), 7, VerifyError);
    f->set("Keep_Remove_rows", "Remove rows with:");
    // With these three off, No_Info stays ticked by default, so rows with an Information fail are
    // the ones removed.
    f->set("No_Fail", false);
    f->set("No_Warning", false);
    f->set("No_Error", false);
    const Dataset result = f->run(); // the third row (Information) is removed

    // The rows after the removed one move up: Maximilian goes from index 3 to 2, the empty row to
    // 3 and Eve to 4. The marks checked below must have moved with them.
    QCOMPARE(columnValues(result, 1), (QStringList{"Ann", "Robert", "Maximilian", "", "Eve"}));
    const auto severity = [&result](int row, int column) {
        return result.verifySeverity(RowIndex(row), ColumnIndex(column));
    };
    // The value verifySeverity() returns for a place without marks.
    const int none = 3;
    // The mark put on this cell before the run must be gone, and the row as a whole must show none
    // either.
    QCOMPARE(severity(0, 2), none);
    QCOMPARE(severity(0, -1), none);
    QCOMPARE(severity(1, 0), int(VerifyError));   // duplicated id
    QCOMPARE(severity(1, 1), int(VerifyWarning)); // too long
    // The row has an Error on its id and a Warning on its name; the row as a whole shows the more
    // severe one.
    QCOMPARE(severity(1, -1), int(VerifyError));
    QCOMPARE(severity(2, 0), none); // the other duplicated id was removed with its row
    QCOMPARE(severity(2, 1), int(VerifyWarning));
    QCOMPARE(severity(3, -1), int(VerifyWarning));
    QCOMPARE(severity(4, 2), int(VerifyWarning));
    // Five rows are left, so index 5 lies past the end and must report no mark.
    QCOMPARE(severity(5, 0), none);
    QCOMPARE(severity(-1, 0), int(VerifyError));
    QCOMPARE(severity(-1, 1), int(VerifyWarning));
    // The negative price went with its row; the Warning of the other two prices decides for this
    // column.
    QCOMPARE(severity(-1, 2), int(VerifyWarning));

    // The texts the data view and the drill-down show.
    QCOMPARE(result.verifyFailureText(RowIndex(1), ColumnIndex(0), 200),
             QStringLiteral("Column rule fail: No duplicate values"));
    // The text for a row or a column ends its lines with a count, while the text for a single
    // cell, as above, has none.
    QCOMPARE(result.verifyFailureText(RowIndex(3), ColumnIndex(-1), 200),
             QStringLiteral("Dataset rule fail: No empty rows (1)\nColumn rule fail: Numeric except listed (1)"));
    // The lines are sorted because their order is not part of what is tested.
    const auto columnLines = [&result](int column) {
        QStringList lines = result.verifyFailureText(RowIndex(-1), ColumnIndex(column), 200).split('\n');
        lines.sort();
        return lines;
    };
    // The repeated id still counts 2 though one of its rows was removed. The two missing ids show
    // as a single mark on the column, since no cell exists for them.
    QCOMPARE(columnLines(0), (QStringList{"Column rule fail: No duplicate values (2)",
                                          "Column rule fail: No gaps in values (1)"}));
    QCOMPARE(columnLines(1), (QStringList{"Column rule fail: Match column name (1)",
                                          "Column rule fail: Maximum characters (2)"}));
}

void TestTransformVerify::columnsWithoutEnabledRules()
{
    TestSettings preferences;
    preferences.store()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd/MM/yyyy"));
    // 31 cannot be a month, so of the two preferred formats just dd/MM/yyyy fits the first value.
    // The format is inferred from the values although no rule of the column is enabled.
    VerifyFixture f({"Day", "Price"}, {{"31/12/2000", "1"}, {"01/01/2001", "2"}});
    f.rules.setColumnType(TestNode::ref(1), VerifyDateColumn);
    f.rules.addColumnRule(TestNode::ref(1), 3, "", VerifyError, false);
    f.rules.addColumnRule(TestNode::ref(2), 7, QVariant(), VerifyError, false);
    f.rules.addColumnRule(TestNode::ref(9), 7, QVariant(), VerifyError, true); // a column gone
    const Dataset result = f.run();
    QCOMPARE(result, *f.node.dataset());
    QVERIFY(!result.hasVerifyFailures());
    // The rule for the ninth column leaves no trace: it adds no section, no fail and no warning,
    // as the table has two columns.
    QCOMPARE(f.transform.infos(), (QStringList{"0 verification fail(s)", "", "Dataset [0 rule(s) active]", "",
                                               "Column 1: 'Day' [0 rule(s) active]", "",
                                               "Column 2: 'Price' [0 rule(s) active]", ""}));
    QCOMPARE(f.transform.warnings(), (QStringList{"No date format set for 'Valid date in format:'",
                                                  "Inferred date format for column 1 as 'dd/MM/yyyy'"}));
    QCOMPARE(f.transform.summary(), QStringLiteral("No verifications fails"));
    QVERIFY(!f.failed);
}

void TestTransformVerify::unknownSeverity()
{
    VerifyFixture f({"A"}, {{""}, {"x"}});
    // Neither 7 here nor -2 below is a known severity. Both rules are still checked: the empty
    // first cell breaks one and two rows against a minimum of five break the other, giving two
    // Warnings.
    f.rules.addColumnRule(TestNode::ref(1), 7, QVariant(), 7, true);
    f.rules.setDatasetRule(3, 5, -2, true);
    const Dataset result = f.run();
    QCOMPARE(f.transform.warnings().first(), QStringLiteral("2 rule(s) with an unknown severity checked as 'Warning'"));
    QCOMPARE(f.transform.summary(), QStringLiteral("2 fails (2 warning)"));
    QCOMPARE(result.verifySeverity(RowIndex(0), ColumnIndex(0)), int(VerifyWarning));
    QVERIFY(!f.failed);
}

void TestTransformVerify::pathsFromDocumentFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("data.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The cell holds a bare file name, so the result of rule 29 depends on the folder it is
    // resolved against.
    VerifyFixture f({"Path"}, {{"data.txt"}});
    f.rules.addColumnRule(TestNode::ref(1), 29, QVariant(), VerifyWarning, true);
    f.run();
    QCOMPARE(f.transform.summary(), QStringLiteral("1 fail (1 warning)")); // no document: the working folder

    // The window is not handed to the transform; its existence is enough for the next run to find
    // the document path. The document itself need not exist on disk, as its folder is what counts.
    MainWindow window;
    window.path = folder.filePath("flow.transform");
    f.run();
    QCOMPARE(f.transform.summary(), QStringLiteral("No verifications fails"));
}

void TestTransformVerify::progressPerColumn()
{
    VerifyFixture f({"A", "B", "C"}, {{"1", "2", "3"}});
    f.rules.addColumnRule(TestNode::ref(3), 7, QVariant(), 1, true);
    f.rules.addColumnRule(TestNode::ref(1), 7, QVariant(), 1, true);
    f.rules.addColumnRule(TestNode::ref(8), 7, QVariant(), 1, true);
    QSignalSpy spy(&f.transform, &Transform::processed);
    f.run();
    // One signal per column checked. The rule for the missing eighth column sends none, and the
    // second signal is 1/3 because it counts the columns done so far, not the position of the
    // column in the table.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.0);
    QCOMPARE(spy.at(1).at(0).toDouble(), 1.0 / 3);

    // A long column reports its rows too, so that the run can be stopped in it.
    spy.clear();
    // Together with the row already there this makes 2500 rows. Progress then comes every 1000
    // rows within a column: 1000/2500 = 0.4 and 2000/2500 = 0.8 of that column's third.
    for (int r = 1; r < 2500; ++r)
        f.node.data().appendRow({"1", "2", "3"}, false);
    f.run();
    QList<double> fractions;
    // qAsConst keeps the loop from detaching the spy's list, which would copy it.
    for (const QList<QVariant> &emitted : qAsConst(spy))
        fractions.append(emitted.at(0).toDouble());
    QCOMPARE(fractions, (QList<double>{0.0, 0.4 / 3, 0.8 / 3, 1.0 / 3, 1.4 / 3, 1.8 / 3}));
}

void TestTransformVerify::rowListText_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("all listed") << QList<int>{0, 4, 6} << qint64(3) << "1,5,7";
    // Three rows are listed out of a total of 10, so the text ends with the 7 that are not shown.
    QTest::newRow("more") << QList<int>{0, 4, 6} << qint64(10) << QString::fromUtf8("1,5,7\u2026+7 more");
    // A total below the length of the list must not yield a negative remainder; the listed rows
    // are shown without a suffix.
    QTest::newRow("fewer than listed") << QList<int>{2, 3} << qint64(1) << "3,4";
    QTest::newRow("none") << QList<int>{} << qint64(0) << "";
}

void TestTransformVerify::rowListText()
{
    QFETCH(QList<int>, rows);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QList<RowIndex> indexes;
    for (int r : rows)
        indexes.append(RowIndex(r));
    // The leading :: is needed because the test method of the same name hides the free function
    // inside this class.
    QCOMPARE(::rowListText(indexes, total), text);
}

// Supplies main() with the application object that the QWidget above requires. The moc output is
// included below because classes with Q_OBJECT are defined in a source file rather than a header.
QTEST_MAIN(TestTransformVerify)
#include "tst_transformverify.moc"
