/*
 * Pins down the match operators: their numbers, names and lists, and the result of comparing a
 * value with a text. Operators appear as plain integers, 0 to 20, because the tables are meant to
 * notice when a number changes its meaning. Each comparison goes through evaluateCondition() and
 * also through a ConditionMatcher, which is built once from operator, text and case and then
 * applied to values. The later tests add date formats and variables that are filled in from a
 * table row.
 */
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"

#include "core/dataset.h"

#include <QtTest>

class TestMatchOperator : public QObject
{
    Q_OBJECT

private slots:
    void names();
    void lists();
    void fromText_data();
    void fromText();
    void evaluate_data();
    void evaluate();
    void equalAndNotEqualAreComplements_data();
    void equalAndNotEqualAreComplements();
    void dates();
    void matcherWithVariables();
};

void TestMatchOperator::names()
{
    const QChar emptySet(0x2205);
    QCOMPARE(matchOperatorName(MatchContains, false), QStringLiteral("c   Contains"));
    QCOMPARE(matchOperatorName(MatchNotContains, false), QStringLiteral("!c   Doesn't contain"));
    QCOMPARE(matchOperatorName(MatchNotRegex, true), QStringLiteral("!rx"));
    QCOMPARE(matchOperatorName(MatchFuzzy70, false), QString(QChar(0x2248)) + "7  70% fuzzy match");
    QCOMPARE(matchOperatorName(MatchFuzzy70, true), QString(QChar(0x2248)) + "7");
    QCOMPARE(matchOperatorName(MatchIsEmpty, true), QString(emptySet));
    QCOMPARE(matchOperatorName(MatchIsNotEmpty, true), QStringLiteral("!") + emptySet);
    QCOMPARE(matchOperatorName(MatchIsNotEmpty, false), QStringLiteral("!%1  Is not empty").arg(emptySet));
    // Numbers outside the operators, above or below, get the name of operator 0, in the long form
    // as well as in the short one, where only the symbol is left.
    QCOMPARE(matchOperatorName(25, false), QStringLiteral("c   Contains"));
    QCOMPARE(matchOperatorName(-1, true), QStringLiteral("c"));
}

void TestMatchOperator::lists()
{
    // The two emptiness operators, 19 and 20, are the whole difference between the lists: 21
    // operators with them, 19 without.
    QCOMPARE(matchOperatorValues(false).size(), 19);
    QCOMPARE(matchOperatorValues(true).size(), 21);
    QVERIFY(!matchOperatorValues(false).contains(MatchIsEmpty));
    QCOMPARE(matchOperatorValues(true).last(), int(MatchIsNotEmpty));

    QCOMPARE(toMatchOperator(20), 20);
    QCOMPARE(toMatchOperator(21), 0);
    QCOMPARE(toMatchOperator(-3), 0);
    // Operators that are not fuzzy have no threshold of their own and report 90.
    QCOMPARE(fuzzyThreshold(MatchFuzzy50), 50);
    QCOMPARE(fuzzyThreshold(MatchContains), 90);

    QList<int> acceptEmpty;
    // Runs from one below the operators to two past them, so the expected list also shows that -1,
    // 21 and 22 are refused. Contains (0) is missing from the list although it matches an empty
    // text when evaluated.
    for (int op = -1; op <= 22; ++op) {
        if (operatorAcceptsEmptyText(op))
            acceptEmpty.append(op);
    }
    QCOMPARE(acceptEmpty, (QList<int>{1, 8, 10, 13, 14, 15, 16, 17, 18, 19, 20}));
    QVERIFY(isEmptinessOperator(19) && isEmptinessOperator(20) && !isEmptinessOperator(18));
}

void TestMatchOperator::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("op");

    QTest::newRow("symbol") << "rx" << 8;
    QTest::newRow("display name") << "c   Contains" << 0;
    // Symbols are compared with their case, so "C" is not "c". The result for unknown or empty
    // text is 21, one past the last operator, whereas toMatchOperator() turns an invalid number
    // into 0.
    QTest::newRow("capital letter") << "C" << 21;
    // A lookup that stopped at the first character would find ">" and return 4.
    QTest::newRow("greater or equal") << ">=" << 6;
    QTest::newRow("not empty") << QStringLiteral("!") + QChar(0x2205) << 20;
    QTest::newRow("fuzzy name") << QString(QChar(0x2248)) + "8  80% fuzzy match" << 15;
    QTest::newRow("empty") << "" << 21;
}

void TestMatchOperator::fromText()
{
    QFETCH(QString, text);
    QFETCH(int, op);
    QCOMPARE(matchOperatorFromText(text), op);
}

void TestMatchOperator::evaluate_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");

    QTest::newRow("contains") << "abcdef" << 0 << "cd" << true << true;
    QTest::newRow("contains empty text") << "abc" << 0 << "" << true << true;
    QTest::newRow("contains empty in empty") << "" << 0 << "" << true << true;
    QTest::newRow("contains case") << "ABC" << 0 << "b" << true << false;
    QTest::newRow("contains no case") << "ABC" << 0 << "b" << false << true;
    QTest::newRow("doesn't contain") << "abc" << 9 << "x" << true << true;
    QTest::newRow("equal empty to empty") << "" << 1 << "" << true << true;
    QTest::newRow("equal empty to text") << "a" << 1 << "" << true << false;
    QTest::newRow("equal numbers") << "1.0" << 1 << "1" << true << true;
    QTest::newRow("equal currency") << "$12" << 1 << "12" << true << true;
    QTest::newRow("equal case") << "abc" << 1 << "ABC" << true << false;
    QTest::newRow("equal no case") << "abc" << 1 << "ABC" << false << true;
    QTest::newRow("not equal numbers") << "1.0" << 10 << "1" << true << false;
    QTest::newRow("starts with") << "abc" << 2 << "ab" << true << true;
    QTest::newRow("starts with no case") << "abc" << 2 << "AB" << false << true;
    QTest::newRow("doesn't start with") << "abc" << 11 << "ab" << true << false;
    QTest::newRow("ends with") << "abc" << 3 << "bc" << true << true;
    QTest::newRow("doesn't end with") << "abc" << 12 << "x" << true << true;
    // Both sides must be numbers for a numeric comparison. 10 is greater than 9, though as text
    // "10" sorts before "9"; against "9x" the text order decides, and the answer turns to false.
    QTest::newRow("greater numbers") << "10" << 4 << "9" << true << true;
    QTest::newRow("greater text") << "b" << 4 << "a10" << true << true;
    QTest::newRow("number against text") << "10" << 4 << "9x" << true << false;
    QTest::newRow("less numbers") << "-2.5" << 5 << "1e3" << true << true;
    QTest::newRow("less text no case") << "a" << 5 << "B" << false << true;
    // By code unit 'a' (0x61) comes after 'B' (0x42), so the answer is the reverse of the row
    // above, where case is ignored.
    QTest::newRow("less text code units") << "a" << 5 << "B" << true << false;
    QTest::newRow("greater or equal") << "3" << 6 << "3.0" << true << true;
    QTest::newRow("less or equal") << "4" << 7 << "3" << true << false;
    QTest::newRow("regex") << "abc123" << 8 << "\\d+" << true << true;
    QTest::newRow("regex unanchored") << "xabc" << 8 << "^abc" << true << false;
    QTest::newRow("regex case") << "ABC" << 8 << "abc" << true << false;
    QTest::newRow("regex no case") << "ABC" << 8 << "abc" << false << true;
    // An invalid pattern matches nothing, and the negated operator in the next row accordingly
    // accepts the value.
    QTest::newRow("regex invalid") << "(" << 8 << "(" << true << false;
    QTest::newRow("not regex invalid") << "(" << 13 << "(" << true << true;
    QTest::newRow("not regex") << "abc" << 13 << "b" << true << false;
    // One changed letter in ten leaves 90 percent, which meets the threshold exactly; two leave
    // 80. From "flaw" to "lawn" takes two edits, dropping the f and adding the n, so over four
    // letters 50 percent remain: enough for operator 18, too little for 17.
    QTest::newRow("fuzzy 90") << "abcdefghij" << 14 << "abcdefghix" << true << true;
    QTest::newRow("fuzzy 90 miss") << "abcdefghij" << 14 << "abcdefghxx" << true << false;
    QTest::newRow("fuzzy 80") << "abcdefghij" << 15 << "abcdefghxx" << true << true;
    QTest::newRow("fuzzy case") << "ABCDEFGHIJ" << 14 << "abcdefghij" << true << false;
    QTest::newRow("fuzzy no case") << "ABCDEFGHIJ" << 14 << "abcdefghij" << false << true;
    QTest::newRow("fuzzy 50") << "flaw" << 18 << "lawn" << true << true;
    QTest::newRow("fuzzy 60") << "flaw" << 17 << "lawn" << true << false;
    QTest::newRow("is empty") << "" << 19 << "x" << true << true;
    QTest::newRow("is empty space") << " " << 19 << "" << true << false;
    QTest::newRow("is not empty") << " " << 20 << "" << true << true;
    // Evaluation does not fall back to Contains for a number outside the operators. Contains would
    // be true in this row and in the next, where the text is empty.
    QTest::newRow("unknown operator") << "abc" << 21 << "abc" << true << false;
    QTest::newRow("negative operator") << "abc" << -1 << "" << true << false;
}

void TestMatchOperator::evaluate()
{
    QFETCH(QString, value);
    QFETCH(int, op);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);

    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The two empty strings are the date formats of the value and of the text; without them
    // nothing is compared as a date.
    QCOMPARE(evaluateCondition(op, value, text, QString(), QString(), cs), expected);
    // The compiled form gives the same answer, also when used for several values.
    const ConditionMatcher matcher(op, text, cs);
    QCOMPARE(matcher.matches(value, QString(), QString()), expected);
    QCOMPARE(matcher.matches(value, QString(), QString()), expected);
}

void TestMatchOperator::equalAndNotEqualAreComplements_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("numbers") << "2" << "2.00";
    QTest::newRow("nan texts") << "nan" << "NaN";
    QTest::newRow("nan and number") << "nan" << "1";
    QTest::newRow("inf") << "inf" << "inf";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("text") << "a" << "b";
    QTest::newRow("dates") << "01/02/2020" << "1/2/2020";
}

// Only the relation between the two operators is checked, not which of them holds. The nan rows
// matter because a floating-point NaN is neither equal to, less than nor greater than another, so
// an inequality built from < and > would be false together with the equality.
void TestMatchOperator::equalAndNotEqualAreComplements()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    for (const QString &format : {QString(), QStringLiteral("d/M/yyyy")}) {
        for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            QCOMPARE(evaluateCondition(MatchEqualTo, value, text, format, format, cs),
                     !evaluateCondition(MatchNotEqualTo, value, text, format, format, cs));
        }
    }
}

void TestMatchOperator::dates()
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    // As dates 02/01/2020 is later than 10/12/2019; as text it would sort first.
    QVERIFY(evaluateCondition(MatchGreaterThan, "02/01/2020", "10/12/2019", format, format, Qt::CaseSensitive));
    QVERIFY(!evaluateCondition(MatchGreaterThan, "02/01/2020", "10/12/2019", QString(), QString(), Qt::CaseSensitive));
    // Each side is read with its own format, first that of the value, then that of the text. Both
    // mean 2 January 2020 although the texts differ.
    QVERIFY(evaluateCondition(MatchEqualTo, "02/01/2020", "2/1/2020", format, "d/M/yyyy", Qt::CaseSensitive));
    // Dates only when both formats are given.
    QVERIFY(!evaluateCondition(MatchEqualTo, "02/01/2020", "2/1/2020", format, QString(), Qt::CaseSensitive));
    // A value that is no date falls back to text.
    QVERIFY(evaluateCondition(MatchLessThan, "1", "10/12/2019", format, format, Qt::CaseSensitive));

    // One matcher serves values of several formats.
    const ConditionMatcher matcher(MatchLessOrEqual, "2020-01-02", Qt::CaseSensitive);
    QVERIFY(matcher.matches("2020-01-01", "yyyy-MM-dd", "yyyy-MM-dd"));
    QVERIFY(!matcher.matches("2020-01-03", "yyyy-MM-dd", "yyyy-MM-dd"));
    QVERIFY(matcher.matches("01/01/2020", "dd/MM/yyyy", "yyyy-MM-dd"));
    // As text "03/01/2020" would sort before "2020-01-02" and match, so the false answer shows
    // that the value was read as 3 January.
    QVERIFY(!matcher.matches("03/01/2020", "dd/MM/yyyy", "yyyy-MM-dd"));
}

void TestMatchOperator::matcherWithVariables()
{
    // A variable can name a column by its header or by its number counted from 1, so each of the
    // two columns is entered twice.
    const QHash<QString, ColumnIndex> columns{{"a", ColumnIndex(0)}, {"b", ColumnIndex(1)},
                                              {"1", ColumnIndex(0)}, {"2", ColumnIndex(1)}};
    const Condition condition(ColumnRef(), MatchRegex, "^$(b)");
    const ConditionMatcher matcher(condition.op, condition.text, Qt::CaseSensitive);
    Dataset rows;
    rows.setColumnCount(2);
    for (const QStringList &row : {QStringList{"xyz", "x"}, QStringList{"xyz", "y"}, QStringList{"yes", "y"}})
        rows.appendRow(row, false);
    // The variable is filled in anew for each row: b is "x" in the first row, and ^x finds "xyz".
    // In the second b is "y", and ^y fails on the same value; in the third it finds "yes".
    QVERIFY(matcher.matches(columns, rows.rowView(RowIndex(0)), "xyz", QString()));
    QVERIFY(!matcher.matches(columns, rows.rowView(RowIndex(1)), "xyz", QString()));
    QVERIFY(matcher.matches(columns, rows.rowView(RowIndex(2)), "yes", QString()));
    QVERIFY(condition.matches(columns, rows.rowView(RowIndex(0)), "xyz", QString(), Qt::CaseSensitive));
    // An unknown variable stays in the text.
    QVERIFY(evaluateCondition(MatchEqualTo, "$(c)", "$(c)", QString(), QString(), Qt::CaseSensitive));
}

// This macro runs the tests without creating an application object, so a test that needs one could
// not simply be added here.
QTEST_APPLESS_MAIN(TestMatchOperator)
#include "tst_matchoperator.moc"
