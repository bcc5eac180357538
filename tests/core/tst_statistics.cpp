/*
 * Checks the statistics functions on small lists whose results can be worked out by hand. Besides
 * the value, the functions that can be undefined report through ok whether there is a result, and
 * an undefined one comes back as 0 or an empty list. The tests therefore set ok to the opposite of
 * what they expect before most calls, so that a function which leaves it untouched fails. The last
 * two tests cover what sorting could spoil: the caller's list, and the order when NaN is present.
 */
#include "core/statistics.h"

#include <QtTest>

#include <cmath>
#include <limits>

using Values = QList<double>;

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void centre_data();
    void centre();
    void emptyListsAreUndefined();
    void modes_data();
    void modes();
    void deviation_data();
    void deviation();
    void percentiles_data();
    void percentiles();
    void quartiles_data();
    void quartiles();
    void skewness();
    void inputIsNotChanged();
    void nanDoesNotBreakSorting();
};

void TestStatistics::centre_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");

    QTest::newRow("even count") << Values{1, 3, 2, 4} << 10.0 << 1.0 << 4.0 << 2.5 << 2.5;
    QTest::newRow("one value") << Values{5} << 5.0 << 5.0 << 5.0 << 5.0 << 5.0;
    QTest::newRow("odd count") << Values{9, -1, 4} << 12.0 << -1.0 << 9.0 << 4.0 << 4.0;
    QTest::newRow("all negative") << Values{-5, -2} << -7.0 << -5.0 << -2.0 << -3.5 << -3.5;
}

void TestStatistics::centre()
{
    QFETCH(Values, values);
    QFETCH(double, sum);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, mean);
    QFETCH(double, median);

    bool ok = false;
    QCOMPARE(sumOf(values), sum);
    QCOMPARE(minOf(values, &ok), min);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(maxOf(values, &ok), max);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(meanOf(values, &ok), mean);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(medianOf(values, &ok), median);
    QVERIFY(ok);
}

void TestStatistics::emptyListsAreUndefined()
{
    // The sum of nothing is a proper 0 and has no ok; the other functions must clear it. It is set
    // to true again before each of them, since the call before left it false.
    const Values empty;
    bool ok = true;
    QCOMPARE(sumOf(empty), 0.0);
    QCOMPARE(minOf(empty, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(maxOf(empty, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(meanOf(empty, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(medianOf(empty, &ok), 0.0);
    QVERIFY(!ok);
    ok = true;
    QVERIFY(modesOf(empty, &ok).isEmpty());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(quartilesOf(empty, &ok), qMakePair(0.0, 0.0));
    QVERIFY(!ok);
    QCOMPARE(meanOf(empty), 0.0); // ok may be left out
}

void TestStatistics::modes_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("expected");

    // Modes come back in ascending order, whatever the order of the input.
    QTest::newRow("two modes") << Values{3, 1, 2, 3, 2} << Values{2, 3};
    // Without repeats the values tie at one occurrence each, so all of them are modes.
    QTest::newRow("no repeats") << Values{2, 1} << Values{1, 2};
    QTest::newRow("one mode") << Values{4, 4, 1, 4, 1} << Values{4};
    // The two zeros compare equal, so they count as one value occurring twice and beat the single
    // 1.
    QTest::newRow("zero and minus zero") << Values{0.0, -0.0, 1} << Values{0.0};
}

void TestStatistics::modes()
{
    QFETCH(Values, values);
    QFETCH(Values, expected);

    bool ok = false;
    QCOMPARE(modesOf(values, &ok), expected);
    QVERIFY(ok);
}

void TestStatistics::deviation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("expectedOk");

    // The mean is 5 and the squared deviations add up to 32. Kind 1 divides by the count, 32 / 8 =
    // 4 with root 2; kind 0 divides by one less, 32 / 7.
    const Values sample{2, 4, 4, 4, 5, 5, 7, 9};
    QTest::newRow("population") << 1 << sample << 2.0 << true;
    QTest::newRow("sample") << 0 << sample << std::sqrt(32.0 / 7.0) << true;
    QTest::newRow("population of one") << 1 << Values{3} << 0.0 << true;
    // One value less one leaves a divisor of 0, so the sample deviation is undefined, while the
    // population deviation of one value is 0.
    QTest::newRow("sample of one") << 0 << Values{3} << 0.0 << false;
    QTest::newRow("population of none") << 1 << Values() << 0.0 << false;
    QTest::newRow("unknown kind") << 2 << sample << 0.0 << false;
}

void TestStatistics::deviation()
{
    QFETCH(int, kind);
    QFETCH(Values, values);
    QFETCH(double, expected);
    QFETCH(bool, expectedOk);

    bool ok = !expectedOk;
    QCOMPARE(standardDeviation(kind, values, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

void TestStatistics::percentiles_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("expectedOk");

    // Unsorted on purpose: a percentile taken without sorting would give other values.
    const Values four{4, 1, 3, 2};
    QTest::newRow("inclusive median") << four << 50 << true << 2.5 << true;
    QTest::newRow("exclusive median") << four << 50 << false << 2.5 << true;
    QTest::newRow("inclusive 100") << four << 100 << true << 4.0 << true;
    QTest::newRow("inclusive 0") << four << 0 << true << 1.0 << true;
    // The inclusive rank counts from 0 over n - 1 steps: 0.25 * 3 = 0.75, so the result lies three
    // quarters of the way from 1 to 2.
    QTest::newRow("inclusive 25") << four << 25 << true << 1.75 << true;
    // The exclusive rank counts from 1 over n + 1 steps: 0.25 * 5 = 1.25, a quarter of the way
    // from 1 to 2. At 10 percent the rank is 0.5, before the first value, and at 90 it is 4.5,
    // past the fourth, so both are undefined.
    QTest::newRow("exclusive 25") << four << 25 << false << 1.25 << true;
    QTest::newRow("exclusive 10 before first") << four << 10 << false << 0.0 << false;
    QTest::newRow("exclusive 90 after last") << four << 90 << false << 0.0 << false;
    QTest::newRow("negative percent") << four << -50 << true << 0.0 << false;
    // Multiplied by the 3 steps between the values, this no longer fits a 32-bit int; it must
    // still be reported as out of range.
    QTest::newRow("far beyond") << four << 2000000000 << true << 0.0 << false;
    QTest::newRow("one value") << Values{7} << 30 << true << 7.0 << true;
    QTest::newRow("empty") << Values() << 50 << true << 0.0 << false;
}

void TestStatistics::percentiles()
{
    QFETCH(Values, values);
    QFETCH(int, percent);
    QFETCH(bool, inclusive);
    QFETCH(double, expected);
    QFETCH(bool, expectedOk);

    bool ok = !expectedOk;
    QCOMPARE(percentileOf(values, percent, inclusive, &ok), expected);
    QCOMPARE(ok, expectedOk);
}

void TestStatistics::quartiles_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("q1");
    QTest::addColumn<double>("q3");

    // With an odd count the median belongs to neither half: 1 2 3 and 5 6 7 have the medians 2 and
    // 6. Counting the 4 in both halves would give 2.5 and 5.5.
    QTest::newRow("odd count") << Values{7, 6, 5, 4, 3, 2, 1} << 2.0 << 6.0;
    QTest::newRow("even count") << Values{1, 2, 3, 4} << 1.5 << 3.5;
    QTest::newRow("two values") << Values{8, 2} << 2.0 << 8.0;
    QTest::newRow("three values") << Values{1, 2, 3} << 1.0 << 3.0;
    // Leaving out the median would leave two empty halves, so the value stands for both quartiles.
    QTest::newRow("one value") << Values{9} << 9.0 << 9.0;
}

void TestStatistics::quartiles()
{
    QFETCH(Values, values);
    QFETCH(double, q1);
    QFETCH(double, q3);

    bool ok = false;
    QCOMPARE(quartilesOf(values, &ok), qMakePair(q1, q3));
    QVERIFY(ok);
}

void TestStatistics::skewness()
{
    bool ok = false;
    // Three times mean less median, over the deviation: 3 * (5 - 4) / 2 = 1.5.
    QCOMPARE(pearsonSkewness(5.0, 4.0, 2.0, &ok), 1.5);
    QVERIFY(ok);
    // A deviation of 0 would be a division by zero. ok is still true from the call before, so the
    // check below shows that it is cleared.
    QCOMPARE(pearsonSkewness(5.0, 4.0, 0.0, &ok), 0.0);
    QVERIFY(!ok);
}

void TestStatistics::inputIsNotChanged()
{
    // Out of order, so that a sort done on the caller's list would show in the comparison.
    const Values values{3, 1, 2};
    Values copy = values;
    bool ok = false;
    medianOf(copy, &ok);
    modesOf(copy, &ok);
    percentileOf(copy, 50, true, &ok);
    quartilesOf(copy, &ok);
    QCOMPARE(copy, values);
}

void TestStatistics::nanDoesNotBreakSorting()
{
    // NaN compares false with everything, itself included, so a plain less-than does not give the
    // consistent order that std::sort requires.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Values values;
    // 34 NaN among 66 numbers that run down from 99 to 2; the last number comes at i = 98.
    for (int i = 0; i < 100; ++i)
        values << (i % 3 == 0 ? nan : double(100 - i));
    bool ok = false;
    // NaN sorts last: the lowest values stay in front.
    QCOMPARE(percentileOf(values, 0, true, &ok), 2.0);
    QVERIFY(ok);
    // NaN occurs as often as 2 here but is not reported as a mode.
    QCOMPARE(modesOf(Values{nan, 2, 2, nan}, &ok), Values{2});
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
