#include "core/dataset.h"
#include "core/orderedwork.h"
#include "core/similarity.h"
#include "core/options.h"
#include "transforms/row/duplicatefinder.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using Matching = DuplicateFinder::Matching;
using RowNumbers = QList<int>;

namespace {

// A table with the header "key", "other" (or none) and one row per key; "other"
// holds the 1-based row number, so that results show which rows they kept.
Dataset keyTable(const QStringList &keys, bool withHeader = true)
{
    Dataset data;
    data.setColumnCount(2);
    if (withHeader)
        data.setHeader({"key", "other"});
    data.setColumnRefs({ColumnRef(3, 1), ColumnRef(3, 2)});
    for (int i = 0; i < keys.size(); ++i)
        data.appendRow({keys.at(i), QString::number(i + 1)}, false);
    return data;
}

Matching onColumns(const QList<int> &numbers, int closeness = 100)
{
    Matching matching;
    for (const int number : numbers)
        matching.keyColumns.append(ColumnNumber(number));
    matching.closeness = closeness;
    return matching;
}

// The row numbers that the "other" column of a result holds, in result order.
RowNumbers rowsOf(const Dataset &result)
{
    RowNumbers rows;
    for (int r = 0; r < result.rowCount(); ++r)
        rows.append(result.cell(RowIndex(r), ColumnIndex(1)).toInt());
    return rows;
}

QList<QStringList> rowsAsLists(const Dataset &data)
{
    QList<QStringList> rows;
    for (int r = 0; r < data.rowCount(); ++r)
        rows.append(data.rowView(RowIndex(r)).toStringList());
    return rows;
}

QList<double> fractions(const QSignalSpy &spy)
{
    QList<double> values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toDouble());
    return values;
}

} // namespace

class TestDuplicateFinder : public QObject
{
    Q_OBJECT

private slots:
    void removeAndKeepOnly_data();
    void removeAndKeepOnly();
    void keyTakesColumnsInColumnOrder();
    void missingKeyColumnsGiveOneEmptyKey();
    void annotateExact();
    void annotateWithoutHeader();
    void annotateFuzzyJoinsMostSimilarGroup();
    void annotateOrdersByClosenessAsNumbers();
    void fuzzyMatchesComparingEveryGroup_data();
    void fuzzyMatchesComparingEveryGroup();
    void drilldownLinksKeptRowsToTheirDuplicates();
    void emptyInputAndUnknownMode();
    void progressEveryThousandOrTwentyFiveRows_data();
    void progressEveryThousandOrTwentyFiveRows();
    void fuzzyReportsInsideTheLoopOverGroups();
    void earlierStopRequestDoesNotStopTheNextSearch();
    void stopDuringAnnotatingSearchKeepsRowsSeen();
    void stopInsideFuzzyComparisons();
    void exactKeysFoundOnThreadsAsOnOne_data();
    void exactKeysFoundOnThreadsAsOnOne();
};

void TestDuplicateFinder::removeAndKeepOnly_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("ignoreSpaces");
    QTest::addColumn<bool>("ignorePunctuation");
    QTest::addColumn<int>("closeness");
    QTest::addColumn<RowNumbers>("kept");

    const QStringList names{"Ann", "Bob", "Ann", "ann", "ANN "};
    QTest::newRow("exact") << names << true << false << false << 100 << RowNumbers{1, 2, 4, 5};
    QTest::newRow("case insensitive") << names << false << false << false << 100 << RowNumbers{1, 2, 5};
    QTest::newRow("case insensitive, no whitespace") << names << false << true << false << 100 << RowNumbers{1, 2};
    QTest::newRow("empty keys match") << QStringList{"", "x", ""} << true << false << false << 100
                                      << RowNumbers{1, 2};

    const QStringList spaced{"a b", "ab", " a\tb\n", "a.b", "a-b!"};
    QTest::newRow("whitespace ignored") << spaced << true << true << false << 100 << RowNumbers{1, 4, 5};
    QTest::newRow("punctuation ignored") << spaced << true << false << true << 100 << RowNumbers{1, 2, 3};
    QTest::newRow("both ignored") << spaced << true << true << true << 100 << RowNumbers{1};

    // One edit in ten characters is 90 % similar; "Smith" and "Smyth" 80 %.
    const QStringList people{"John Smith", "Jon Smith", "Jane Smith", "john smith", "Smith", "Smyth"};
    QTest::newRow("fuzzy 80") << people << true << false << false << 80 << RowNumbers{1, 3, 5};
    QTest::newRow("fuzzy 90") << people << true << false << false << 90 << RowNumbers{1, 3, 4, 5, 6};
    QTest::newRow("fuzzy 95") << people << true << false << false << 95 << RowNumbers{1, 2, 3, 4, 5, 6};
    QTest::newRow("fuzzy 90, case insensitive") << people << false << false << false << 90
                                                << RowNumbers{1, 3, 5, 6};
    QTest::newRow("fuzzy 40") << people << true << false << false << 40 << RowNumbers{1};
}

// Remove keeps the first row of each key; KeepOnly returns exactly the rows that
// Remove drops; both in input order.
void TestDuplicateFinder::removeAndKeepOnly()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, ignoreSpaces);
    QFETCH(bool, ignorePunctuation);
    QFETCH(int, closeness);
    QFETCH(RowNumbers, kept);

    const Dataset input = keyTable(keys);
    Matching matching = onColumns({1}, closeness);
    matching.caseSensitive = caseSensitive;
    matching.ignoreSpaces = ignoreSpaces;
    matching.ignorePunctuation = ignorePunctuation;

    DuplicateFinder finder;
    const Dataset removed = finder.findDuplicates(input, matching, DuplicatesRemove, false);
    QCOMPARE(rowsOf(removed), kept);
    QCOMPARE(finder.nonDuplicates(), kept.size());
    QCOMPARE(finder.duplicates(), keys.size() - kept.size());
    QCOMPARE(removed.header(), input.header());
    QCOMPARE(removed.columnRefs(), input.columnRefs());
    QVERIFY(!finder.wasStopped());

    RowNumbers dropped;
    for (int row = 1; row <= keys.size(); ++row) {
        if (!kept.contains(row))
            dropped.append(row);
    }
    QCOMPARE(rowsOf(finder.findDuplicates(input, matching, DuplicatesKeepOnly, false)), dropped);
    QCOMPARE(finder.duplicates(), dropped.size());
}

void TestDuplicateFinder::keyTakesColumnsInColumnOrder()
{
    Dataset input;
    input.setColumnCount(3);
    input.appendRow({"A. b", "x", "C,d"}, false);
    Matching matching = onColumns({3, 1, 3});
    matching.caseSensitive = false;
    matching.ignoreSpaces = true;
    matching.ignorePunctuation = true;
    QCOMPARE(DuplicateFinder::rowKeyValues(input, RowIndex(0), matching), (QStringList{"ab", "cd"}));

    // Two key columns: a row is a duplicate only when both match.
    Dataset pairs;
    pairs.setColumnCount(3);
    for (const QStringList &row : QList<QStringList>{{"a", "x", "1"}, {"a", "y", "2"}, {"b", "x", "3"},
                                                     {"a", "x", "4"}, {"b", "y", "5"}})
        pairs.appendRow(row, false);
    DuplicateFinder finder;
    const Dataset result = finder.findDuplicates(pairs, onColumns({2, 1}), DuplicatesKeepOnly, false);
    QCOMPARE(result.columnValues(ColumnIndex(2)), QStringList{"4"});
}

void TestDuplicateFinder::missingKeyColumnsGiveOneEmptyKey()
{
    DuplicateFinder finder;
    const Dataset result = finder.findDuplicates(keyTable({"a", "b", "c"}), onColumns({7}), DuplicatesRemove, false);
    QCOMPARE(rowsOf(result), RowNumbers{1});
}

// x, y, x, x, y: groups 1 (rows 1, 3, 4) and 2 (rows 2, 5).
void TestDuplicateFinder::annotateExact()
{
    DuplicateFinder finder;
    const Dataset result =
        finder.findDuplicates(keyTable({"x", "y", "x", "x", "y"}), onColumns({1}), DuplicatesAddInformation, false);
    QCOMPARE(result.header(), (QStringList{"key", "other", "Group", "Row", "Closeness", "Duplicate", "Duplicates"}));
    QCOMPARE(result.columnRefs().mid(0, 2), (QList<ColumnRef>{ColumnRef(3, 1), ColumnRef(3, 2)}));
    QCOMPARE(result.columnRefs().mid(2), QVector<ColumnRef>(5).toList());
    const QList<QStringList> expected{
        {"x", "1", "1", "1", "", "false", "2"},
        {"x", "3", "1", "3", "100", "true", ""},
        {"x", "4", "1", "4", "100", "true", ""},
        {"y", "2", "2", "2", "", "false", "1"},
        {"y", "5", "2", "5", "100", "true", ""},
    };
    QCOMPARE(rowsAsLists(result), expected);
    QCOMPARE(finder.nonDuplicates(), 2);
    QCOMPARE(finder.duplicates(), 3);
}

void TestDuplicateFinder::annotateWithoutHeader()
{
    DuplicateFinder finder;
    const Dataset result =
        finder.findDuplicates(keyTable({"x", "y"}, false), onColumns({1}), DuplicatesAddInformation, false);
    QVERIFY(result.hasHeader());
    QCOMPARE(result.header(), (QStringList{"1", "2", "Group", "Row", "Closeness", "Duplicate", "Duplicates"}));
    QCOMPARE(result.rowView(RowIndex(1)).toStringList(), (QStringList{"y", "2", "2", "2", "", "false", "0"}));
}

void TestDuplicateFinder::annotateFuzzyJoinsMostSimilarGroup()
{
    // At 80 %: rows 1 and 2 start groups (70 % alike); row 3 is 80 % like row 1 but
    // 90 % like row 2; row 4 is 80 % like both and joins the earlier group; row 5 is
    // 90 % like row 4 but 70 % like rows 1 and 2, and duplicates are never matched.
    const QStringList keys{"abcdefghij", "abcdefgXYZ", "abcdefgXYj", "abcdefgXiQ", "abcdeWgXiQ"};
    DuplicateFinder finder;
    const Dataset result = finder.findDuplicates(keyTable(keys), onColumns({1}, 80), DuplicatesAddInformation, false);
    QCOMPARE(rowsOf(result), (RowNumbers{1, 4, 2, 3, 5}));
    QCOMPARE(result.columnValues(ColumnIndex(2)), (QStringList{"1", "1", "2", "2", "3"}));
    QCOMPARE(result.columnValues(ColumnIndex(4)), (QStringList{"", "80", "", "90", ""}));
    QCOMPARE(result.columnValues(ColumnIndex(6)), (QStringList{"1", "", "1", "", "0"}));
    QCOMPARE(finder.nonDuplicates(), 3);
    QCOMPARE(finder.duplicates(), 2);
}

// 100 sorts above 95 and 90 however many rows without a closeness come first.
void TestDuplicateFinder::annotateOrdersByClosenessAsNumbers()
{
    QStringList keys;
    for (int i = 0; i < 150; ++i)
        keys.append(QString::number(100000 + i * 7919));
    keys << "abcdefghijklmnopqrst" << "abcdefghijklmnopqXYt" << "abcdefghijklmnopqrsX"
         << "abcdefghijklmnopqrst";
    DuplicateFinder finder;
    const Dataset result = finder.findDuplicates(keyTable(keys), onColumns({1}, 90), DuplicatesAddInformation, false);
    const RowNumbers rows = rowsOf(result);
    QCOMPARE(rows.mid(rows.indexOf(151), 4), (RowNumbers{151, 154, 153, 152}));
    const QStringList closeness = result.columnValues(ColumnIndex(4));
    QCOMPARE(closeness.mid(rows.indexOf(151), 4), (QStringList{"", "100", "95", "90"}));
}

void TestDuplicateFinder::fuzzyMatchesComparingEveryGroup_data()
{
    QTest::addColumn<int>("closeness");
    for (const int closeness : {40, 55, 70, 80, 85, 90, 95, 99})
        QTest::addRow("%d %%", closeness) << closeness;
}

// Short random keys of two fields over a small alphabet, so that many pairs lie near
// every threshold: the search must group them as comparing each row with every
// group's first row by rowSimilarityPercent does.
void TestDuplicateFinder::fuzzyMatchesComparingEveryGroup()
{
    QFETCH(int, closeness);
    QRandomGenerator random(static_cast<quint32>(closeness));
    const QString letters = QStringLiteral("abcdeABC .");
    Dataset input;
    input.setColumnCount(3);
    for (int r = 0; r < 400; ++r) {
        QStringList cells;
        for (int field = 0; field < 2; ++field) {
            QString text;
            const int length = random.bounded(field == 0 ? 9 : 4);
            for (int i = 0; i < length; ++i)
                text.append(letters.at(random.bounded(letters.size())));
            cells.append(text);
        }
        cells.append(QString::number(r + 1));
        input.appendRow(cells, false);
    }
    Matching matching = onColumns({1, 2}, closeness);
    matching.caseSensitive = false;

    QList<QStringList> groupKeys;
    QStringList groups;
    QStringList similarities;
    for (int r = 0; r < input.rowCount(); ++r) {
        const QStringList key = DuplicateFinder::rowKeyValues(input, RowIndex(r), matching);
        int best = -1;
        int bestSimilarity = -1;
        for (int g = 0; g < groupKeys.size(); ++g) {
            const int similarity = rowSimilarityPercent(groupKeys.at(g), key, closeness);
            if (similarity >= closeness && similarity > bestSimilarity) {
                best = g;
                bestSimilarity = similarity;
            }
        }
        if (best < 0) {
            groupKeys.append(key);
            groups.append(QString::number(groupKeys.size()));
            similarities.append(QString());
        } else {
            groups.append(QString::number(best + 1));
            similarities.append(QString::number(bestSimilarity));
        }
    }

    DuplicateFinder finder;
    const Dataset result = finder.findDuplicates(input, matching, DuplicatesAddInformation, false);
    QCOMPARE(result.rowCount(), input.rowCount());
    QStringList foundGroups = groups;
    QStringList foundSimilarities = similarities;
    for (int i = 0; i < result.rowCount(); ++i) {
        const int source = result.cell(RowIndex(i), ColumnIndex(4)).toInt() - 1;
        foundGroups[source] = result.cell(RowIndex(i), ColumnIndex(3));
        foundSimilarities[source] = result.cell(RowIndex(i), ColumnIndex(5));
    }
    QCOMPARE(foundGroups, groups);
    QCOMPARE(foundSimilarities, similarities);
    QCOMPARE(finder.nonDuplicates(), groupKeys.size());
    QVERIFY(groupKeys.size() > 1 && groupKeys.size() < input.rowCount());

    const Dataset removed = finder.findDuplicates(input, matching, DuplicatesRemove, false);
    QCOMPARE(removed.rowCount(), groupKeys.size());
}

void TestDuplicateFinder::drilldownLinksKeptRowsToTheirDuplicates()
{
    const Dataset input = keyTable({"a", "b", "a", "a"});
    const QList<RowIndex> none;
    DuplicateFinder finder;
    const Dataset exact = finder.findDuplicates(input, onColumns({1}), DuplicatesRemove, true);
    QCOMPARE(exact.drilldownRows(RowIndex(0), ColumnIndex(-1)).size(), 3);
    QCOMPARE(exact.drilldownRows(RowIndex(1), ColumnIndex(-1)), QList<RowIndex>{RowIndex(1)});
    for (const RowIndex row : {RowIndex(0), RowIndex(2), RowIndex(3)})
        QVERIFY(exact.drilldownRows(RowIndex(0), ColumnIndex(-1)).contains(row));

    // Fuzzy matching and the other modes record none.
    QCOMPARE(finder.findDuplicates(input, onColumns({1}, 90), DuplicatesRemove, true)
                 .drilldownRows(RowIndex(0), ColumnIndex(-1)),
             none);
    QCOMPARE(finder.findDuplicates(input, onColumns({1}), DuplicatesKeepOnly, true)
                 .drilldownRows(RowIndex(0), ColumnIndex(-1)),
             none);
    QCOMPARE(finder.findDuplicates(input, onColumns({1}), DuplicatesRemove, false)
                 .drilldownRows(RowIndex(0), ColumnIndex(-1)),
             none);
}

void TestDuplicateFinder::emptyInputAndUnknownMode()
{
    DuplicateFinder finder;
    QSignalSpy progress(&finder, qOverload<double>(&DuplicateFinder::processed));
    const Dataset empty = keyTable({});
    for (const int mode : {0, 1, 2}) {
        const Dataset result = finder.findDuplicates(empty, onColumns({1}), mode, false);
        QCOMPARE(result.rowCount(), 0);
        QCOMPARE(result.columnCount(), mode == 2 ? 7 : 2);
        QCOMPARE(finder.nonDuplicates(), 0);
        QCOMPARE(finder.duplicates(), 0);
    }
    QCOMPARE(progress.count(), 0);

    const Dataset unknown = finder.findDuplicates(keyTable({"a", "a"}), onColumns({1}), 3, false);
    QCOMPARE(unknown.rowCount(), 0);
    QCOMPARE(unknown.header(), (QStringList{"key", "other"}));
}

void TestDuplicateFinder::progressEveryThousandOrTwentyFiveRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("closeness");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("exact") << 2500 << 100 << 0 << QList<double>{0.0, 0.4, 0.8, 1.0};
    QTest::newRow("exact, annotating") << 2500 << 100 << 2 << QList<double>{0.0, 0.4, 0.8, 1.0};
    QTest::newRow("fuzzy") << 60 << 80 << 1 << QList<double>{0.0, 25.0 / 60, 50.0 / 60, 1.0};
}

void TestDuplicateFinder::progressEveryThousandOrTwentyFiveRows()
{
    QFETCH(int, rows);
    QFETCH(int, closeness);
    QFETCH(int, mode);
    QFETCH(QList<double>, expected);

    QStringList keys;
    for (int i = 0; i < rows; ++i)
        keys.append(QString::number(i % 3));
    DuplicateFinder finder;
    QSignalSpy progress(&finder, qOverload<double>(&DuplicateFinder::processed));
    QSignalSpy counts(&finder, qOverload<double, int, int>(&DuplicateFinder::processed));
    finder.findDuplicates(keyTable(keys), onColumns({1}, closeness), mode, false);
    QCOMPARE(fractions(progress), expected);
    if (mode == DuplicatesAddInformation) {
        QCOMPARE(fractions(counts), expected);
        // Groups and duplicates found before row 1000, and at the end.
        QCOMPARE(counts.at(1).at(1).toInt(), 3);
        QCOMPARE(counts.at(1).at(2).toInt(), 997);
        QCOMPARE(counts.last().at(2).toInt(), 2497);
    } else {
        QCOMPARE(counts.count(), 0);
    }
}

// Thousands of distinct keys: the rows late in the table each meet thousands of
// groups, and progress keeps coming while they do.
void TestDuplicateFinder::fuzzyReportsInsideTheLoopOverGroups()
{
    QStringList keys;
    for (int i = 0; i < 3000; ++i)
        keys.append(QString::number(i * 7919));
    DuplicateFinder finder;
    QSignalSpy progress(&finder, qOverload<double>(&DuplicateFinder::processed));
    finder.findDuplicates(keyTable(keys), onColumns({1}, 90), DuplicatesRemove, false);
    const QList<double> values = fractions(progress);
    QVERIFY(values.size() > 2 * (3000 / 25 + 1));
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    QCOMPARE(values.last(), 1.0);
}

// A stop request left over from an earlier search (or from the dialog) is cleared
// when the next search starts: it never stops that search at its first row.
void TestDuplicateFinder::earlierStopRequestDoesNotStopTheNextSearch()
{
    DuplicateFinder finder;
    finder.requestStop();
    const Dataset result = finder.findDuplicates(keyTable({"a", "b", "a"}), onColumns({1}), DuplicatesRemove, false);
    QCOMPARE(rowsOf(result), (RowNumbers{1, 2}));
    QVERIFY(!finder.wasStopped());
    QCOMPARE(finder.duplicates(), 1);
}

void TestDuplicateFinder::stopDuringAnnotatingSearchKeepsRowsSeen()
{
    QStringList keys;
    for (int i = 0; i < 3000; ++i)
        keys.append(QString::number(i % 2));
    DuplicateFinder finder;
    connect(&finder, qOverload<double>(&DuplicateFinder::processed), &finder, [&finder](double progress) {
        if (progress > 0.3 && progress < 1.0)
            finder.requestStop();
    });
    const Dataset result =
        finder.findDuplicates(keyTable(keys), onColumns({1}), DuplicatesAddInformation, false);
    QVERIFY(finder.wasStopped());
    // Rows 1 to 1000, sorted by group.
    QCOMPARE(result.rowCount(), 1000);
    QCOMPARE(result.rowView(RowIndex(0)).toStringList(), (QStringList{"0", "1", "1", "1", "", "false", "499"}));
    QCOMPARE(result.rowView(RowIndex(500)).toStringList(), (QStringList{"1", "2", "2", "2", "", "false", "499"}));
    QCOMPARE(result.rowView(RowIndex(999)).toStringList(), (QStringList{"1", "1000", "2", "1000", "100", "true", ""}));
    QCOMPARE(finder.nonDuplicates(), 2);
    QCOMPARE(finder.duplicates(), 998);
}

void TestDuplicateFinder::stopInsideFuzzyComparisons()
{
    QStringList keys;
    for (int i = 0; i < 200; ++i)
        keys.append(QString::number(i * 7919));
    for (int i = 0; i < 200; ++i)
        keys.append(QString::number(i * 7919));
    DuplicateFinder finder;
    connect(&finder, qOverload<double>(&DuplicateFinder::processed), &finder, [&finder](double progress) {
        // Row reports come every 25 of the 400 rows, at sixteenths.
        if (!qFuzzyCompare(1.0 + progress * 16, 1.0 + std::round(progress * 16)))
            finder.requestStop();
    });
    const Dataset result = finder.findDuplicates(keyTable(keys), onColumns({1}, 90), DuplicatesRemove, false);
    QVERIFY(finder.wasStopped());
    QVERIFY(result.rowCount() > 25 && result.rowCount() < 200);
    QCOMPARE(finder.duplicates(), 0);
    QCOMPARE(finder.nonDuplicates(), result.rowCount());
}

void TestDuplicateFinder::exactKeysFoundOnThreadsAsOnOne_data()
{
    QTest::addColumn<int>("blockRows");
    QTest::newRow("blocks of 1") << 1;
    QTest::newRow("blocks of 7") << 7;
}

// Random two-field keys with repeats, case and space variants: every mode, with
// and without normalising, gives the same table, counts and progress whether the
// first rows of the keys are found in blocks on three threads or on one; a stop
// ends both after the same rows.
void TestDuplicateFinder::exactKeysFoundOnThreadsAsOnOne()
{
    QFETCH(int, blockRows);
    QRandomGenerator random(static_cast<quint32>(blockRows));
    const QStringList words{"a", "A", "a ", "b", "B.", "", "ab", "ba"};
    Dataset input;
    input.setColumnCount(3);
    for (int r = 0; r < 2500; ++r) {
        input.appendRow({words.at(random.bounded(words.size())), words.at(random.bounded(words.size())),
                         QString::number(r + 1)},
                        false);
    }
    struct Found
    {
        QList<QStringList> rows;
        int nonDuplicates = 0;
        int duplicates = 0;
        QList<double> progress;
        bool stopped = false;
    };
    for (const int mode : {int(DuplicatesRemove), int(DuplicatesKeepOnly), int(DuplicatesAddInformation)}) {
        for (const bool normalise : {false, true}) {
            for (const bool stop : {false, true}) {
                Matching matching = onColumns({1, 2});
                matching.caseSensitive = !normalise;
                matching.ignoreSpaces = normalise;
                matching.ignorePunctuation = normalise;
                const auto find = [&](int threads, int rows) {
                    const RowBlockLimitsScope blocks(threads, rows);
                    DuplicateFinder finder;
                    QSignalSpy spy(&finder, qOverload<double>(&DuplicateFinder::processed));
                    if (stop) {
                        connect(&finder, qOverload<double>(&DuplicateFinder::processed), &finder,
                                [&finder](double progress) {
                                    if (progress > 0.3 && progress < 1.0)
                                        finder.requestStop();
                                });
                    }
                    Found found;
                    found.rows = rowsAsLists(finder.findDuplicates(input, matching, mode, true));
                    found.nonDuplicates = finder.nonDuplicates();
                    found.duplicates = finder.duplicates();
                    found.progress = fractions(spy);
                    found.stopped = finder.wasStopped();
                    return found;
                };
                const Found one = find(1, 0);
                const Found three = find(3, blockRows);
                QCOMPARE(three.rows, one.rows);
                QCOMPARE(three.nonDuplicates, one.nonDuplicates);
                QCOMPARE(three.duplicates, one.duplicates);
                QCOMPARE(three.progress, one.progress);
                QCOMPARE(three.stopped, stop);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestDuplicateFinder)
#include "tst_duplicatefinder.moc"
