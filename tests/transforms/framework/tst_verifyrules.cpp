/*
 * Tests the rules that verify columns and whole datasets: their texts and value kinds, which rules
 * each column type offers, which exclude each other, and how values turn into text and back. The
 * later tests fill a VerifyRules object and look at it through its queries, or send it through its
 * variant form and read it again. Rules are addressed by plain numbers, 0 to 48 for columns and 0
 * to 5 for datasets, so the expected values below depend on that numbering staying as it is.
 */
#include "core/verifyrulenames.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include <QDate>
#include <QtTest>

#include <algorithm>

class TestVerifyRules : public QObject
{
    Q_OBJECT

private slots:
    void vocabularyAgrees();
    void rulesOfferedByType();
    void exclusiveRules();
    void valueTexts_data();
    void valueTexts();
    void listValue_data();
    void listValue();
    void enabledRulesAndSeverities();
    void unknownSeveritiesReadAsWarning();
    void columnsComeInAFixedOrder_data();
    void columnsComeInAFixedOrder();
};

void TestVerifyRules::vocabularyAgrees()
{
    // Names live apart from the value kinds: a name takes a colon exactly when its
    // rule takes a value.
    for (int id = 0; id <= 48; ++id) {
        QVERIFY2(!columnRuleHelpText(id).isEmpty(), qPrintable(QString::number(id)));
        QCOMPARE(columnRuleName(id, true).endsWith(QLatin1Char(':')), columnRuleValueKind(id) != VerifyValueNone);
    }
    for (int id = 0; id <= 5; ++id) {
        QVERIFY(!datasetRuleHelpText(id).isEmpty());
        QCOMPARE(datasetRuleName(id, true).endsWith(QLatin1Char(':')), datasetRuleValueKind(id) != VerifyValueNone);
    }
    // Ids without a rule must give an empty text and no value kind rather than fail; 49 is the
    // first number past the last column rule.
    for (int id : {-1, 49, 60}) {
        QVERIFY(columnRuleHelpText(id).isEmpty());
        QCOMPARE(columnRuleValueKind(id), int(VerifyValueNone));
    }
    QVERIFY(datasetRuleHelpText(6).isEmpty());
    // The pound and euro signs take several bytes each in the narrow literal, hence fromUtf8 here
    // where plain ASCII texts do without it.
    QCOMPARE(columnRuleHelpText(36), QString::fromUtf8("Verify that values do not contain currency characters.\n"
                                                       "E.g. '$', '\u00a3' or '\u20ac'."));
    QCOMPARE(datasetRuleHelpText(1), QStringLiteral("Verify the minimum number of columns in the dataset."));
    QCOMPARE(columnRuleValueKind(13), int(VerifyValueDate));
    QCOMPARE(columnRuleValueKind(11), int(VerifyValueInteger));
    QCOMPARE(columnRuleValueKind(9), int(VerifyValueReal));
}

void TestVerifyRules::rulesOfferedByType()
{
    QSet<int> offered;
    for (int type = 0; type <= 4; ++type) {
        const QList<int> ids = columnRulesForType(type);
        // Collects the rules of all five types. Their union must come to 49, the number of ids
        // from 0 to 48, so a rule that no type offers would show up in the count.
        offered += QSet<int>(ids.begin(), ids.end());
        // A set drops repeats, so equal sizes mean that no rule is offered twice for one type.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
        QVERIFY(ids.startsWith(0)); // every type can check the column name
    }
    QCOMPARE(offered.size(), 49);
    // Order counts in these list comparisons, not only membership: after the column name rule,
    // type 4 goes on with 3, 48, 6, which is not numeric order.
    QCOMPARE(columnRulesForType(VerifySelectionColumn), (QList<int>{0, 17, 19}));
    QCOMPARE(columnRulesForType(4).mid(1, 3), (QList<int>{3, 48, 6}));
    // An unknown type such as 9 is treated as text, and the type name does the same for -1.
    QCOMPARE(columnRulesForType(9), columnRulesForType(VerifyTextColumn));
    QCOMPARE(verifyColumnTypeName(3), QStringLiteral("Numeric (integer)"));
    QCOMPARE(verifyColumnTypeName(-1), QStringLiteral("Text"));
}

void TestVerifyRules::exclusiveRules()
{
    // Exclusion has to be mutual: if rule 33 excludes 31, then 31 must exclude 33. The loop starts
    // below the first id and ends above the last, so numbers without a rule are asked too.
    for (int id = -1; id <= 50; ++id) {
        for (int other : exclusiveColumnRules(id))
            QVERIFY2(exclusiveColumnRules(other).contains(id), qPrintable(QStringLiteral("%1 %2").arg(id).arg(other)));
    }
    QList<int> upc = exclusiveColumnRules(33);
    // Sorted first because only membership matters here, while the comparisons further down also
    // pin the order.
    std::sort(upc.begin(), upc.end());
    QCOMPARE(upc, (QList<int>{28, 29, 30, 31, 32}));
    QVERIFY(exclusiveColumnRules(31).contains(33));
    QCOMPARE(exclusiveColumnRules(7), (QList<int>{8, 15}));
    QCOMPARE(exclusiveColumnRules(37), (QList<int>{38, 39, 40, 41, 42, 43}));
    // Exclusion does not carry over: 37 rules out each of 38 to 43, but 43 rules out only 37, so
    // 42 and 43 can stand together.
    QCOMPARE(exclusiveColumnRules(43), QList<int>{37});
    QVERIFY(exclusiveColumnRules(44).isEmpty());
    QVERIFY(exclusiveColumnRules(5).isEmpty());
}

void TestVerifyRules::valueTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("exact");

    QTest::newRow("real whole") << int(VerifyValueReal) << QVariant(999999.0) << "999999" << "999999";
    // The display text keeps six significant digits, so 1234567 turns into 1.23457e+06 while
    // 999999 still fits. The exact text keeps every digit needed to get the same number back.
    QTest::newRow("real rounded") << int(VerifyValueReal) << QVariant(1234567.0) << "1.23457e+06" << "1234567";
    QTest::newRow("real half") << int(VerifyValueReal) << QVariant(0.5) << "0.5" << "0.5";
    QTest::newRow("real long") << int(VerifyValueReal) << QVariant(0.1 + 0.2) << "0.3" << "0.30000000000000004";
    QTest::newRow("integer") << int(VerifyValueInteger) << QVariant(-12) << "-12" << "-12";
    QTest::newRow("count") << int(VerifyValueCount) << QVariant(999) << "999" << "999";
    QTest::newRow("date") << int(VerifyValueDate) << QVariant(QDate(2000, 1, 1)) << "2000-01-01" << "2000-01-01";
    QTest::newRow("text") << int(VerifyValueText) << QVariant("a, b") << "a, b" << "a, b";
    QTest::newRow("list") << int(VerifyValueList) << QVariant("NaN,") << "NaN," << "NaN,";
    QTest::newRow("none") << int(VerifyValueNone) << QVariant() << "" << "";
}

void TestVerifyRules::valueTexts()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    QFETCH(QString, exact);
    QCOMPARE(verifyRuleValueToText(value, kind), display);
    QCOMPARE(verifyRuleValueToExactText(value, kind), exact);
    // Only the exact text is read back. The display text could not pass: "0.3" is a different
    // double from 0.1 + 0.2.
    QCOMPARE(verifyRuleValueFromText(kind, exact), value);
}

void TestVerifyRules::listValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("one") << "NaN" << QStringList{"NaN"};
    // An empty value is a list of one empty item, not an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("blanks and empty parts kept") << "a, b,,c" << QStringList{"a", " b", "", "c"};
}

void TestVerifyRules::listValue()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QCOMPARE(VerifyRule(17, value, 1, true).listValue(), items);
}

void TestVerifyRules::enabledRulesAndSeverities()
{
    const ColumnRef a(3, 1);
    const ColumnRef b(3, 2);
    VerifyRules rules;
    QVERIFY(rules.enabledDatasetRules().isEmpty());
    QVERIFY(rules.enabledColumnRules(a).isEmpty());
    QVERIFY(rules.ruleColumns().isEmpty()); // asking created nothing

    // Rule 4 is set before rule 1 on purpose: the enabled rules below must come back in id order,
    // not in the order they were set.
    rules.setDatasetRule(4, 10, 2, true);
    rules.setDatasetRule(1, 3, 0, true);
    rules.addColumnRule(a, 7, QVariant(), 2, true);
    rules.addColumnRule(a, 16, 5, 0, false);
    rules.addColumnRule(a, 7, QVariant(), 0, true); // a later rule with the same id wins
    rules.addColumnRule(b, 9, 1.5, 1, true);

    const QList<VerifyRule> dataset = rules.enabledDatasetRules();
    QCOMPARE(dataset.size(), 2);
    QCOMPARE(dataset.at(0).ruleId, 1);
    QCOMPARE(dataset.at(1).intValue(), 10);
    // Both entries for rule 7 stay in the list, and the disabled rule 16 is left out. Only the
    // severity map reduces the two to one, with the severity 0 of the later entry.
    QCOMPARE(rules.enabledColumnRules(a).size(), 2);
    QCOMPARE(rules.enabledColumnRules(b).at(0).realValue(), 1.5);

    QCOMPARE(rules.datasetRuleSeverities(true), (QHash<int, int>{{1, 0}, {4, 2}}));
    // Without the enabled filter the map covers all six dataset rules, including the four that
    // were never set.
    QCOMPARE(rules.datasetRuleSeverities(false).size(), 6);
    const QHash<QPair<ColumnRef, int>, int> enabled = rules.columnRuleSeverities(true);
    QCOMPARE(enabled.size(), 2);
    QCOMPARE(enabled.value(qMakePair(a, 7)), 0);
    QCOMPARE(enabled.value(qMakePair(b, 9)), 1);
    QVERIFY(!enabled.contains(qMakePair(a, 16)));
    QCOMPARE(rules.columnRuleSeverities(false).value(qMakePair(a, 16)), 0);
}

void TestVerifyRules::unknownSeveritiesReadAsWarning()
{
    const ColumnRef a(3, 1);
    VerifyRules stored;
    // The severities -1 and 3 lie outside the known range 0 to 2. They are stored as given and
    // only replaced on reading, which is why the reader can count them.
    stored.setDatasetRule(0, QVariant(), -1, true);
    stored.setDatasetRule(3, 1, 2, true);
    stored.addColumnRule(a, 7, QVariant(), 3, true);
    stored.addColumnRule(a, 8, QVariant(), 0, false);

    int unknown = -1;
    const VerifyRules read = verifyRulesFromVariant(verifyRulesToVariant(stored), &unknown);
    QCOMPARE(unknown, 2);
    QCOMPARE(read.datasetRules().at(0).severity, int(VerifyWarning));
    QCOMPARE(read.datasetRules().at(3).severity, int(VerifyError));
    QCOMPARE(read.enabledColumnRules(a).at(0).severity, int(VerifyWarning));
    QCOMPARE(read.columnRuleSeverities(false).value(qMakePair(a, 8)), int(VerifyInformation));

    // Reading what was already repaired finds nothing unknown. The counter still holds 2 at this
    // point, so the 0 also shows that it is set afresh rather than added to.
    verifyRulesFromVariant(verifyRulesToVariant(read), &unknown);
    QCOMPARE(unknown, 0);
}

void TestVerifyRules::columnsComeInAFixedOrder_data()
{
    QTest::addColumn<QList<ColumnRef>>("added");
    // Ordered by the first number and then by the second as a number, so 900 under 1 comes before
    // 1 under 2.
    const QList<ColumnRef> sorted{ColumnRef(1, 1), ColumnRef(1, 900), ColumnRef(2, 1), ColumnRef(2, 3)};
    QTest::newRow("in order") << sorted;
    QTest::newRow("reversed") << QList<ColumnRef>{sorted.at(3), sorted.at(2), sorted.at(1), sorted.at(0)};
    QTest::newRow("mixed") << QList<ColumnRef>{sorted.at(2), sorted.at(1), sorted.at(3), sorted.at(0)};
}

// Whatever the order the columns got their rules in, and whatever the hash seed,
// the columns and the stored form come in one order.
void TestVerifyRules::columnsComeInAFixedOrder()
{
    QFETCH(QList<ColumnRef>, added);
    VerifyRules rules;
    VerifyRules inOrder;
    const QList<ColumnRef> sorted{ColumnRef(1, 1), ColumnRef(1, 900), ColumnRef(2, 1), ColumnRef(2, 3)};
    for (const ColumnRef &column : added)
        rules.addColumnRule(column, 7, QVariant(), int(column.serial() % 3), true);
    for (const ColumnRef &column : sorted)
        inOrder.addColumnRule(column, 7, QVariant(), int(column.serial() % 3), true);
    // The severities come from the column itself, so both objects hold the same rule for the same
    // column and differ only in the order of adding. If that order leaked into the stored form,
    // equal rules would give unequal documents.
    QCOMPARE(rules.ruleColumns(), sorted);
    QCOMPARE(verifyRulesToVariant(rules), verifyRulesToVariant(inOrder));
}

// Creates a core application without any GUI.
QTEST_GUILESS_MAIN(TestVerifyRules)
#include "tst_verifyrules.moc"
