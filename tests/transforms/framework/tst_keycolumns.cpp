/*
 * Checks the functions that report problems in key columns and the guess of which two columns hold
 * matching keys. In the message tests the cells of a data row become a one-column table, the
 * function under test runs on it, and the whole list of lines is compared, so wording and order
 * count as well. The guessing tests build two nodes, bind a parameter to each, add both parameters
 * to a bare transform and then read the chosen columns back from the parameters, where 0 stands
 * for no column.
 */
#include "transforms/framework/keycolumns.h"

#include "core/dataset.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "testnode.h"

#include <QtTest>

#include <memory>

namespace {

// A one-column table without header holding cells.
Dataset keyTable(const QStringList &cells)
{
    // The table gets its one column first and each cell then becomes a row of its own, so the cell
    // at list index i is what the messages call row i + 1.
    Dataset ds;
    ds.setColumnCount(1);
    for (const QString &cell : cells)
        ds.appendRow({cell}, false);
    return ds;
}

// Gives n one-letter cells from 'a' on, each followed by suffix: letters(3, " ") is "a ", "b ", "c
// ". The letters come from adding to the code of 'a', so n has to stay within 26 to remain in the
// alphabet.
QStringList letters(int n, const QString &suffix = QString())
{
    QStringList cells;
    for (int i = 0; i < n; ++i)
        cells.append(QString(QChar('a' + i)) + suffix);
    return cells;
}

// Every message function gets this text and places it after "in the" in its heading, so a change
// here has to be repeated in all expected headings.
const QString where = QStringLiteral("Top key column");

// Only the guess of the base is under test.
class KeyedTransform : public TransformOf<KeyedTransform>
{
public:
    KeyedTransform() : TransformOf(TransformType::Intersect) {}
    // Both overrides return something empty, as no test runs the transform. The using line below
    // them lifts guessOrPreselectKeyColumns() into the public part, so that a test can call it
    // directly.
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return {}; }
    using Transform::guessOrPreselectKeyColumns;
};

// "prefix" followed by the numbers first to last, zero-padded to three digits.
QStringList numbered(const QString &prefix, int first, int last)
{
    // Three digits are a minimum width: 7 becomes 007, while 10000 keeps its five digits. Up to
    // 999 string order therefore equals number order, and the lowest 200 of v000 to v299 are v000
    // to v199.
    QStringList cells;
    for (int i = first; i <= last; ++i)
        cells.append(prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return cells;
}

// A node whose columns hold the given values, one list per column (equal lengths),
// named by header when it is not empty.
std::unique_ptr<TestNode> columnsNode(const QStringList &header, const QList<QStringList> &columns)
{
    auto node = std::make_unique<TestNode>(header.isEmpty() ? QStringList() : header, columns.size());
    if (!header.isEmpty())
        node->data().setHeader(header);
    // The first column sets the number of rows, so a shorter one after it would make at() run out
    // of range. value(0) yields an empty list when there are no columns, which leaves the table
    // without rows.
    for (int r = 0; r < columns.value(0).size(); ++r) {
        QStringList cells;
        for (const QStringList &column : columns)
            cells.append(column.at(r));
        node->data().appendRow(cells, false);
    }
    return node;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test itself but supplies
// the rows for the slot it is named after, and each QFETCH there must use a name and type that an
// addColumn() call declared.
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
    void guessKeyColumns_data();
    void guessKeyColumns();
    void guessNeedsTwoBoundSingleColumns();
    void failedGuessPreselectsOnlyColumns_data();
    void failedGuessPreselectsOnlyColumns();
};

void TestKeyColumns::duplicateKeys_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");

    // Without case the three spellings are one key that occurs 3 times. The next row keeps case,
    // so "ABC" stands alone and is left out, and the count drops to 2. A message ends with an
    // empty string; no duplicates give an empty list without even a heading.
    QTest::newRow("case insensitive") << QStringList{"abc", "ABC", "abc"} << false
                                      << QStringList{"1 duplicated key in the Top key column:",
                                                     "'abc' occurs 3 times (case insensitive)", ""};
    QTest::newRow("case sensitive") << QStringList{"abc", "ABC", "abc"} << true
                                    << QStringList{"1 duplicated key in the Top key column:", "'abc' occurs 2 times", ""};
    QTest::newRow("no duplicates") << QStringList{"a", "b", "A"} << true << QStringList();
    QTest::newRow("empty table") << QStringList() << false << QStringList();
    // With case kept, the empty text, "B" and "b" are three keys that occur twice each. They are
    // listed by code unit, not by table order: the empty text first, then 'B' (0x42) before 'b'
    // (0x62).
    QTest::newRow("empty cells are keys, keys in QString order")
        << QStringList{"b", "", "B", "b", "", "B"} << true
        << QStringList{"3 duplicated keys in the Top key column:", "'' occurs 2 times", "'B' occurs 2 times",
                       "'b' occurs 2 times", ""};
    // Five keys are listed and the rest only counted. Six keys leave 6 - 5 = 1, written "other
    // duplicate"; the seven of the next row leave 2, written "other duplicates". The two rows thus
    // cover both word forms.
    QTest::newRow("six keys") << letters(6) + letters(6) << true
                              << QStringList{"6 duplicated keys in the Top key column:",
                                             "'a' occurs 2 times", "'b' occurs 2 times", "'c' occurs 2 times",
                                             "'d' occurs 2 times", "'e' occurs 2 times", "+ 1 other duplicate", ""};
    QTest::newRow("seven keys") << letters(7) + letters(7) << true
                                << QStringList{"7 duplicated keys in the Top key column:",
                                               "'a' occurs 2 times", "'b' occurs 2 times", "'c' occurs 2 times",
                                               "'d' occurs 2 times", "'e' occurs 2 times", "+ 2 other duplicates", ""};
    // The "%2" inside the key is what QString::arg() takes for a placeholder. In a message filled
    // by one arg() call after another, a key put in first would have its own text replaced by the
    // count.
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

    // This line follows the listed values, and also the "+ n others" line, just before the closing
    // empty string.
    const QString footer = QStringLiteral("(keys are whitespace and case sensitive)");
    // Row numbers count all cells from 1, not only the reported ones: the four hits among seven
    // cells are at rows 1, 3, 5 and 7. A lone space and a leading tab are reported, while the
    // empty cell and the space inside "a b" are not.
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
    // The key in both tables is given as "A", yet the cells "a" and "A" both count as found, so
    // case is ignored on either side. The one miss is shown as 'B', the way it stands in the cell,
    // and not in lower case.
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
    // Starts at a value no count can have, so the last comparison also fails when the function
    // leaves the counter untouched, for instance in the row without misses.
    int counted = -1;
    const QSet<QString> both(keysInBoth.cbegin(), keysInBoth.cend());
    QCOMPARE(keyMissesMessage(where, &ds, ColumnIndex(0), both, caseSensitive, &counted), expected);
    QCOMPARE(counted, misses);
}

void TestKeyColumns::missingColumnReportsNothing()
{
    // The two cells are equal, start with a space and are missing from the empty key set, so
    // column 0 would give a result in each of the calls below. The indexes -1 and 1 lie just
    // outside the single column on both sides. The miss counter must still be written, as 0.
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
    // The limit on values keeps the lowest in QString order, not the first ones read. Capitals
    // sort before small letters, so of d, B, c, a the two kept are B and a. In the row above, the
    // limit on rows ends the reading after b and a, before c is seen.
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
    // Sorting makes the comparison independent of the order in which values() hands the values
    // out. The expected lists therefore have to be written in QString order.
    values.sort();
    QCOMPARE(values, expected);
}

void TestKeyColumns::sharedValues()
{
    const QSet<QString> a{"", "x", "y", "z"};
    const QSet<QString> b{"", "y", "z", "w"};
    // The sets share "", "y" and "z". The last argument decides whether the empty text counts,
    // which gives 2 without it and 3 with it.
    QCOMPARE(sharedValueCount(a, b, false), 2);
    QCOMPARE(sharedValueCount(a, b, true), 3);
    QCOMPARE(toLowerSet({"A", "a", "B"}), (QSet<QString>{"a", "b"}));
}

void TestKeyColumns::guessKeyColumns_data()
{
    QTest::addColumn<QStringList>("topHeader"); // empty: no header
    QTest::addColumn<QList<QStringList>>("topColumns");
    QTest::addColumn<QStringList>("bottomHeader");
    QTest::addColumn<QList<QStringList>>("bottomColumns");
    QTest::addColumn<bool>("scaleByRows");
    QTest::addColumn<int>("topColumn"); // 0: no guess
    QTest::addColumn<int>("bottomColumn");

    // The 20 values of ids and of others have nothing in common, while fewShared has exactly k001
    // to k004 in common with ids.
    const QStringList ids = numbered("k", 1, 20);
    const QStringList others = numbered("n", 1, 20);
    const QStringList fewShared = numbered("k", 1, 4) + numbered("x", 1, 16);
    QTest::newRow("the pair sharing most values")
        << QStringList() << QList<QStringList>{others, ids} << QStringList()
        << QList<QStringList>{ids, numbered("m", 1, 20)}
        << false << 2 << 1;
    QTest::newRow("equal names alone never decide")
        << QStringList{"ID"} << QList<QStringList>{ids} << QStringList{"id"} << QList<QStringList>{others}
        << false << 0 << 0;
    // The columns share only k001 and k002, fewer than the four that are too few in a row below.
    // The guess succeeds because the names "ID" and "id" count as equal despite their case.
    QTest::newRow("equal names add to shared values")
        << QStringList{"ID"} << QList<QStringList>{numbered("k", 1, 2) + others}
        << QStringList{"id"} << QList<QStringList>{numbered("k", 1, 2) + ids.mid(2)} << false << 1 << 1;
    QTest::newRow("no score, no guess")
        << QStringList() << QList<QStringList>{ids} << QStringList() << QList<QStringList>{others} << false << 0 << 0;
    QTest::newRow("four shared values are too few")
        << QStringList{"abc"} << QList<QStringList>{ids} << QStringList{"xyz"} << QList<QStringList>{fewShared}
        << false << 0 << 0;
    QTest::newRow("a name inside the other adds to them")
        << QStringList{"cust"} << QList<QStringList>{ids} << QStringList{"cust_no"} << QList<QStringList>{fewShared}
        << false << 1 << 1;
    QTest::newRow("names of two letters are not looked for")
        << QStringList{"no"} << QList<QStringList>{ids} << QStringList{"cust_no"} << QList<QStringList>{fewShared}
        << false << 0 << 0;
    QStringList dates = numbered("2020-1-", 1, 20);
    dates.replaceInStrings("-0", "-"); // "2020-1-01"
    // Twenty shared values are enough in the first row, so only the date check can prevent a guess
    // here. It depends on the format yyyy-M-d that guessKeyColumns() puts into the settings.
    QTest::newRow("date columns are no candidates")
        << QStringList() << QList<QStringList>{dates} << QStringList() << QList<QStringList>{dates} << false << 0 << 0;

    // 300 rows: at most 200 distinct values per column are compared, and with
    // scaleByRows the score must exceed 150 * 200 / 300 = 100.
    const QStringList all300 = numbered("v", 0, 299);
    // The lowest 200 of these 300 values are v000 to v099 and w000 to w099, so 100 are shared with
    // all300. That equals the scaled threshold without exceeding it, but is enough for the fixed
    // one.
    const QStringList half = numbered("v", 0, 99) + numbered("w", 0, 199);
    QTest::newRow("300 rows sharing 200 values, scaled")
        << QStringList() << QList<QStringList>{all300} << QStringList() << QList<QStringList>{all300} << true << 1 << 1;
    QTest::newRow("300 rows sharing 100 values, scaled")
        << QStringList() << QList<QStringList>{all300} << QStringList() << QList<QStringList>{half} << true << 0 << 0;
    QTest::newRow("300 rows sharing 100 values, fixed threshold")
        << QStringList() << QList<QStringList>{all300} << QStringList() << QList<QStringList>{half} << false << 1 << 1;
    // The columns share k001 to k010. A score of 10 does not exceed a threshold of 10, so there is
    // no guess.
    QTest::newRow("20 rows, scaled threshold is at least 10")
        << QStringList() << QList<QStringList>{ids} << QStringList() << QList<QStringList>{numbered("k", 1, 10) + others.mid(10)}
        << true << 0 << 0;
    // The top table has 10001 rows, one above the limit. The shared values r000 to r099 would
    // otherwise do, as 100 of them pass the fixed threshold above.
    QTest::newRow("more than 10000 rows")
        << QStringList() << QList<QStringList>{numbered("r", 0, 10000)} << QStringList()
        << QList<QStringList>{numbered("r", 0, 99)} << false << 0 << 0;
    QTest::newRow("empty input")
        << QStringList() << QList<QStringList>{QStringList()} << QStringList() << QList<QStringList>{ids} << false << 0 << 0;
}

void TestKeyColumns::guessKeyColumns()
{
    QFETCH(QStringList, topHeader);
    QFETCH(QList<QStringList>, topColumns);
    QFETCH(QStringList, bottomHeader);
    QFETCH(QList<QStringList>, bottomColumns);
    QFETCH(bool, scaleByRows);
    QFETCH(int, topColumn);
    QFETCH(int, bottomColumn);

    TestSettings preferences;
    preferences.store()->setDateFormats(QStringLiteral("yyyy-M-d"));
    // The nodes are declared before the transform, so they are destroyed after it. The parameters
    // are given plain pointers to them.
    const auto top = columnsNode(topHeader, topColumns);
    const auto bottom = columnsNode(bottomHeader, bottomColumns);
    KeyedTransform t;
    Parameter *topKey = new Parameter(ParameterKind::SingleColumn, "Column_1", "Top", top.get());
    Parameter *bottomKey = new Parameter(ParameterKind::SingleColumn, "Column_2", "Bottom", bottom.get());
    t.addParameter(topKey);
    t.addParameter(bottomKey);
    // A guess that fails keeps what was chosen before.
    topKey->setValue(topKey->columnNumberToVariant(ColumnNumber(1)));

    QCOMPARE(t.guessKeyColumns(topKey, bottomKey, scaleByRows), topColumn != 0);
    // After a failed guess the top parameter must still show the preset 1 and the bottom one,
    // never set, 0. The data row that expects top column 2 proves that a successful guess replaces
    // the preset.
    QCOMPARE(topKey->column().value(), topColumn != 0 ? topColumn : 1);
    QCOMPARE(bottomKey->column().value(), bottomColumn);
}

void TestKeyColumns::guessNeedsTwoBoundSingleColumns()
{
    const QStringList ids = numbered("k", 1, 20);
    const auto top = columnsNode({}, {ids});
    const auto bottom = columnsNode({}, {ids});
    KeyedTransform t;
    Parameter *topKey = new Parameter(ParameterKind::SingleColumn, "Column_1", "Top", top.get());
    Parameter *unbound = new Parameter(ParameterKind::SingleColumn, "Column_2", "Bottom", nullptr);
    Parameter *several = new Parameter(ParameterKind::MultipleColumns, "Columns", "Columns", bottom.get());
    for (Parameter *p : {topKey, unbound, several})
        t.addParameter(p);
    // A null parameter on either side, one without a source node and one of a kind that takes
    // several columns are each refused, and topKey stays unset throughout.
    QVERIFY(!t.guessKeyColumns(topKey, nullptr, false));
    QVERIFY(!t.guessKeyColumns(nullptr, topKey, false));
    QVERIFY(!t.guessKeyColumns(topKey, unbound, false));
    QVERIFY(!t.guessKeyColumns(topKey, several, false));
    QCOMPARE(topKey->column(), ColumnNumber(0));

    // The same values with a proper second parameter do give a guess, so the refusals above come
    // from the parameters and not from the data.
    Parameter *bottomKey = new Parameter(ParameterKind::SingleColumn, "Column_3", "Bottom", bottom.get());
    t.addParameter(bottomKey);
    QVERIFY(t.guessKeyColumns(topKey, bottomKey, false));
    QCOMPARE(topKey->column(), ColumnNumber(1));
}

void TestKeyColumns::failedGuessPreselectsOnlyColumns_data()
{
    QTest::addColumn<int>("bottomColumns");
    QTest::addColumn<QString>("bottomPrefix");
    QTest::addColumn<int>("topColumn");
    QTest::addColumn<int>("bottomColumn");

    // With the prefix "m" nothing is shared and the guess fails; then each side whose table has a
    // single column gets that column, independently of the other side.
    QTest::newRow("one column each, nothing shared") << 1 << "m" << 1 << 1;
    QTest::newRow("only the top has one column") << 2 << "m" << 1 << 0;
    // Both bottom columns hold the same keys and the first one is taken. Preselection would have
    // left the bottom at 0, as its table has two columns, so the 1 must come from the guess.
    QTest::newRow("the guess wins") << 2 << "k" << 1 << 1;
}

void TestKeyColumns::failedGuessPreselectsOnlyColumns()
{
    QFETCH(int, bottomColumns);
    QFETCH(QString, bottomPrefix);
    QFETCH(int, topColumn);
    QFETCH(int, bottomColumn);

    const auto top = columnsNode({}, {numbered("k", 1, 20)});
    QList<QStringList> columns;
    for (int i = 0; i < bottomColumns; ++i)
        columns.append(numbered(bottomPrefix, 1, 20));
    const auto bottom = columnsNode({}, columns);
    KeyedTransform t;
    Parameter *topKey = new Parameter(ParameterKind::SingleColumn, "Column_1", "Top", top.get());
    Parameter *bottomKey = new Parameter(ParameterKind::SingleColumn, "Column_2", "Bottom", bottom.get());
    t.addParameter(topKey);
    t.addParameter(bottomKey);
    t.guessOrPreselectKeyColumns(topKey, bottomKey, false);
    QCOMPARE(topKey->column().value(), topColumn);
    QCOMPARE(bottomKey->column().value(), bottomColumn);
}

QTEST_MAIN(TestKeyColumns)
#include "tst_keycolumns.moc"
