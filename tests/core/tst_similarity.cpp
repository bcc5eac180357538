/*
 * Checks edit distances, and the percent scores for texts and rows, against fixed tables and
 * against random input. In the random tests the plain editDistance is the reference:
 * boundedEditDistance must give the smaller of distance and bound, and the two percent functions
 * must match what expectedPercent works out from the plain distance. The distances table pins
 * editDistance itself, so an error in the reference can show there. The generators have fixed
 * seeds, so a failing pair comes up again on the next run.
 */
#include "core/similarity.h"

#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// Short texts over a small alphabet, so that common prefixes, suffixes and
// repeats (the cases the bounded distance shortcuts) come up often.
QString randomText(std::mt19937 &random, int maxLength)
{
    // The capital makes pairs that differ in case alone come up; the distance counts such a pair
    // as a replacement.
    static const QString alphabet = QStringLiteral("abcA");
    QString text;
    // The length runs from 0 to maxLength inclusive, so empty texts are drawn as well.
    const int length = int(random() % unsigned(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += alphabet.at(int(random() % unsigned(alphabet.size())));
    return text;
}

// The similarity from the full distance, to check the early-stopping forms against.
int expectedPercent(int distance, int length, int minimumPercent)
{
    // Two empty texts count as identical, and the division by the length below must not be reached
    // with 0.
    if (length == 0)
        return 100;
    // The budget is the largest whole number of edits that still reaches the minimum. With length
    // 4 and minimum 60 it is floor(1.6) = 1, so a distance of 2 gives -1.
    const double budget = std::floor((100.0 - minimumPercent) * length / 100.0);
    if (distance > budget)
        return -1;
    // The loss is rounded up, so the score is rounded down: 1 edit in 3 characters loses 34, not
    // 33.3, and leaves 66.
    return 100 - int(std::ceil(distance * 100.0 / length));
}
}

class TestSimilarity : public QObject
{
    Q_OBJECT

private slots:
    void distances_data();
    void distances();
    void boundedMatchesPlainForEveryBound();
    void percent_data();
    void percent();
    void percentMatchesPlainDistance();
    void rowPercent_data();
    void rowPercent();
    void rowPercentMatchesPlainDistance();
};

void TestSimilarity::distances_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distance");

    QTest::newRow("both empty") << "" << "" << 0;
    QTest::newRow("one empty") << "" << "abc" << 3;
    QTest::newRow("case") << "Abc" << "abc" << 1;
    QTest::newRow("kitten") << "kitten" << "sitting" << 3;
    QTest::newRow("flaw") << "flaw" << "lawn" << 2;
    QTest::newRow("all different") << "abc" << "xyz" << 3;
    // Both ends differ, so there is no common prefix or suffix to strip before the real
    // comparison.
    QTest::newRow("shared middle") << "xabcx" << "yabcy" << 2;
    // The common prefix and suffix together use up the whole shorter text, which leaves an empty
    // text against "X".
    QTest::newRow("insertion inside") << "abcdef" << "abcXdef" << 1;
    // A letter with a combining accent is two code units, the composed letter one: a replacement
    // and a removal, as the texts are compared as they are.
    QTest::newRow("no normalising") << QStringLiteral("e\u0301") << QStringLiteral("\u00e9") << 2;
}

void TestSimilarity::distances()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distance);

    QCOMPARE(editDistance(a, b), distance);
    QCOMPARE(editDistance(b, a), distance);
    QCOMPARE(boundedEditDistance(a, b, distance + 1), distance);
    QCOMPARE(boundedEditDistance(b, a, 100), distance);
    // A bound below the distance comes back itself, so a result equal to the bound means "at least
    // this much". Distance 0 is left out because the bound would be -1, which is answered with 0.
    if (distance > 0)
        QCOMPARE(boundedEditDistance(a, b, distance - 1), distance - 1);
}

void TestSimilarity::boundedMatchesPlainForEveryBound()
{
    std::mt19937 random(20240501);
    for (int pair = 0; pair < 3000; ++pair) {
        const QString a = randomText(random, 12);
        const QString b = randomText(random, 12);
        const int distance = editDistance(a, b);
        // Texts of at most 12 characters are at most 12 edits apart, so bounds up to 14 cover
        // stopping early, the exact limit and room to spare.
        for (int bound = 0; bound <= 14; ++bound) {
            const int bounded = boundedEditDistance(a, b, bound);
            if (bounded != std::min(distance, bound))
                QFAIL(qPrintable(QStringLiteral("'%1' '%2' bound %3: %4, expected %5")
                                     .arg(a, b)
                                     .arg(bound)
                                     .arg(bounded)
                                     .arg(std::min(distance, bound))));
        }
    }
    QCOMPARE(boundedEditDistance(QStringLiteral("abc"), QStringLiteral("xyz"), 2), 2);
    QCOMPARE(boundedEditDistance(QStringLiteral("abc"), QStringLiteral("xyz"), 5), 3);
    // A negative bound acts as 0.
    QCOMPARE(boundedEditDistance(QStringLiteral("abc"), QStringLiteral("abd"), -3), 0);
}

void TestSimilarity::percent_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("expected");

    QTest::newRow("both empty") << "" << "" << 90 << 100;
    // Minimum 1 allows floor(2.97) = 2 of the 3 edits needed, hence -1; minimum 0 in the next row
    // allows all 3 and scores 0.
    QTest::newRow("empty against text") << "" << "abc" << 1 << -1;
    QTest::newRow("empty against text at 0") << "" << "abc" << 0 << 0;
    QTest::newRow("identical") << "same" << "same" << 100 << 100;
    QTest::newRow("one in ten") << "abcdefghij" << "abcdefghix" << 90 << 90;
    QTest::newRow("flaw lawn at 50") << "flaw" << "lawn" << 50 << 50;
    QTest::newRow("flaw lawn at 60") << "flaw" << "lawn" << 60 << -1;
    QTest::newRow("case counts") << "Abc" << "abc" << 60 << 66;
    // Above 100 not even identical texts are enough, while a minimum below 0 acts as 0.
    QTest::newRow("minimum above 100") << "same" << "same" << 150 << -1;
    QTest::newRow("minimum below 0") << "abc" << "xyz" << -500 << 0;
}

void TestSimilarity::percent()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, minimum);
    QFETCH(int, expected);

    QCOMPARE(similarityPercent(a, b, minimum), expected);
    QCOMPARE(similarityPercent(b, a, minimum), expected);
}

void TestSimilarity::percentMatchesPlainDistance()
{
    std::mt19937 random(99);
    for (int pair = 0; pair < 2000; ++pair) {
        const QString a = randomText(random, 10);
        const QString b = randomText(random, 10);
        const int distance = editDistance(a, b);
        const int length = std::max(a.size(), b.size());
        for (int minimum = 0; minimum <= 100; minimum += 5)
            QCOMPARE(similarityPercent(a, b, minimum), expectedPercent(distance, length, minimum));
    }
}

void TestSimilarity::rowPercent_data()
{
    QTest::addColumn<QStringList>("rowA");
    QTest::addColumn<QStringList>("rowB");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("expected");

    // The budget belongs to the whole row: 1 edit in 4 characters is 75 percent, though the second
    // field alone would reach only 50. At minimum 80 the budget is floor(0.8) = 0 and the same
    // edit is too much.
    QTest::newRow("shared budget") << QStringList{"ab", "cd"} << QStringList{"ab", "ce"} << 70 << 75;
    QTest::newRow("budget spent") << QStringList{"ab", "cd"} << QStringList{"ab", "ce"} << 80 << -1;
    // Rows with different field counts score 0 rather than -1, even with a minimum of 90.
    QTest::newRow("different sizes") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << 90 << 0;
    QTest::newRow("empty rows") << QStringList() << QStringList() << 90 << 100;
    QTest::newRow("empty fields") << QStringList{"", ""} << QStringList{"", ""} << 90 << 100;
    QTest::newRow("identical") << QStringList{"x", "yz"} << QStringList{"x", "yz"} << 100 << 100;
}

void TestSimilarity::rowPercent()
{
    QFETCH(QStringList, rowA);
    QFETCH(QStringList, rowB);
    QFETCH(int, minimum);
    QFETCH(int, expected);

    QCOMPARE(rowSimilarityPercent(rowA, rowB, minimum), expected);
    QCOMPARE(rowSimilarityPercent(rowB, rowA, minimum), expected);
}

void TestSimilarity::rowPercentMatchesPlainDistance()
{
    std::mt19937 random(5);
    for (int pair = 0; pair < 1000; ++pair) {
        QStringList rowA;
        QStringList rowB;
        int distance = 0;
        int total = 0;
        // Distances and longer lengths are added up over the fields before the percentage is
        // taken; averaging a percentage per field would give short fields too much weight.
        for (int field = 0; field < 3; ++field) {
            rowA << randomText(random, 6);
            rowB << randomText(random, 6);
            distance += editDistance(rowA.last(), rowB.last());
            total += std::max(rowA.last().size(), rowB.last().size());
        }
        for (int minimum = 0; minimum <= 100; minimum += 10)
            QCOMPARE(rowSimilarityPercent(rowA, rowB, minimum), expectedPercent(distance, total, minimum));
    }
}

QTEST_GUILESS_MAIN(TestSimilarity)
#include "tst_similarity.moc"
