/*
 * Checks how strings from a data column are compared, sorted, counted and turned into numbers,
 * where one list may mix numbers, dates and plain text. Qt Test runs init and cleanup around each
 * test function and each data row, so the calls run under a known en_US locale unless a row sets
 * another. The table-driven tests pin down single cases, while the mixed-list test checks
 * sortValues against both valueLessThan and the local kindOf.
 */
#include "core/valuecompare.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "localeguard.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {
// 0 number, 1 date, 2 other text.
int kindOf(const QString &value, const QString &dateFormat)
{
    // The number test comes first, so a value readable both ways counts as a number, never as a
    // date.
    bool isNumber = false;
    textToDouble(value, false, false, &isNumber);
    if (isNumber)
        return 0;
    return parseDate(value, dateFormat).isValid() ? 1 : 2;
}
}

class TestValueCompare : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lessThan_data();
    void lessThan();
    void sortValuesTable_data();
    void sortValuesTable();
    void sortIsDeterministicOverMixedLists();
    void counts();
    void mostFrequent();
    void numbers_data();
    void numbers();

private:
    // Held from init to cleanup, so it is null between tests.
    LocaleGuard *m_locale = nullptr;
};

void TestValueCompare::init()
{
    m_locale = new LocaleGuard(QStringLiteral("en_US"));
}

void TestValueCompare::cleanup()
{
    delete m_locale;
    m_locale = nullptr;
}

void TestValueCompare::lessThan_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("reverse");

    QTest::newRow("numbers") << "2" << "10" << "" << true << false;
    // Compared as text, "1,000" would come before "999"; the expected false shows that it is read
    // as 1000.
    QTest::newRow("number with groups") << "1,000" << "999" << "" << false << true;
    QTest::newRow("number against text") << "10" << "1a" << "" << true << false;
    // With the rows above this closes a circle: 2 < 10 as numbers, 10 < 1a and 1a < 2 as text.
    // That is why valueLessThan alone cannot order a mixed list.
    QTest::newRow("text against number") << "1a" << "2" << "" << true << false;
    // Numerically equal values fall back to their text, so different spellings still have a fixed
    // order.
    QTest::newRow("equal numbers as text") << "1" << "1.0" << "" << true << false;
    QTest::newRow("spaced number") << " 2" << "10" << "" << true << false;
    QTest::newRow("spaced equal number") << " 2" << "2" << "" << true << false;
    QTest::newRow("spaced texts") << " x" << "x" << "" << true << false;
    // Capital B precedes small a by character code; a locale-aware or case-insensitive order would
    // reverse them.
    QTest::newRow("case") << "B" << "a" << "" << true << false;
    QTest::newRow("same") << "a" << "a" << "" << false << false;
    // Were nan taken as a number, both directions would be false, since NaN is never less than
    // anything.
    QTest::newRow("nan is text") << "nan" << "1" << "" << false << true;
    QTest::newRow("dates") << "02/01/2020" << "01/02/2020" << "dd/MM/yyyy" << true << false;
    QTest::newRow("dates without format") << "02/01/2020" << "01/02/2020" << "" << false << true;
    QTest::newRow("two-digit years") << "1/1/99" << "1/1/01" << "d/M/yy" << true << false;
    // February has no 31st, so the pair is compared as text and "31" follows "01".
    QTest::newRow("invalid date as text") << "31/02/2020" << "01/03/2020" << "dd/MM/yyyy" << false << true;
}

void TestValueCompare::lessThan()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, dateFormat);
    QFETCH(bool, expected);
    QFETCH(bool, reverse);

    QCOMPARE(valueLessThan(a, b, dateFormat), expected);
    // Asking both ways round catches a comparison that is true in both directions; only identical
    // strings expect false twice.
    QCOMPARE(valueLessThan(b, a, dateFormat), reverse);
}

void TestValueCompare::sortValuesTable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("numeric") << "en_US" << QStringList{"10", "9", "100"} << "" << QStringList{"9", "10", "100"};
    QTest::newRow("equal numbers by text") << "en_US" << QStringList{"1.0", "2", "1"} << ""
                                           << QStringList{"1", "1.0", "2"};
    QTest::newRow("dates") << "en_US" << QStringList{"01/02/2020", "02/01/2020"} << "dd/MM/yyyy"
                           << QStringList{"02/01/2020", "01/02/2020"};
    QTest::newRow("dates as text") << "en_US" << QStringList{"02/01/2020", "01/02/2020"} << ""
                                   << QStringList{"01/02/2020", "02/01/2020"};
    QTest::newRow("texts") << "en_US" << QStringList{"b", "a", "B", "", "a"} << ""
                           << QStringList{"", "B", "a", "a", "b"};
    // Numbers come first, then dates, then text. So "2" stands before "1a" here, although
    // valueLessThan puts "1a" first.
    QTest::newRow("mixed kinds") << "en_US"
                                 << QStringList{"b", "10", "01/02/2020", "2", "a", "02/01/2020", "1a"}
                                 << "dd/MM/yyyy"
                                 << QStringList{"2", "10", "02/01/2020", "01/02/2020", "1a", "a", "b"};
    // In German the dot groups thousands and the comma marks decimals, so these are 1000, 1.5 and
    // 2.
    QTest::newRow("german numbers") << "de_DE" << QStringList{"1.000", "1,5", "2"} << ""
                                    << QStringList{"1,5", "2", "1.000"};
    QTest::newRow("empty") << "en_US" << QStringList() << "" << QStringList();
}

void TestValueCompare::sortValuesTable()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, values);
    QFETCH(QString, dateFormat);
    QFETCH(QStringList, expected);

    // Lies inside the guard from init and ends before cleanup deletes that one, so the two unwind
    // in reverse order.
    LocaleGuard guard(locale);
    sortValues(values, dateFormat);
    QCOMPARE(values, expected);
}

// valueLessThan is not transitive over mixed lists; the sort must still give one
// order, whatever order the values came in, and agree with valueLessThan between
// neighbours of one kind.
void TestValueCompare::sortIsDeterministicOverMixedLists()
{
    const QStringList pool{"2", "10", "1a", "1.0", "1", " 2", "-3", "1e2", "x", "X", "", "05/01/24",
                           "5/1/24", "31/12/99", "1/1/30", "nan", "$4", "2"};
    const QString format = QStringLiteral("d/M/yy");
    // The fixed seed draws the same lists on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        QStringList values;
        // Gives 1 to 12 values, drawn with repetition, so duplicates occur.
        const int n = int(random() % 12) + 1;
        for (int i = 0; i < n; ++i)
            values.append(pool.at(int(random() % pool.size())));
        QStringList first = values;
        sortValues(first, format);
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            std::shuffle(values.begin(), values.end(), random);
            QStringList again = values;
            sortValues(again, format);
            QCOMPARE(again, first);
        }
        for (int i = 1; i < first.size(); ++i) {
            const QString &previous = first.at(i - 1);
            const QString &current = first.at(i);
            // Relies on kindOf numbering the kinds in the order sortValues places them.
            QVERIFY2(kindOf(previous, format) <= kindOf(current, format), qPrintable(first.join('|')));
            // Neighbours of different kinds are left out because valueLessThan may disagree there.
            // The negated, swapped check lets equal duplicates pass.
            if (kindOf(previous, format) == kindOf(current, format))
                QVERIFY2(!valueLessThan(current, previous, format), qPrintable(first.join('|')));
        }
    }
}

void TestValueCompare::counts()
{
    const QStringList values{"a", "A", "a", "", "7", "7.0", ""};
    // The four are a, A, 7 and 7.0: case and spelling both matter. Passing false adds the empty
    // string once, though it occurs twice.
    QCOMPARE(distinctValueCount(values, true), 4);
    QCOMPARE(distinctValueCount(values, false), 5);
    QCOMPARE(distinctValueCount({}, false), 0);
    // Counts repeats too: seven entries less the two empty ones.
    QCOMPARE(valueCount(values, true), 5);
    QCOMPARE(valueCount(values, false), 7);
}

void TestValueCompare::mostFrequent()
{
    // Every key that shares the top count is returned, here x before y; z, with 1, is left out.
    QCOMPARE(mostFrequentKeys({{"y", 2}, {"x", 2}, {"z", 1}}), (QStringList{"x", "y"}));
    QCOMPARE(mostFrequentKeys({{"z", 1}}), QStringList{"z"});
    QCOMPARE(mostFrequentKeys({}), QStringList());
}

void TestValueCompare::numbers_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<bool>("ignoreCurrency");
    QTest::addColumn<QList<double>>("expected");

    const QStringList values{"1", "", "abc", "NaN", " $3 ", "-2.5"};
    // "abc", "NaN" and " $3 " are dropped rather than read as 0; only the empty string becomes 0,
    // in its own place.
    QTest::newRow("empty is zero") << values << true << false << QList<double>{1, 0, -2.5};
    QTest::newRow("empty skipped") << values << false << false << QList<double>{1, -2.5};
    // The currency flag makes " $3 " count as 3, despite the spaces around it.
    QTest::newRow("currency") << values << false << true << QList<double>{1, 3, -2.5};
}

void TestValueCompare::numbers()
{
    QFETCH(QStringList, values);
    QFETCH(bool, emptyIsZero);
    QFETCH(bool, ignoreCurrency);
    QFETCH(QList<double>, expected);

    QCOMPARE(numericValues(values, emptyIsZero, ignoreCurrency), expected);
}

QTEST_GUILESS_MAIN(TestValueCompare)
#include "tst_valuecompare.moc"
