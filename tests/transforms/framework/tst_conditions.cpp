/*
 * Checks how conditions, filters and IF tables decide about the rows of a table. A FilterSpec or
 * an IfTable makes a matcher for one table, a set of date formats and a case rule, and that
 * matcher is then asked row by row; the one-row forms must agree with it. Several slots share the
 * four rows of makeData and expect row numbers or clause indexes from them, so a changed cell
 * there changes expectations in many places. Columns are named by reference, and a reference from
 * another node stands for a column that is gone.
 */
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/matchoperator.h"

#include "core/dataset.h"

#include <QtTest>

namespace {

// Columns a, b, c from node 5, and a few rows.
Dataset makeData()
{
    // The cells are chosen to separate cases. Row 1 has an empty c and row 2 an empty b, while
    // rows 3 and 4 have no gaps. The 10 in a sorts before 2 as text but after it as a number, and
    // c of row 4 is the only date.
    Dataset data;
    data.setColumnCount(3);
    data.setHeader({"a", "b", "c"});
    // The node number must stay the one used in refA, refB and refC, or their conditions would
    // point at missing columns.
    data.assignColumnRefs(5);
    data.appendRow({"1", "x", ""}, true);
    data.appendRow({"2", "", "z"}, true);
    data.appendRow({"3", "y", "w"}, true);
    data.appendRow({"10", "yy", "10/12/2019"}, true);
    return data;
}

// For rows tested without column variables; a test that uses $(name) in a text passes a map of its
// own.
const QHash<QString, ColumnIndex> noVariables;

// Serials count from 1 and column indexes from 0, so (5, 1) is the column at index 0.
ColumnRef refA() { return ColumnRef(5, 1); }
ColumnRef refB() { return ColumnRef(5, 2); }
ColumnRef refC() { return ColumnRef(5, 3); }

// Row numbers (1-based) of data that pass the filter.
QList<int> passingRows(const FilterSpec &spec, const Dataset &data,
                       const QMap<ColumnIndex, QString> &dateFormats = {})
{
    const FilterMatcher matcher = spec.matcher(&data, dateFormats, Qt::CaseSensitive);
    QList<int> rows;
    for (int r = 0; r < data.rowCount(); ++r) {
        // If the two forms disagree, the function returns {-1}. No expected list holds that
        // number, so the caller's comparison fails.
        const bool passes = matcher.matches(noVariables, data.rowView(RowIndex(r)));
        // The one-row form gives the same answer.
        if (passes != spec.matches(&data, noVariables, data.rowView(RowIndex(r)), dateFormats, Qt::CaseSensitive))
            return {-1};
        if (passes)
            rows.append(r + 1);
    }
    return rows;
}

// With keep the rows that satisfy the terms pass, without it the others do. matchAny asks for one
// term that holds, otherwise all must hold.
FilterSpec filter(bool keep, bool matchAny, const QList<Condition> &terms)
{
    FilterSpec spec;
    spec.keep = keep;
    spec.matchAny = matchAny;
    spec.terms = terms;
    return spec;
}

} // namespace

// Needed before FilterSpec can be a test data column. The macro has to stand at global scope, so
// it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(FilterSpec)

class TestConditions : public QObject
{
    Q_OBJECT

private slots:
    void filterDefaults();
    void filterRows_data();
    void filterRows();
    void filterDates();
    void filterColumnIndexes();
    void ifDefaults();
    void ifColumnIndexes();
    void ifBranches();
    void invalidRegex();
    void textPerValue();
    void cellsTestedInPlace();
};

// Rows test their cells where the table keeps them, as Latin-1 or UTF-16 texts:
// every operator gives what it gives for the cell as a string of its own.
void TestConditions::cellsTestedInPlace()
{
    // The accented É fits Latin-1 while ć does not, so both ways of storing a cell occur. 10 and
    // 9.5 order differently as numbers and as texts, and some cells differ only in case or by a
    // leading space.
    const QStringList cells{QString(), "abc", "ABC", "ab", "abcd", "10", "9.5", "x10", "Éclair", "éclair",
                            "Vukić", "vukić", "a b", " abc"};
    // The last text is a pattern for the regular expression operators, where it finds abc by its
    // end; the other operators take it as plain characters.
    const QStringList texts{QString(), "abc", "ab", "10", "Éclair", "vukić", "b", "c$"};
    Dataset data;
    data.setColumnCount(1);
    data.setHeader({"a"});
    data.assignColumnRefs(5);
    // Each cell becomes a row of its own, so row r of the table holds cells.at(r).
    for (const QString &cell : cells)
        data.appendRow({cell}, true);
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int op = 0; op < MatchOperatorCount; ++op) {
            for (const QString &text : texts) {
                // With one term and keep set, the filter's answer is that of its condition,
                // neither combined nor inverted.
                const FilterMatcher matcher = filter(true, true, {Condition(refA(), op, text)}).matcher(&data, {}, cs);
                for (int r = 0; r < data.rowCount(); ++r) {
                    // The reference answer comes from the cell as a separate string, with no date
                    // format on either side.
                    const bool expected = evaluateCondition(op, cells.at(r), text, QString(), QString(), cs);
                    // A filter whose only term is left out passes every row, so its answer says
                    // nothing about the operator and cannot be compared.
                    if (text.isEmpty() && !operatorAcceptsEmptyText(op))
                        continue; // such terms are left out of a filter
                    QVERIFY2(matcher.matches(noVariables, data.rowView(RowIndex(r))) == expected,
                             qPrintable(QStringLiteral("%1 %2 '%3' (case %4)").arg(cells.at(r)).arg(op).arg(text).arg(int(cs))));
                }
            }
        }
    }
}

void TestConditions::filterDefaults()
{
    QVERIFY(defaultFilterSpec().isDefault());
    // A filter without terms is not the default one, although both pass all rows. The default has
    // at least one term, as the access to terms[0] below relies on.
    QVERIFY(!FilterSpec().isDefault());
    FilterSpec removing = defaultFilterSpec();
    removing.keep = false;
    QVERIFY(!removing.isDefault());
    FilterSpec other = defaultFilterSpec();
    other.terms[0].text = "x";
    QVERIFY(!other.isDefault());
}

void TestConditions::filterRows_data()
{
    QTest::addColumn<FilterSpec>("spec");
    QTest::addColumn<QList<int>>("rows");

    // Expected lists hold 1-based row numbers of makeData.
    const QList<int> all{1, 2, 3, 4};
    QTest::newRow("default passes all") << defaultFilterSpec() << all;
    QTest::newRow("no terms passes all") << FilterSpec() << all;
    // Contains with an empty text is no condition at all. With that term ignored none is left, and
    // such a filter passes every row even when set to remove.
    QTest::newRow("only ignored terms, remove") << filter(false, true, {Condition(refB(), MatchContains, "")}) << all;
    QTest::newRow("keep contains") << filter(true, true, {Condition(refB(), MatchContains, "y")}) << QList<int>{3, 4};
    QTest::newRow("remove contains") << filter(false, true, {Condition(refB(), MatchContains, "y")}) << QList<int>{1, 2};
    // An empty reference means any column. Row 1 has its gap in c and row 2 in b, so both are
    // removed.
    QTest::newRow("remove rows with an empty cell") << filter(false, true, {Condition(ColumnRef(), MatchIsEmpty, "")})
                                                    << QList<int>{3, 4};
    // Equal to accepts an empty text, unlike contains above, so this term counts and finds the
    // empty b of row 2.
    QTest::newRow("equal to empty keeps empty cells")
        << filter(true, true, {Condition(refB(), MatchEqualTo, "")}) << QList<int>{2};
    QTest::newRow("any column") << filter(true, true, {Condition(ColumnRef(), MatchEqualTo, "z")}) << QList<int>{2};
    // Compared as numbers 10 is greater than 2, so row 4 passes. As texts it would come before 2
    // and be lost.
    QTest::newRow("numbers") << filter(true, true, {Condition(refA(), MatchGreaterThan, "2")}) << QList<int>{3, 4};

    // No row has 99 in a, and only row 1 has x in b, so the results below show how the terms are
    // combined.
    const Condition failing(refA(), MatchEqualTo, "99");
    const Condition holding(refB(), MatchEqualTo, "x");
    QTest::newRow("any: one holds") << filter(true, true, {failing, holding}) << QList<int>{1};
    QTest::newRow("all: one fails") << filter(true, false, {failing, holding}) << QList<int>{};
    QTest::newRow("all: both hold")
        << filter(true, false, {holding, Condition(refA(), MatchLessThan, "2")}) << QList<int>{1};
    // Only row 1 meets both terms, so removing it leaves the other three. Row 2 fails both terms
    // and still passes.
    QTest::newRow("all, remove") << filter(false, false, {holding, Condition(refA(), MatchLessThan, "2")})
                                 << QList<int>{2, 3, 4};

    // A term on a missing column is not ignored but counts as failing. So keep passes nothing,
    // remove passes everything, and with any another term can still decide.
    const Condition missing(ColumnRef(9, 9), MatchContains, "x");
    QTest::newRow("missing column, all, keep") << filter(true, false, {missing}) << QList<int>{};
    QTest::newRow("missing column, all, remove") << filter(false, false, {missing}) << all;
    QTest::newRow("missing column, any, with another")
        << filter(true, true, {missing, holding}) << QList<int>{1};
    // An operator number outside the known ones also counts as a term that fails, not as one left
    // out.
    QTest::newRow("operator out of range") << filter(true, true, {Condition(refA(), 21, "1")}) << QList<int>{};
    // In row 4 the variable takes 10 from a, which makes 10/12/2019, the text of its c. In row 1
    // it makes 1/12/2019, which the empty c does not equal.
    QTest::newRow("variables") << filter(true, true, {Condition(refC(), MatchEqualTo, "$(a)/12/2019")})
                               << QList<int>{4};
}

void TestConditions::filterRows()
{
    QFETCH(FilterSpec, spec);
    QFETCH(QList<int>, rows);

    const Dataset data = makeData();
    // passingRows always passes the empty variable map, so this one row needs its own loop with a
    // map from name to column index.
    if (QString(QTest::currentDataTag()) == QLatin1String("variables")) {
        // Column variables take the row's values.
        const QHash<QString, ColumnIndex> byName{{"a", ColumnIndex(0)}};
        const FilterMatcher matcher = spec.matcher(&data, {}, Qt::CaseSensitive);
        QList<int> passing;
        for (int r = 0; r < data.rowCount(); ++r) {
            if (matcher.matches(byName, data.rowView(RowIndex(r))))
                passing.append(r + 1);
        }
        QCOMPARE(passing, rows);
        return;
    }
    QCOMPARE(passingRows(spec, data), rows);
}

void TestConditions::filterDates()
{
    const Dataset data = makeData();
    // As text, z, w and 10/12/2019 all sort after 01/01/2019, and the empty cell before it. The
    // date gives the same rows, so only the next filter tells the two ways of comparing apart.
    const FilterSpec spec = filter(true, true, {Condition(refC(), MatchGreaterThan, "01/01/2019")});
    // Without a date format the cells compare as text.
    QCOMPARE(passingRows(spec, data), (QList<int>{2, 3, 4}));
    QMap<ColumnIndex, QString> formats;
    // Formats are kept by column index, and 2 is column c. Columns a and b have none.
    formats.insert(ColumnIndex(2), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(passingRows(spec, data, formats), (QList<int>{2, 3, 4}));
    const FilterSpec later = filter(true, true, {Condition(refC(), MatchLessThan, "01/01/2020")});
    // As text 10/12/2019 sorts after 01/01/2020; as a date it is earlier. The empty
    // cell of row 1 is no date and compares as text.
    QCOMPARE(passingRows(later, data), (QList<int>{1}));
    QCOMPARE(passingRows(later, data, formats), (QList<int>{1, 4}));
    // Any column mixes both ways in one filter: c compares as a date where it can, a and b as
    // text. Row 1 passes because 1 sorts after the leading 0 of 09/12/2019.
    const FilterSpec anyColumn = filter(true, true, {Condition(ColumnRef(), MatchGreaterThan, "09/12/2019")});
    QCOMPARE(passingRows(anyColumn, data, formats), (QList<int>{1, 2, 3, 4}));
    const FilterSpec exact = filter(true, true, {Condition(ColumnRef(), MatchEqualTo, "10/12/2019")});
    QCOMPARE(passingRows(exact, data, formats), (QList<int>{4}));
}

void TestConditions::filterColumnIndexes()
{
    const Dataset data = makeData();
    // A column counts as used even if its term has an empty text, while a reference that finds no
    // column adds nothing.
    QCOMPARE(filter(true, true, {Condition(refC(), 0, ""), Condition(ColumnRef(9, 1), 0, "x")})
                 .columnIndexes(&data),
             (QSet<ColumnIndex>{ColumnIndex(2)}));
    // One term on any column makes the filter depend on all columns, whatever the other terms
    // name.
    QCOMPARE(filter(true, true, {Condition(refA(), 0, "x"), Condition(ColumnRef(), 0, "")}).columnIndexes(&data),
             (QSet<ColumnIndex>{ColumnIndex(0), ColumnIndex(1), ColumnIndex(2)}));
    QVERIFY(FilterSpec().columnIndexes(&data).isEmpty());
    // A null table is accepted and gives no columns, although the filter has a term.
    QVERIFY(defaultFilterSpec().columnIndexes(nullptr).isEmpty());
}

void TestConditions::ifDefaults()
{
    QVERIFY(defaultIfTable().isDefault());
    IfTable withThen = defaultIfTable();
    withThen.clauses[0].result = "x";
    QVERIFY(!withThen.isDefault());
    // An IF table without clauses is not the default one, which has at least one clause.
    QVERIFY(!IfTable().isDefault());
    IfTable withElse = defaultIfTable();
    withElse.elseResult = "e";
    QVERIFY(!withElse.isDefault());

    // The default clause has one blank condition. clear() goes further and leaves none, so a
    // cleared clause is not a default clause.
    IfClause clause = defaultIfClause();
    QCOMPARE(clause.conditions, QList<Condition>{Condition()});
    clause.result = "r";
    clause.clear();
    QVERIFY(clause.conditions.isEmpty() && clause.result.isEmpty());
}

void TestConditions::ifColumnIndexes()
{
    const Dataset data = makeData();
    IfTable table;
    // Only b is found here; the reference (7, 7) belongs to no column of this table and is
    // skipped.
    table.clauses.append(IfClause{{Condition(refB(), 0, "x"), Condition(ColumnRef(7, 7), 0, "")}, "1"});
    QCOMPARE(table.columnIndexes(&data), QSet<ColumnIndex>{ColumnIndex(1)});
    // The added condition on any column widens the result from one column to all three.
    table.clauses.append(IfClause{{Condition(ColumnRef(), 0, "x")}, "2"});
    QCOMPARE(table.columnIndexes(&data).size(), 3);
}

void TestConditions::ifBranches()
{
    const Dataset data = makeData();
    IfTable table;
    // IF a > 2 AND b starts with y THEN big; ELSE IF c is empty THEN no c;
    // ELSE IF any column is empty THEN gap; ELSE IF a removed column ...; ELSE other.
    table.clauses.append(IfClause{{Condition(refA(), MatchGreaterThan, "2"), Condition(refB(), MatchStartsWith, "y")}, "big"});
    table.clauses.append(IfClause{{Condition(refC(), MatchIsEmpty, "")}, "no c"});
    table.clauses.append(IfClause{{Condition(ColumnRef(), MatchIsEmpty, "")}, "gap"});
    table.clauses.append(IfClause{{Condition(ColumnRef(9, 9), MatchIsNotEmpty, "")}, "never"});
    // A clause without conditions never matches. If it counted as true it would take every row
    // that reaches it, and ELSE would never apply.
    table.clauses.append(IfClause{{}, "no conditions"});
    table.elseResult = "other";

    const IfTableMatcher matcher = table.matcher(&data, {}, Qt::CaseSensitive);
    // Clauses that cannot match are counted too, so an index from the matcher is also the position
    // in table.clauses.
    QCOMPARE(matcher.clauseCount(), 5);
    QList<int> taken;
    for (int r = 0; r < data.rowCount(); ++r)
        taken.append(matcher.firstMatchingClause(noVariables, data.rowView(RowIndex(r))));
    // Row 1 fails a > 2 and has an empty c, so it takes clause 1, though clause 2 would hold as
    // well: the first match wins. Row 2 has only b empty and takes clause 2. Rows 3 and 4 have a
    // above 2 and a b starting with y, so they take clause 0.
    QCOMPARE(taken, (QList<int>{1, 2, 0, 0}));

    const RowView lastRow = data.rowView(RowIndex(3));
    QVERIFY(!matcher.clauseMatches(3, noVariables, lastRow));
    QVERIFY(!matcher.clauseMatches(4, noVariables, lastRow));
    // An index past the last clause gives false, so a caller gets no match rather than a failure.
    QVERIFY(!matcher.clauseMatches(9, noVariables, lastRow));
    QVERIFY(table.clauses.at(0).matches(&data, noVariables, lastRow, {}, Qt::CaseSensitive));
    QVERIFY(!table.clauses.at(1).matches(&data, noVariables, lastRow, {}, Qt::CaseSensitive));
    // The matcher was made for data but is asked about a row of another table with the same column
    // order. This table was given no references, so the columns must have been found when the
    // matcher was made.
    Dataset other;
    other.setColumnCount(3);
    other.appendRow({"0", "a", "b"}, false);
    // The row has 0 in a and no empty cell, so no clause holds. The result -1 is where the ELSE
    // text applies.
    QCOMPARE(matcher.firstMatchingClause(noVariables, other.rowView(RowIndex(0))), -1);
}

// A pattern as written is known broken at once; one made of a row's cells only
// once such a row was tested.
void TestConditions::invalidRegex()
{
    const Dataset data = makeData();
    const QString broken = QStringLiteral("Invalid regular expression \"a(\": missing closing parenthesis");
    // The good pattern comes first, so this also shows that all terms are looked at for the
    // warning, not just the first.
    const FilterMatcher written = filter(true, true, {Condition(refB(), MatchRegex, "y"),
                                                       Condition(refA(), MatchNotRegex, "a(")})
                                      .matcher(&data, {}, Qt::CaseSensitive);
    QCOMPARE(written.invalidRegexWarning(), broken);

    QHash<QString, ColumnIndex> byName = data.columnIndexesByName();
    // The pattern depends on column b: a cell holding a turns it into the broken a( of the
    // expected message.
    const FilterMatcher fromCells = filter(true, true, {Condition(refA(), MatchRegex, "$(b)(")})
                                        .matcher(&data, {}, Qt::CaseSensitive);
    QVERIFY(fromCells.invalidRegexWarning().isEmpty());
    Dataset row;
    row.setColumnCount(3);
    // Variables are looked up by index, so the map made from data also fits this table, whose
    // second column holds the a.
    row.appendRow({"1", "a", ""}, false);
    // A broken pattern matches nothing. The test of the row is what records the warning, although
    // the matcher is const, so it can be read only afterwards.
    QVERIFY(!fromCells.matches(byName, row.rowView(RowIndex(0))));
    QCOMPARE(fromCells.invalidRegexWarning(), broken);

    IfTable table;
    table.clauses.append(IfClause{{Condition(refA(), MatchEqualTo, "1")}, "one"});
    table.clauses.append(IfClause{{Condition(ColumnRef(), MatchRegex, "[")}, "two"});
    // The clause before it is fine, so the warning is gathered over all clauses. Only the start of
    // the message is compared, which leaves the wording of the reason open.
    QVERIFY(table.matcher(&data, {}, Qt::CaseSensitive).invalidRegexWarning().startsWith("Invalid regular expression \"[\": "));
    table.clauses.removeLast();
    QVERIFY(table.matcher(&data, {}, Qt::CaseSensitive).invalidRegexWarning().isEmpty());
}

// A comparison text given with each value, as a second column gives it.
void TestConditions::textPerValue()
{
    // The text given here is empty because each call brings its own. The arguments are the value,
    // its date format, the comparison text and that text's date format.
    const ConditionMatcher greater(MatchGreaterThan, QString(), Qt::CaseInsensitive);
    QVERIFY(greater.matchesText("10", QString(), "9", QString()));
    QVERIFY(!greater.matchesText("9", QString(), "10", QString()));
    QVERIFY(greater.matchesText("b", QString(), "A", QString()));
    // As dates 5 October comes after 1 September. As texts the order is reversed, since 1 sorts
    // before 9.
    QVERIFY(greater.matchesText("10/5/2023", "M/d/yyyy", "9/1/2023", "M/d/yyyy"));
    // Dates only when both sides have a format; as texts 10/5 comes first.
    QVERIFY(!greater.matchesText("10/5/2023", "M/d/yyyy", "9/1/2023", QString()));

    // Here the pattern changes from call to call, so one matcher must cope with good and broken
    // patterns in turn.
    const ConditionMatcher regex(MatchRegex, QString(), Qt::CaseSensitive);
    QVERIFY(regex.matchesText("abc", QString(), "^a", QString()));
    QVERIFY(!regex.matchesText("abc", QString(), "^b", QString()));
    QVERIFY(regex.invalidRegexWarning().isEmpty());
    // A broken pattern gives no match and does not spoil the next call, which matches c$ again.
    // Its warning is kept even after that good pattern.
    QVERIFY(!regex.matchesText("abc", QString(), "(", QString()));
    QVERIFY(regex.matchesText("abc", QString(), "c$", QString()));
    QVERIFY(!regex.invalidRegexWarning().isEmpty());
}

// These tests run without an application object, so a test added here must not need one.
QTEST_APPLESS_MAIN(TestConditions)
#include "tst_conditions.moc"
