#include "core/dataset.h"
#include "core/orderedwork.h"
#include "core/workprogress.h"
#include "datasetfixture.h"
#include "localeguard.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>


namespace {
QStringList column(const Dataset &ds, int c)
{
    return ds.columnValues(ColumnIndex(c));
}

const QStringList DateFormats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")};
}

class TestDatasetSort : public QObject
{
    Q_OBJECT

private slots:
    void sortOneColumn_data();
    void sortOneColumn();
    void sortSeveralKeys();
    void equalRowsKeepTheirOrder();
    void mixedKindsGiveAConsistentOrder();
    void nothingToSort();
    void longSortReportsAndCanBeStopped();
    void ranks_data();
    void ranks();
    void ranksPerGroup();
    void numbersAndRanksFollowTheLocale();
    void rankTiesAreExactText();
    void rowAndColumnEquality();
    void comparablePair();
    void blocksOnThreadsSortAsOneThread_data();
    void blocksOnThreadsSortAsOneThread();
};

void TestDatasetSort::sortOneColumn_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    const QStringList numbers{"10", "9", "100"};
    QTest::newRow("numbers as numbers") << numbers << 1 << true << false << QStringList{"9", "10", "100"};
    QTest::newRow("numbers as text") << numbers << 1 << false << false << QStringList{"10", "100", "9"};
    QTest::newRow("numbers descending") << numbers << -1 << true << false << QStringList{"100", "10", "9"};
    QTest::newRow("currency and negatives") << QStringList{"$5", "-2", "1.5"} << 1 << true << false
                                            << QStringList{"-2", "1.5", "$5"};
    QTest::newRow("empty first ascending") << QStringList{"2", "", "1"} << 1 << true << false
                                           << QStringList{"", "1", "2"};
    QTest::newRow("empty last descending") << QStringList{"b", "", "a"} << -1 << false << false
                                           << QStringList{"b", "a", ""};
    QTest::newRow("dates in the detected format") << QStringList{"02/01/2020", "01/02/2020", "31/12/2019"} << 1
                                                  << true << false
                                                  << QStringList{"31/12/2019", "02/01/2020", "01/02/2020"};
    QTest::newRow("dates as text") << QStringList{"02/01/2020", "01/02/2020"} << 1 << false << false
                                   << QStringList{"01/02/2020", "02/01/2020"};
    QTest::newRow("case-insensitive") << QStringList{"b", "A", "a", "B"} << 1 << false << false
                                      << QStringList{"A", "a", "b", "B"};
    QTest::newRow("case-sensitive") << QStringList{"b", "A", "a", "B"} << 1 << false << true
                                    << QStringList{"A", "B", "a", "b"};
}

void TestDatasetSort::sortOneColumn()
{
    QFETCH(QStringList, values);
    QFETCH(int, key);
    QFETCH(bool, intelligent);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);

    Dataset ds = columnOf(values);
    ds.sortRows({key}, DateFormats, false, 0, 0, false, caseSensitive, intelligent);
    QCOMPARE(column(ds, 0), expected);
}

void TestDatasetSort::sortSeveralKeys()
{
    Dataset ds = tableOf({{"1", "b"}, {"2", "a"}, {"3", "b"}, {"4", "a"}});
    ds.sortRows({2, -1}, DateFormats, false, 0, 0, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"4", "2", "3", "1"}));
    QCOMPARE(column(ds, 1), (QStringList{"a", "a", "b", "b"}));

    // Keys naming no column are skipped.
    ds.sortRows({0, 9, -9, 1}, DateFormats, false, 0, 0, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"1", "2", "3", "4"}));
}

void TestDatasetSort::equalRowsKeepTheirOrder()
{
    Dataset ds = tableOf({{"b", "1"}, {"B", "2"}, {"a", "3"}, {"b", "4"}, {"A", "5"}});
    ds.sortRows({1}, DateFormats, false, 0, 0, false, false, false);
    QCOMPARE(column(ds, 1), (QStringList{"3", "5", "1", "2", "4"}));

    // Equal numbers in another form compare equal and leave the order to the next key.
    Dataset numbers = tableOf({{"1.0", "b"}, {"1", "a"}, {"01", "c"}});
    numbers.sortRows({1, 2}, DateFormats, false, 0, 0, false, false, true);
    QCOMPARE(column(numbers, 1), (QStringList{"a", "b", "c"}));
}

namespace {
// Records the fractions heard; answers false from the given report on.
class RecordedProgress : public WorkProgress
{
public:
    explicit RecordedProgress(int stopAt = -1) : m_stopAt(stopAt) {}
    bool proceed(double fraction) override
    {
        fractions.append(fraction);
        return m_stopAt < 0 || fractions.size() < m_stopAt;
    }
    QList<double> fractions;

private:
    int m_stopAt;
};
}

void TestDatasetSort::longSortReportsAndCanBeStopped()
{
    // Enough rows for every stage to report: a text key and a number key.
    Dataset ds;
    ds.setColumnCount(2);
    for (int i = 0; i < 300000; ++i)
        ds.appendRow({QStringLiteral("k%1").arg(i % 97), QString::number((i * 7919LL) % 300007)}, false);
    const Dataset original = ds;

    for (const int stopAt : {1, 8, 30}) {
        Dataset stopped = original;
        RecordedProgress stopping(stopAt);
        QVERIFY(!stopped.sortRows({1, -2}, DateFormats, false, 0, 0, false, true, true, &stopping));
        QCOMPARE(stopping.fractions.size(), stopAt);
        QVERIFY(stopped == original);
    }

    RecordedProgress heard;
    QVERIFY(ds.sortRows({1, -2}, DateFormats, false, 0, 0, false, true, true, &heard));
    QVERIFY2(heard.fractions.size() > 20, qPrintable(QString::number(heard.fractions.size())));
    for (int i = 1; i < heard.fractions.size(); ++i)
        QVERIFY(heard.fractions.at(i) > heard.fractions.at(i - 1));
    QVERIFY(heard.fractions.first() > 0.0 && heard.fractions.last() < 1.0);
    QCOMPARE(ds.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("k0"));
    for (int r = 1; r < ds.rowCount(); ++r) {
        const QString key = ds.cell(RowIndex(r), ColumnIndex(0));
        const QString before = ds.cell(RowIndex(r - 1), ColumnIndex(0));
        QVERIFY(before <= key);
        if (before == key)
            QVERIFY(ds.cell(RowIndex(r - 1), ColumnIndex(1)).toInt() >= ds.cell(RowIndex(r), ColumnIndex(1)).toInt());
    }
}

void TestDatasetSort::mixedKindsGiveAConsistentOrder()
{
    // The column is numeric by its first 100 rows; texts further down mix in.
    QStringList values;
    for (int i = 0; i < 100; ++i)
        values.append(QString::number((i * 37) % 101));
    values << "1a" << "" << "10" << "abc" << "2";
    Dataset ds = columnOf(values);
    ds.sortRows({1}, DateFormats, false, 0, 0, false, false, true);

    const QStringList sorted = column(ds, 0);
    QCOMPARE(sorted.size(), values.size());
    QCOMPARE(sorted.first(), QString());
    QCOMPARE(sorted.mid(sorted.size() - 2), (QStringList{"1a", "abc"}));
    double previous = -1;
    for (int i = 1; i < sorted.size() - 2; ++i) {
        const double value = sorted.at(i).toDouble();
        QVERIFY2(value >= previous, qPrintable(sorted.at(i)));
        previous = value;
    }
    QStringList sortedCopy = sorted;
    std::sort(values.begin(), values.end());
    std::sort(sortedCopy.begin(), sortedCopy.end());
    QCOMPARE(sortedCopy, values); // a permutation of the rows
}

void TestDatasetSort::nothingToSort()
{
    Dataset ds = tableOf({{"b", ""}, {"a", ""}});
    ds.sortRows({}, DateFormats, true, 0, 0, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"b", "a"}));
    QCOMPARE(column(ds, 1), (QStringList{"", ""}));

    Dataset empty;
    empty.setColumnCount(2);
    empty.sortRows({1}, DateFormats, true, 0, 0, false, false, true);
    QCOMPARE(empty.rowCount(), 0);
}

void TestDatasetSort::ranks_data()
{
    QTest::addColumn<int>("rankType");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("minimum") << 0 << QStringList{"1", "2", "2", "4"};
    QTest::newRow("average") << 1 << QStringList{"1", "2.5", "2.5", "4"};
    QTest::newRow("maximum") << 2 << QStringList{"1", "3", "3", "4"};
    QTest::newRow("dense") << 3 << QStringList{"1", "2", "2", "3"};
    QTest::newRow("cumulative") << 4 << QStringList{"0.25", "0.75", "0.75", "1"};
    QTest::newRow("unknown is minimum") << 12 << QStringList{"1", "2", "2", "4"};
}

void TestDatasetSort::ranks()
{
    QFETCH(int, rankType);
    QFETCH(QStringList, expected);
    Dataset ds = tableOf({{"20", ""}, {"30", ""}, {"10", ""}, {"20.0", ""}});
    ds.sortRows({1}, DateFormats, true, rankType, 0, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"10", "20", "20.0", "30"}));
    QCOMPARE(column(ds, 1), expected);
}

void TestDatasetSort::ranksPerGroup()
{
    // Rows of one group are ranked among themselves; ties are tested against the
    // previous row of the same group.
    Dataset ds = tableOf({{"x", "5", ""}, {"y", "5", ""}, {"x", "7", ""}, {"y", "6", ""}, {"x", "5", ""}});
    ds.sortRows({2}, DateFormats, true, 0, 1, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"x", "y", "x", "y", "x"}));
    QCOMPARE(column(ds, 2), (QStringList{"1", "1", "1", "2", "3"}));

    // A grouping column outside the table ranks all rows together.
    ds.sortRows({2}, DateFormats, true, 3, 8, false, false, true);
    QCOMPARE(column(ds, 2), (QStringList{"1", "1", "1", "2", "3"}));
}

void TestDatasetSort::numbersAndRanksFollowTheLocale()
{
    const LocaleGuard german(QStringLiteral("de_DE"));
    Dataset ds = tableOf({{"10", ""}, {"1,5", ""}, {"2", ""}, {"1,50", ""}});
    ds.sortRows({1}, DateFormats, true, 1, 0, false, false, true);
    QCOMPARE(column(ds, 0), (QStringList{"1,5", "1,50", "2", "10"}));
    QCOMPARE(column(ds, 1), (QStringList{"1,5", "1,5", "3", "4"}));

    // A point groups thousands here: 1.234 is more than 999.
    Dataset grouped = columnOf({"1.234", "999", "-1.000"});
    grouped.sortRows({1}, DateFormats, false, 0, 0, false, false, true);
    QCOMPARE(column(grouped, 0), (QStringList{"-1.000", "999", "1.234"}));
}

void TestDatasetSort::rankTiesAreExactText()
{
    // The sort ignores case but the tie test does not.
    Dataset ds = tableOf({{"A", "g", ""}, {"a", "h", ""}, {"a", "g", ""}});
    ds.sortRows({1}, DateFormats, true, 0, 0, false, false, false);
    QCOMPARE(column(ds, 0), (QStringList{"A", "a", "a"}));
    QCOMPARE(column(ds, 2), (QStringList{"1", "2", "2"}));

    // Per group: "a" of group g follows "A" of g, not the "a" of group h.
    ds.sortRows({1}, DateFormats, true, 0, 2, false, false, false);
    QCOMPARE(column(ds, 2), (QStringList{"1", "1", "2"}));
}

void TestDatasetSort::rowAndColumnEquality()
{
    const Dataset a = tableOf({{"1", "2"}, {"3", "4"}});
    const Dataset b = tableOf({{"1", "2"}, {"3", "x"}});
    const Dataset wide = tableOf({{"1", "2", "3"}});
    const Dataset tall = tableOf({{"1", "2"}, {"3", "4"}, {"5", "6"}});

    QVERIFY(a.rowEquals(RowIndex(0), &b, RowIndex(0)));
    QVERIFY(!a.rowEquals(RowIndex(1), &b, RowIndex(1)));
    QVERIFY(!a.rowEquals(RowIndex(0), &wide, RowIndex(0)));
    QVERIFY(!a.rowEquals(RowIndex(0), nullptr, RowIndex(0)));
    QVERIFY(!a.rowEquals(RowIndex(2), &b, RowIndex(0)));
    QVERIFY(!a.rowEquals(RowIndex(0), &b, RowIndex(-1)));

    QVERIFY(a.columnEquals(ColumnIndex(0), &b, ColumnIndex(0)));
    QVERIFY(!a.columnEquals(ColumnIndex(1), &b, ColumnIndex(1)));
    QVERIFY(!a.columnEquals(ColumnIndex(0), &tall, ColumnIndex(0)));
    QVERIFY(!a.columnEquals(ColumnIndex(2), &b, ColumnIndex(0)));
    QVERIFY(!a.columnEquals(ColumnIndex(0), nullptr, ColumnIndex(0)));
}

void TestDatasetSort::comparablePair()
{
    bool bothDates = true;
    bool bothNumbers = true;
    QDate dateA;
    QDate dateB;
    double numberA = 0;
    double numberB = 0;
    parseComparablePair("2020-01-02", "2019-05-06", "yyyy-MM-dd", "yyyy-MM-dd", &bothDates, &dateA, &dateB,
                        &bothNumbers, &numberA, &numberB);
    QVERIFY(bothDates);
    QVERIFY(!bothNumbers);
    QCOMPARE(dateB, QDate(2019, 5, 6));

    parseComparablePair("12", "$3", QString(), QString(), &bothDates, &dateA, &dateB, &bothNumbers, &numberA,
                        &numberB);
    QVERIFY(!bothDates);
    QVERIFY(bothNumbers);
    QCOMPARE(numberB, 3.0);

    parseComparablePair("12", "x", QString(), QString(), &bothDates, &dateA, &dateB, &bothNumbers, &numberA,
                        &numberB);
    QVERIFY(!bothNumbers);
}

void TestDatasetSort::blocksOnThreadsSortAsOneThread_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blockRows");

    QTest::newRow("blocks of 1") << 40 << 1;
    QTest::newRow("blocks of 7") << 500 << 7;
    QTest::newRow("blocks of 64") << 5000 << 64;
}

// Random tables of numbers, dates, texts in two cases, repeats and empty cells,
// sorted on random keys with and without ranks: the same rows in the same order
// whether the cells are classified, the texts found and the rows sorted in blocks
// on three threads or on one.
void TestDatasetSort::blocksOnThreadsSortAsOneThread()
{
    QFETCH(int, rows);
    QFETCH(int, blockRows);

    QRandomGenerator random(static_cast<uint>(rows));
    const QStringList words{"pear", "Pear", "apple", "Apple", "fig", "Éclair", "10", "9.5", "-3", "2021-03-04",
                            "2020-12-31", "04/03/2021", "", "x y", "1e3", "0.0", "00"};
    const auto cell = [&](int kind) {
        switch (kind) {
        case 0:
            return QString::number(random.bounded(50) - 10) + (random.bounded(3) == 0 ? ".5" : "");
        case 1:
            return words.at(random.bounded(words.size()));
        default:
            return QString::number(random.bounded(rows)); // mostly distinct
        }
    };
    for (int round = 0; round < 6; ++round) {
        QList<QStringList> cells;
        for (int r = 0; r < rows; ++r)
            cells.append(QStringList{cell(0), cell(1), cell(random.bounded(2)), cell(2)});
        Dataset table = tableOf(cells);
        QList<int> keys;
        for (int k = 0, n = 1 + random.bounded(3); k < n; ++k)
            keys.append((1 + random.bounded(4)) * (random.bounded(2) ? 1 : -1));
        const bool rank = round % 2;
        const bool caseSensitive = round % 3 != 0;
        const int rankBy = round == 3 ? 2 : 0;
        if (rank)
            table.addColumn();
        const auto sorted = [&](int threads, int block) {
            const RowBlockLimitsScope limits(threads, block);
            Dataset copy = table;
            copy.sortRows(keys, DateFormats, rank, round % 5, rankBy, false, caseSensitive, round != 4);
            return copy;
        };
        const Dataset one = sorted(1, 0);
        const Dataset three = sorted(3, blockRows);
        QCOMPARE(three.columnValues(ColumnIndex(0)), one.columnValues(ColumnIndex(0)));
        QVERIFY(three == one);
    }
}

QTEST_GUILESS_MAIN(TestDatasetSort)
#include "tst_datasetsort.moc"
