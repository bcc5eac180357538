/*
 * Checks the variant forms in which transform options are stored, and the readers that turn them
 * back into typed values. The slots mostly follow one pattern: build a value, convert it to a
 * variant, compare that with a hand-written nested list, then read it back and expect the same
 * value. They also feed the readers short, invalid or out-of-range lists and pin down what is
 * skipped, clamped or replaced by defaults. The last slot covers the verify rules themselves,
 * including defaults that depend on the registered preferences.
 */
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include "tests/settings/testsettings.h"

#include <QtTest>

namespace {

const ColumnRef ref72(7, 2);
const ColumnRef ref73(7, 3);

// Spells out by hand how a column reference is stored, so expected lists do not depend on the
// converters under test: ref72 is stored as pair(7, 2).
QVariant pair(int node, uint serial)
{
    return QVariantList{node, serial};
}

} // namespace

class TestParameterValues : public QObject
{
    Q_OBJECT

private slots:
    void filterSpecForm();
    void ifTableForm();
    void listForms();
    void splitRowsForm();
    void verifyRulesForm();
    void verifyRulesModel();
};

void TestParameterValues::filterSpecForm()
{
    FilterSpec spec;
    spec.matchAny = false;
    // The second term has a null column and an empty text, and it must survive the round trip like
    // a complete one.
    spec.terms = {Condition(ref72, 1, "abc"), Condition(ColumnRef(), 0, "")};
    const QVariantList stored = filterSpecToVariant(spec).toList();
    // The list is flat: two flags, then one list per term, so two terms give a size of 4.
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored.at(0), QVariant(true));
    QCOMPARE(stored.at(1), QVariant(false));
    QCOMPARE(stored.at(2), QVariant(QVariantList{pair(7, 2), 1, "abc"}));
    // A null column is stored as an invalid variant, not as a pair of zeros.
    QVERIFY(!stored.at(3).toList().at(0).isValid());
    QCOMPARE(filterSpecFromVariant(stored), spec);

    QCOMPARE(filterSpecFromVariant(QVariant()), FilterSpec());
    QCOMPARE(filterSpecFromVariant("text"), FilterSpec());
    // The two flags alone make a valid list; it reads as a spec without terms.
    const FilterSpec flagsOnly = filterSpecFromVariant(QVariantList{false, false});
    QVERIFY(!flagsOnly.keep && !flagsOnly.matchAny && flagsOnly.terms.isEmpty());
    // A short term is skipped, the ones after it are read.
    const FilterSpec skipped = filterSpecFromVariant(
        QVariantList{true, true, QVariantList{pair(7, 2), 1}, QVariantList{pair(7, 3), 5, "x", "extra"}});
    // The first term has two of its three values and is dropped. The second has four, and the
    // surplus one is ignored.
    QCOMPARE(skipped.terms, QList<Condition>{Condition(ref73, 5, "x")});
}

void TestParameterValues::ifTableForm()
{
    IfTable table;
    table.clauses = {IfClause{{Condition(ref72, 0, "x"), Condition(ref73, 1, "y")}, "R"}};
    table.elseResult = "E";
    const QVariant stored = ifTableToVariant(table);
    // A clause is one flat list: three values per condition, then the result, so two conditions
    // take 2 * 3 + 1 = 7 entries. The else result comes last in the outer list.
    QCOMPARE(stored, QVariant(QVariantList{QVariantList{pair(7, 2), 0, "x", pair(7, 3), 1, "y", "R"}, "E"}));
    QCOMPARE(ifTableFromVariant(stored), table);

    // An empty list and an invalid variant both give the default table, which a single-element
    // list does not: that element is read as the else result.
    QCOMPARE(ifTableFromVariant(QVariantList()), defaultIfTable());
    QCOMPARE(ifTableFromVariant(QVariant()), defaultIfTable());
    const IfTable elseOnly = ifTableFromVariant(QVariantList{"x"});
    QVERIFY(elseOnly.clauses.isEmpty());
    QCOMPARE(elseOnly.elseResult, QStringLiteral("x"));

    const IfTable two = ifTableFromVariant(QVariantList{QVariantList{pair(7, 2), 1, "a", pair(7, 3), 2, "b", "R"}, "E"});
    QCOMPARE(two.clauses.at(0).conditions.size(), 2);
    QCOMPARE(two.clauses.at(0).result, QStringLiteral("R"));
    // The last entry of a clause is its result. That leaves two values in the first clause, too
    // few for a condition, so they are dropped. The empty clause is kept as a default one, so
    // later clauses would not change position.
    const IfTable leftOver = ifTableFromVariant(QVariantList{QVariantList{pair(7, 2), 1, "R"}, QVariantList(), "E"});
    QCOMPARE(leftOver.clauses.size(), 2);
    QVERIFY(leftOver.clauses.at(0).conditions.isEmpty());
    QCOMPARE(leftOver.clauses.at(0).result, QStringLiteral("R"));
    QCOMPARE(leftOver.clauses.at(1), IfClause());
}

void TestParameterValues::listForms()
{
    const QList<ColumnRename> renames{{ref72, "x"}, {ColumnRef(), "y"}};
    QCOMPARE(columnRenamesFromVariant(columnRenamesToVariant(renames)), renames);
    // Entries without a name, or that are not lists, are dropped without affecting the reader's
    // result type.
    QCOMPARE(columnRenamesFromVariant(QVariantList{QVariantList{pair(7, 2)}, "junk"}), QList<ColumnRename>());

    const QList<ReplaceTerm> terms{{2, "a", "b"}, {10, "", "c"}};
    QCOMPARE(replaceTermsFromVariant(replaceTermsToVariant(terms)), terms);
    // A first number outside the accepted range falls back to 0 and the term is kept: 11 and -1
    // both become 0, while 10 passes the round trip above.
    QCOMPARE(replaceTermsFromVariant(QVariantList{QVariantList{11, "a", "b"}}), (QList<ReplaceTerm>{{0, "a", "b"}}));
    QCOMPARE(replaceTermsFromVariant(QVariantList{QVariantList{-1, "a", "b"}}), (QList<ReplaceTerm>{{0, "a", "b"}}));

    const QList<SortLevel> levels{{ColumnRef(), false}, {ref73, true}};
    const QVariant storedLevels = sortLevelsToVariant(levels);
    // A level without a column keeps its place, with an invalid variant where the pair would be.
    QVERIFY(!storedLevels.toList().at(0).toList().at(0).isValid());
    QCOMPARE(sortLevelsFromVariant(storedLevels), levels);

    const QList<UniqueColumnOption> options{{ref72, 0}, {ref73, 8}};
    QCOMPARE(uniqueOptionsFromVariant(uniqueOptionsToVariant(options)), options);
    // The default is 1, although 0 is a stored value too, as the round trip above shows.
    QCOMPARE(UniqueColumnOption().aggregation, 1);
    QVERIFY(uniqueOptionsFromVariant(QVariant()).isEmpty());
}

void TestParameterValues::splitRowsForm()
{
    const SplitRowsSpec spec{2, 3, 4, ref72, 8, "v"};
    const QVariant stored = splitRowsSpecToVariant(spec);
    QCOMPARE(stored, QVariant(QVariantList{2, 3, 4, pair(7, 2), 8, "v"}));
    QCOMPARE(splitRowsSpecFromVariant(stored), spec);
    // Five of the six values are not enough: the whole spec falls back to its defaults instead of
    // being read in part.
    QCOMPARE(splitRowsSpecFromVariant(QVariantList{2, 3, 4, pair(7, 2), 8}), SplitRowsSpec());
    // Counts outside the editor's range, as a hand-edited document may hold them.
    const SplitRowsSpec zero = splitRowsSpecFromVariant(QVariantList{2, 0, -3, pair(7, 2), 8, "v"});
    // Both counts are clamped to 1..9999: 0 and -3 become 1, 999999999 and 10000 become 9999. The
    // other values do not make the list invalid.
    QCOMPARE(zero.times, 1);
    QCOMPARE(zero.every, 1);
    const SplitRowsSpec huge = splitRowsSpecFromVariant(QVariantList{2, 999999999, 10000, pair(7, 2), 8, "v"});
    QCOMPARE(huge.times, 9999);
    QCOMPARE(huge.every, 9999);
    const SplitRowsSpec defaults;
    QVERIFY(defaults.mode == 0 && defaults.times == 1 && defaults.every == 1 && defaults.startColumn.isNull()
            && defaults.matchOperation == 1 && defaults.matchValue.isEmpty());
}

void TestParameterValues::verifyRulesForm()
{
    VerifyRules rules;
    rules.setDatasetRule(2, 50, 2, true);
    rules.setColumnType(ref72, 2);
    rules.addColumnRule(ref72, 9, 1.5, 0, true);
    // Rule 9 is added to the same column twice with different values; the stored form still has
    // one entry for that column.
    rules.addColumnRule(ref72, 9, 2.5, 1, false);
    const QVariantList stored = verifyRulesToVariant(rules).toList();
    QCOMPARE(stored.size(), 2);
    // Dataset rules are stored by position, and index 2 holds rule 2.
    QCOMPARE(stored.at(0).toList().at(2), QVariant(QVariantList{2, 50, 2, true}));
    QCOMPARE(stored.at(1).toList().size(), 1);
    QCOMPARE(verifyRulesFromVariant(stored), rules);

    QCOMPARE(verifyRulesFromVariant(QVariantList{QVariantList()}), VerifyRules());
    // Invalid rules are skipped; a dataset rule keeps its default then.
    const VerifyRules read = verifyRulesFromVariant(QVariantList{
        QVariantList{QVariantList{1, 5, 2}, QVariantList{3, 7, 0, true}},
        QVariantList{QVariantList{pair(7, 3), 4, QVariantList{QVariantList{60, "x", 1, true}, QVariantList{7, 1}}},
                     QVariantList{pair(7, 2), 1}}});
    // Of the input, dataset rule 1 has three of four values and column rule 7 has two, so both are
    // dropped. The entry for pair(7, 2) lacks its rule list and is dropped whole. What remains is
    // dataset rule 3 and column ref73 with its type and rule 60.
    VerifyRules expected;
    expected.setDatasetRule(3, 7, 0, true);
    expected.setColumnType(ref73, 4);
    expected.addColumnRule(ref73, 60, "x", 1, true);
    QCOMPARE(read, expected);
}

void TestParameterValues::verifyRulesModel()
{
    VerifyRules rules;
    QCOMPARE(rules.datasetRules().size(), 6);
    QCOMPARE(rules.datasetRules().at(2).toVariant(), QVariant(QVariantList{2, 999, 1, false}));
    QCOMPARE(rules.summaryText(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
    QCOMPARE(rules.columnType(ref72), 0);

    const QList<VerifyRule> defaults = rules.columnRules(ref72);
    QCOMPARE(defaults.size(), 49);
    // List positions are not rule ids: rule 47 sits at index 5, which puts rule 11 at index 12 and
    // rule 14 at index 15.
    QCOMPARE(defaults.at(5).ruleId, 47);
    QCOMPARE(defaults.at(12).value, QVariant(0)); // rule 11
    // No rule was added to ref72, yet it is listed: asking about a column is enough to register
    // it.
    QCOMPARE(rules.ruleColumns(), QList<ColumnRef>{ref72});
    rules.setDatasetRule(4, 10, 1, true);
    rules.setDatasetRule(9, 10, 1, true); // no such rule
    rules.addColumnRule(ref73, 7, QVariant(), 1, true);
    rules.addColumnRule(ref73, 8, QVariant(), 1, true);
    // Defaults are not counted. Six dataset rules exist but one was set here, and the 49 default
    // rules of ref72 add nothing to the two of ref73.
    QCOMPARE(rules.summaryText(), QStringLiteral("1 dataset rule(s) and 2 column rule(s)."));

    QVERIFY(!columnRuleFromVariant(QVariantList{1, 2, 3}).isValidColumnRule());
    QVERIFY(!datasetRuleFromVariant(QVariant()).isValidDatasetRule());
    // The rule id decides the type the text is converted to: a date for 13, a double for 10, and
    // an invalid variant for 7.
    QCOMPARE(columnRuleValueFromText(13, "2000-01-01"), QVariant(QDate(2000, 1, 1)));
    QCOMPARE(columnRuleValueFromText(10, "2.5"), QVariant(2.5));
    QCOMPARE(columnRuleValueFromText(7, "x"), QVariant());
    QCOMPARE(datasetRuleValueFromText(2, "12"), QVariant(12));
    // Doubles are shown with six significant digits, so 1234567 turns into exponent form.
    QCOMPARE(VerifyRule(10, 1234567.0, 1, true).columnValueText(), QStringLiteral("1.23457e+06"));
    QCOMPARE(VerifyRule(14, QDate(2000, 1, 1), 1, true).columnValueText(), QStringLiteral("2000-01-01"));

    // A new column's date rule starts with the first preferred date format.
    TestSettings preferences;
    // Column (7, 9) has not been asked about before, so its defaults are built now, with these
    // preferences in place.
    preferences.store()->setDateFormats(QStringLiteral("yyyy-MM-dd\ndd/MM/yyyy"));
    const QList<VerifyRule> dated = rules.columnRules(ColumnRef(7, 9));
    QCOMPARE(dated.at(3).ruleId, 3);
    QCOMPARE(dated.at(3).value, QVariant(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(dated.at(15).ruleId, 14);
    QCOMPARE(dated.at(15).value, QVariant(QDate::currentDate()));
}

QTEST_GUILESS_MAIN(TestParameterValues)
#include "tst_parametervalues.moc"
