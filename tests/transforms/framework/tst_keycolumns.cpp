#include "transforms/framework/keycolumns.h"

#include "core/dataset.h"

#include <QtTest>

namespace {

// A one-column table without header holding cells.
Dataset keyTable(const QStringList &cells)
{
    Dataset ds;
    ds.setColumnCount(1);
    for (const QString &cell : cells)
        ds.appendRow({cell}, false);
    return ds;
}

QStringList letters(int n, const QString &suffix = QString())
{
    QStringList cells;
    for (int i = 0; i < n; ++i)
        cells.append(QString(QChar('a' + i)) + suffix);
    return cells;
}

const QString where = QStringLiteral("Top key column");

} // namespace

class TestKeyColumns : public QObject
{
    Q_OBJECT

private slots:
    void duplicateKeys_data();
    void duplicateKeys();
    void whitespaceKeys_data();
    void whitespaceKeys();
    void keyMisses_data();
    void keyMisses();
    void missingColumnReportsNothing();
    void distinctValues_data();
    void distinctValues();
    void sharedValues();
};

void TestKeyColumns::duplicateKeys_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("case insensitive") << QStringList{"abc", "ABC", "abc"} << false
                                      << QStringList{"1 duplicated key in the Top key column:",
                                                     "'abc' occurs 3 times (case insensitive)", ""};
    QTest::newRow("case sensitive") << QStringList{"abc", "ABC", "abc"} << true
                                    << QStringList{"1 duplicated key in the Top key column:", "'abc' occurs 2 times", ""};
    QTest::newRow("no duplicates") << QStringList{"a", "b", "A"} << true << QStringList();
    QTest::newRow("empty table") << QStringList() << false << QStringList();
    QTest::newRow("empty cells are keys, keys in QString order")
        << QStringList{"b", "", "B", "b", "", "B"} << true
        << QStringList{"3 duplicated keys in the Top key column:", "'' occurs 2 times", "'B' occurs 2 times",
                       "'b' occurs 2 times", ""};
    QTest::newRow("six keys") << letters(6) + letters(6) << true
                              << QStringList{"6 duplicated keys in the Top key column:",
                                             "'a' occurs 2 times", "'b' occurs 2 times", "'c' occurs 2 times",
                                             "'d' occurs 2 times", "'e' occurs 2 times", "+ 1 other duplicate", ""};
    QTest::newRow("seven keys") << letters(7) + letters(7) << true
                                << QStringList{"7 duplicated keys in the Top key column:",
                                               "'a' occurs 2 times", "'b' occurs 2 times", "'c' occurs 2 times",
                                               "'d' occurs 2 times", "'e' occurs 2 times", "+ 2 other duplicates", ""};
    QTest::newRow("placeholder in a key stays text")
        << QStringList{"50%2", "50%2"} << false
        << QStringList{"1 duplicated key in the Top key column:", "'50%2' occurs 2 times (case insensitive)", ""};
}

void TestKeyColumns::duplicateKeys()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    const Dataset ds = keyTable(cells);
    QCOMPARE(duplicateKeysMessage(where, &ds, ColumnIndex(0), caseSensitive), expected);
}

void TestKeyColumns::whitespaceKeys_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");

    const QString footer = QStringLiteral("(keys are whitespace and case sensitive)");
    QTest::newRow("leading, trailing and a lone space")
        << QStringList{" ", "a", "a ", "", " a", "a b", "\ta"}
        << QStringList{"4 values with leading or trailing whitespace in the Top key column:", "' ' at row 1",
                       "'a ' at row 3", "' a' at row 5", "'\ta' at row 7", footer, ""};
    QTest::newRow("one value") << QStringList{"x", "y "}
                               << QStringList{"1 values with leading or trailing whitespace in the Top key column:",
                                              "'y ' at row 2", footer, ""};
    QTest::newRow("none") << QStringList{"a", "", "a b"} << QStringList();
    QTest::newRow("six") << letters(6, " ")
                         << QStringList{"6 values with leading or trailing whitespace in the Top key column:",
                                        "'a ' at row 1", "'b ' at row 2", "'c ' at row 3", "'d ' at row 4",
                                        "'e ' at row 5", "+ 1 other with whitespace", footer, ""};
    QTest::newRow("seven") << letters(7, " ")
                           << QStringList{"7 values with leading or trailing whitespace in the Top key column:",
                                          "'a ' at row 1", "'b ' at row 2", "'c ' at row 3", "'d ' at row 4",
                                          "'e ' at row 5", "+ 2 others with whitespace", footer, ""};
}

void TestKeyColumns::whitespaceKeys()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    const Dataset ds = keyTable(cells);
    QCOMPARE(whitespaceKeysMessage(where, &ds, ColumnIndex(0)), expected);
}

void TestKeyColumns::keyMisses_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("keysInBoth");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("case sensitive") << QStringList{"a", "b", "A"} << QStringList{"a"} << true << 2
                                    << QStringList{"2 misses in the Top key column:", "'b' at row 2", "'A' at row 3", ""};
    QTest::newRow("case insensitive, cells shown unchanged")
        << QStringList{"a", "B", "A"} << QStringList{"A"} << false << 1
        << QStringList{"1 miss in the Top key column:", "'B' at row 2", ""};
    QTest::newRow("no misses") << QStringList{"a", "a"} << QStringList{"a"} << true << 0 << QStringList();
    QTest::newRow("nothing in both, six rows")
        << letters(6) << QStringList() << true << 6
        << QStringList{"6 misses in the Top key column:", "'a' at row 1", "'b' at row 2", "'c' at row 3",
                       "'d' at row 4", "'e' at row 5", "+ 1 other miss", ""};
    QTest::newRow("nothing in both, seven rows")
        << letters(7) << QStringList() << false << 7
        << QStringList{"7 misses in the Top key column:", "'a' at row 1", "'b' at row 2", "'c' at row 3",
                       "'d' at row 4", "'e' at row 5", "+ 2 other misses", ""};
}

void TestKeyColumns::keyMisses()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, keysInBoth);
    QFETCH(bool, caseSensitive);
    QFETCH(int, misses);
    QFETCH(QStringList, expected);
    const Dataset ds = keyTable(cells);
    int counted = -1;
    const QSet<QString> both(keysInBoth.cbegin(), keysInBoth.cend());
    QCOMPARE(keyMissesMessage(where, &ds, ColumnIndex(0), both, caseSensitive, &counted), expected);
    QCOMPARE(counted, misses);
}

void TestKeyColumns::missingColumnReportsNothing()
{
    const Dataset ds = keyTable({" a", " a"});
    for (ColumnIndex column : {ColumnIndex(-1), ColumnIndex(1)}) {
        int misses = -1;
        QVERIFY(duplicateKeysMessage(where, &ds, column, true).isEmpty());
        QVERIFY(whitespaceKeysMessage(where, &ds, column).isEmpty());
        QVERIFY(keyMissesMessage(where, &ds, column, {}, true, &misses).isEmpty());
        QCOMPARE(misses, 0);
        QVERIFY(distinctColumnValues(&ds, column, 10, 10).isEmpty());
    }
}

void TestKeyColumns::distinctValues_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxValues");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all rows") << QStringList{"b", "a", "b", ""} << 10 << 10 << QStringList{"", "a", "b"};
    QTest::newRow("first rows only") << QStringList{"b", "a", "c"} << 2 << 10 << QStringList{"a", "b"};
    QTest::newRow("lowest values kept") << QStringList{"d", "B", "c", "a"} << 10 << 2 << QStringList{"B", "a"};
    QTest::newRow("exactly the limit") << QStringList{"d", "c"} << 10 << 2 << QStringList{"c", "d"};
}

void TestKeyColumns::distinctValues()
{
    QFETCH(QStringList, cells);
    QFETCH(int, maxRows);
    QFETCH(int, maxValues);
    QFETCH(QStringList, expected);
    const Dataset ds = keyTable(cells);
    QStringList values = distinctColumnValues(&ds, ColumnIndex(0), maxRows, maxValues).values();
    values.sort();
    QCOMPARE(values, expected);
}

void TestKeyColumns::sharedValues()
{
    const QSet<QString> a{"", "x", "y", "z"};
    const QSet<QString> b{"", "y", "z", "w"};
    QCOMPARE(sharedValueCount(a, b, false), 2);
    QCOMPARE(sharedValueCount(a, b, true), 3);
    QCOMPARE(toLowerSet({"A", "a", "B"}), (QSet<QString>{"a", "b"}));
}

QTEST_APPLESS_MAIN(TestKeyColumns)
#include "tst_keycolumns.moc"
