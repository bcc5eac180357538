#include "core/dataset.h"
#include "core/datasetrelease.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// A table from rows of cells; the first row is the header when withHeader is set.
Dataset table(const QList<QStringList> &rows, bool withHeader = false)
{
    Dataset ds;
    if (rows.isEmpty())
        return ds;
    ds.setColumnCount(rows.first().size());
    int first = 0;
    if (withHeader) {
        ds.setHeader(rows.first());
        first = 1;
    }
    for (int r = first; r < rows.size(); ++r)
        ds.appendRow(rows.at(r), false);
    return ds;
}

struct OptimizeForGuard
{
    explicit OptimizeForGuard(int value) : saved(Dataset::optimizeFor) { Dataset::optimizeFor = value; }
    ~OptimizeForGuard() { Dataset::optimizeFor = saved; }
    int saved;
};
}

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void emptyTable();
    void releaseEmptiesAndSparesSharers_data();
    void releaseEmptiesAndSparesSharers();
    void appendAndPrependRows_data();
    void appendAndPrependRows();
    void removeColumnOfOneColumnTableClears();
    void removeColumnKeepsShape();
    void removeColumnOutsideTableIsIgnored();
    void removeEmptyColumns();
    void setColumnCountNamesNewColumnsByIndex();
    void resizeAndRowCount();
    void removeEmptyRows();
    void headerSwitching();
    void wideTableOfFewRows();
    void setColumnName();
    void columnNames();
    void equality();
    void interning();
    void noInterningForSpeed();
    void moveLeavesShapeDescription();
    void columnValues();
    void pickedRowsReadAsListed_data();
    void pickedRowsReadAsListed();
};

void TestDataset::emptyTable()
{
    const Dataset ds;
    QCOMPARE(ds.columnCount(), 0);
    QVERIFY(ds.hasNoColumns());
    QVERIFY(ds.isEmpty());
    QVERIFY(!ds.hasHeader());
    QCOMPARE(ds.lastColumnIndex(), ColumnIndex(-1));
    QCOMPARE(ds.lastRowIndex(), RowIndex(-1));
    QCOMPARE(ds.columnName(ColumnIndex(-1)), QStringLiteral("0"));
    QCOMPARE(ds.columnNames(), QStringList());
}


void TestDataset::releaseEmptiesAndSparesSharers_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("small: freed in place") << 10;
    QTest::newRow("large: freed on a worker thread") << 30000;
}

void TestDataset::releaseEmptiesAndSparesSharers()
{
    QFETCH(int, rows);
    Dataset ds;
    ds.setColumnCount(2);
    ds.setHeader({"a", "b"});
    for (int r = 0; r < rows; ++r)
        ds.appendRow({QString::number(r), QStringLiteral("x%1").arg(r)}, false);
    ds.assignColumnRefs(7);
    const Dataset shared = ds;

    releaseDataset(ds);
    QCOMPARE(ds.rowCount(), 0);
    QCOMPARE(ds.columnCount(), 0);
    QVERIFY(!ds.hasHeader());
    QVERIFY(ds.columnRefs().isEmpty());
    ds.setColumnCount(1);
    ds.appendRow({"again"}, false);
    QCOMPARE(ds.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("again"));

    waitForReleasedDatasets();
    QCOMPARE(shared.rowCount(), rows);
    QCOMPARE(shared.columnNames(), (QStringList{"a", "b"}));
    QCOMPARE(shared.cell(RowIndex(rows - 1), ColumnIndex(1)), QStringLiteral("x%1").arg(rows - 1));
}
void TestDataset::appendAndPrependRows_data()
{
    QTest::addColumn<bool>("prepend");
    QTest::addColumn<bool>("hasRows");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<QStringList>("expectedRow"); // the added row, when added

    const QStringList three{"x", "y", "z"};
    QTest::newRow("append long unfitted, table has rows") << false << true << false << three << 1 << QStringList();
    QTest::newRow("append long unfitted, no rows") << false << false << false << three << 1 << three;
    QTest::newRow("append long fitted") << false << true << true << three << 2 << QStringList{"x", "y"};
    QTest::newRow("append short fitted") << false << true << true << QStringList{"x"} << 2 << QStringList{"x", ""};
    QTest::newRow("append exact") << false << true << false << QStringList{"x", "y"} << 2 << QStringList{"x", "y"};
    QTest::newRow("prepend long unfitted, no rows") << true << false << false << three << 0 << QStringList();
    QTest::newRow("prepend long unfitted, has rows") << true << true << false << three << 1 << QStringList();
    QTest::newRow("prepend short fitted") << true << true << true << QStringList{"x"} << 2 << QStringList{"x", ""};
}

void TestDataset::appendAndPrependRows()
{
    QFETCH(bool, prepend);
    QFETCH(bool, hasRows);
    QFETCH(bool, fit);
    QFETCH(QStringList, cells);
    QFETCH(int, expectedRows);
    QFETCH(QStringList, expectedRow);

    Dataset ds;
    ds.setColumnCount(2);
    if (hasRows)
        ds.appendRow({"a", "b"}, false);
    if (prepend)
        ds.prependRow(cells, fit);
    else
        ds.appendRow(cells, fit);

    QCOMPARE(ds.rowCount(), expectedRows);
    QCOMPARE(ds.columnCount(), 2);
    if (!expectedRow.isEmpty())
        QCOMPARE(ds.rowView(prepend ? RowIndex(0) : ds.lastRowIndex()).toStringList(), expectedRow);
}

void TestDataset::removeColumnOfOneColumnTableClears()
{
    Dataset ds = table({{"a"}, {"1"}, {"2"}}, true);
    ds.removeColumn(ColumnIndex(0));
    QCOMPARE(ds.columnCount(), 0);
    QCOMPARE(ds.rowCount(), 0);
    QVERIFY(!ds.hasHeader());
    QVERIFY(ds.header().isEmpty());
    QVERIFY(ds.columnRefs().isEmpty());
}

void TestDataset::removeColumnKeepsShape()
{
    Dataset ds = table({{"a", "b", "c"}, {"1", "2", "3"}}, true);
    ds.assignColumnRefs(4);
    ds.removeColumn(ColumnIndex(1));
    QCOMPARE(ds.columnCount(), 2);
    QCOMPARE(ds.header(), (QStringList{"a", "c"}));
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"1", "3"}));
    QCOMPARE(ds.columnRefs(), (QList<ColumnRef>{ColumnRef(4, 1), ColumnRef(4, 3)}));
}

void TestDataset::removeColumnOutsideTableIsIgnored()
{
    Dataset ds = table({{"1", "2"}});
    ds.removeColumn(ColumnIndex(5));
    ds.removeColumn(ColumnIndex(-1));
    QCOMPARE(ds.columnCount(), 2);
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"1", "2"}));
}

void TestDataset::removeEmptyColumns()
{
    Dataset ds = table({{"1", "", "3"}, {"4", "", ""}});
    QCOMPARE(ds.emptyColumnIndexes(), QList<ColumnIndex>{ColumnIndex(1)});
    QCOMPARE(ds.removeEmptyColumns(), 1);
    QCOMPARE(ds.rowView(RowIndex(1)).toStringList(), (QStringList{"4", ""}));

    // A header without rows: every column goes, the last removal clears the table.
    Dataset headerOnly;
    headerOnly.setColumnCount(3);
    headerOnly.setHeader({"a", "b", "c"});
    QCOMPARE(headerOnly.emptyColumnIndexes(),
             (QList<ColumnIndex>{ColumnIndex(2), ColumnIndex(1), ColumnIndex(0)}));
    QCOMPARE(headerOnly.removeEmptyColumns(), 3);
    QCOMPARE(headerOnly.columnCount(), 0);
    QVERIFY(!headerOnly.hasHeader());
}

void TestDataset::setColumnCountNamesNewColumnsByIndex()
{
    Dataset ds = table({{"a"}, {"1"}, {"2"}}, true);
    ds.setColumnCount(3);
    QCOMPARE(ds.header(), (QStringList{"a", "1", "2"}));
    QCOMPARE(ds.rowView(RowIndex(1)).toStringList(), (QStringList{"2", "", ""}));
    QCOMPARE(ds.columnRefs().size(), 3);

    ds.setColumnCount(1);
    QCOMPARE(ds.header(), QStringList{"a"});
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), QStringList{"1"});

    ds.setColumnCount(0);
    QCOMPARE(ds.columnCount(), 0);
    QCOMPARE(ds.rowCount(), 0);
}

void TestDataset::resizeAndRowCount()
{
    Dataset ds;
    ds.setRowCount(5); // no columns: nothing
    QCOMPARE(ds.rowCount(), 0);

    ds.resize(3, 2);
    QCOMPARE(ds.rowCount(), 3);
    QCOMPARE(ds.columnCount(), 2);
    QCOMPARE(ds.rowView(RowIndex(2)).toStringList(), (QStringList{"", ""}));

    ds.setCell(RowIndex(0), ColumnIndex(1), QStringLiteral("v"));
    ds.setRowCount(1);
    QCOMPARE(ds.rowCount(), 1);
    QCOMPARE(ds.cell(RowIndex(0), ColumnIndex(1)), QStringLiteral("v"));

    ds.resize(2, 3);
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"", "v", ""}));
    QCOMPARE(ds.rowView(RowIndex(1)).toStringList().size(), 3);

    ds.resize(4, 0);
    QCOMPARE(ds.rowCount(), 0);
    QCOMPARE(ds.columnCount(), 0);
}

void TestDataset::removeEmptyRows()
{
    Dataset ds = table({{"", ""}, {"a", ""}, {"", ""}, {"", "b"}});
    QCOMPARE(ds.removeEmptyRows(), 2);
    QCOMPARE(ds.rowCount(), 2);
    QVERIFY(isEmptyRow(QStringList()));
    QVERIFY(!ds.isRowEmpty(RowIndex(0)));
    ds.removeRow(RowIndex(7));
    ds.removeRow(RowIndex(-1));
    QCOMPARE(ds.rowCount(), 2);
    ds.removeRow(RowIndex(0));
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"", "b"}));
}

void TestDataset::headerSwitching()
{
    Dataset ds = table({{"a", "b"}, {"1", "2"}}, true);
    ds.setHasHeader(false);
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"a", "b"}));
    QVERIFY(ds.header().isEmpty());

    ds.setHasHeader(true);
    QCOMPARE(ds.header(), (QStringList{"a", "b"}));
    QCOMPARE(ds.rowCount(), 1);

    ds.setHeader(QStringList());
    QVERIFY(!ds.hasHeader());

    Dataset noRows;
    noRows.setColumnCount(2);
    noRows.setHasHeader(true);
    QVERIFY(noRows.hasHeader());
    QVERIFY(noRows.header().isEmpty());
    QCOMPARE(noRows.columnNames(), QStringList());
    QCOMPARE(noRows.columnName(ColumnIndex(0)), QStringLiteral("1"));
}

// Millions of columns of a row or two are read, copied and changed; a small table
// of the same shape shows each step keeps every cell.
void TestDataset::wideTableOfFewRows()
{
    const int columns = 20000;
    Dataset ds;
    QList<QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(c % 5 == 4   ? QString()
                         : c % 7 == 6 ? QStringLiteral("ć r%1c%2").arg(r).arg(c)
                                      : QStringLiteral("r%1c%2").arg(r).arg(c));
        rows.append(cells);
        QStringList parsed = cells;
        ds.addParsedRow(parsed, false, false, false);
    }
    ds.clearStringPools();
    const Dataset original = ds;

    // Header on and off, a cell of each column written, columns added: in a copy.
    ds.setHasHeader(true);
    QCOMPARE(ds.header(), rows.at(0));
    QCOMPARE(ds.rowCount(), 1);
    ds.setHasHeader(false);
    for (int c = 0; c < columns; c += 3)
        ds.setCell(RowIndex(1), ColumnIndex(c), QStringLiteral("é%1").arg(c));
    for (int i = 0; i < 3; ++i)
        ds.addColumn();
    ds.setCell(RowIndex(0), ColumnIndex(columns + 2), QStringLiteral("new"));

    QCOMPARE(ds.columnCount(), columns + 3);
    QCOMPARE(ds.rowCount(), 2);
    for (int c = 0; c < columns; ++c) {
        QCOMPARE(ds.cell(RowIndex(0), ColumnIndex(c)), rows.at(0).at(c));
        QCOMPARE(ds.cell(RowIndex(1), ColumnIndex(c)), c % 3 == 0 ? QStringLiteral("é%1").arg(c) : rows.at(1).at(c));
        QCOMPARE(original.cell(RowIndex(0), ColumnIndex(c)), rows.at(0).at(c));
        QCOMPARE(original.cell(RowIndex(1), ColumnIndex(c)), rows.at(1).at(c));
    }
    QCOMPARE(ds.cell(RowIndex(0), ColumnIndex(columns + 2)), QStringLiteral("new"));
    QVERIFY(ds.cell(RowIndex(1), ColumnIndex(columns + 2)).isEmpty());
    QCOMPARE(original.columnCount(), columns);
}

void TestDataset::setColumnName()
{
    Dataset ds;
    ds.setColumnCount(3);
    ds.setColumnName(ColumnIndex(2), QStringLiteral("name"));
    QVERIFY(ds.hasHeader());
    QCOMPARE(ds.header(), (QStringList{"1", "2", "name"}));

    ds.setColumnName(ColumnIndex(0), QStringLiteral("first"));
    ds.setColumnName(ColumnIndex(9), QStringLiteral("ignored"));
    QCOMPARE(ds.header(), (QStringList{"first", "2", "name"}));
}

void TestDataset::columnNames()
{
    Dataset ds = table({{"a", "", "c"}, {"1", "2", "3"}}, true);
    QCOMPARE(ds.columnNames(), (QStringList{"a", "2", "c"}));
    QCOMPARE(ds.columnName(ColumnIndex(1)), QStringLiteral("2"));
    QCOMPARE(ds.columnName(ColumnIndex(5)), QStringLiteral("6"));
    ds.setHasHeader(false);
    QCOMPARE(ds.columnNames(), (QStringList{"1", "2", "3"}));
}

void TestDataset::equality()
{
    const Dataset plain = table({{"x", "y"}});
    const Dataset numbered = table({{"1", "2"}, {"x", "y"}}, true);
    QCOMPARE(plain, numbered); // the names are the same, the header flag is not compared

    QVERIFY(plain != table({{"x", "Y"}}));
    QVERIFY(plain != table({{"a", "b"}, {"x", "y"}}, true));
    QVERIFY(plain != table({{"x", "y"}, {"x", "y"}}));

    // Empty cells are equal however they are stored: never written, written empty
    // or copied.
    Dataset blank;
    blank.resize(2, 2);
    QCOMPARE(blank, table({{"", ""}, {"", ""}}));
    QCOMPARE(Dataset(blank), blank);
    QVERIFY(blank != table({{"", ""}, {"", "z"}}));
}

void TestDataset::interning()
{
    OptimizeForGuard guard(0);
    Dataset ds;
    ds.setColumnCount(2);
    for (int i = 0; i < 3; ++i)
        ds.appendRow({QStringLiteral("same") + QString(), QString::number(i)}, false);
    ds.setCell(RowIndex(2), ColumnIndex(0), QString::fromLatin1("sa") + QString::fromLatin1("me"));
    // Equal texts of a column are stored once: their cells read the same bytes.
    QCOMPARE(ds.cellText(RowIndex(0), ColumnIndex(0)).data(), ds.cellText(RowIndex(1), ColumnIndex(0)).data());
    QCOMPARE(ds.cellText(RowIndex(0), ColumnIndex(0)).data(), ds.cellText(RowIndex(2), ColumnIndex(0)).data());

    // Pools are per column: the same text in another column is not merged.
    ds.setCell(RowIndex(0), ColumnIndex(1), QString::fromLatin1("same"));
    QVERIFY(ds.cellText(RowIndex(0), ColumnIndex(1)).data() != ds.cellText(RowIndex(0), ColumnIndex(0)).data());

    // Clearing the pools keeps the cells.
    ds.clearStringPools();
    QCOMPARE(ds.cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("same"));
}

void TestDataset::noInterningForSpeed()
{
    OptimizeForGuard guard(1);
    Dataset ds;
    ds.setColumnCount(1);
    const QString a = QString::fromLatin1("value") + QString::number(1);
    const QString b = QString::fromLatin1("value") + QString::number(1);
    ds.appendRow({a}, false);
    ds.appendRow({b}, false);
    // Each text is stored as it comes, without looking for an equal one.
    QVERIFY(ds.cellText(RowIndex(0), ColumnIndex(0)).data() != ds.cellText(RowIndex(1), ColumnIndex(0)).data());
    QCOMPARE(ds.cell(RowIndex(1), ColumnIndex(0)), b);
}

void TestDataset::moveLeavesShapeDescription()
{
    Dataset source = table({{"a", "b"}, {"1", "2"}}, true);
    source.assignColumnRefs(3);
    Dataset target;
    target = std::move(source);
    QCOMPARE(target.rowCount(), 1);
    QCOMPARE(target.header(), (QStringList{"a", "b"}));

    QCOMPARE(source.rowCount(), 0);
    QVERIFY(source.header().isEmpty());
    QCOMPARE(source.columnCount(), 2);
    QVERIFY(source.hasHeader());
    QCOMPARE(source.columnRefs(), target.columnRefs());

    // A copy is independent once written.
    Dataset copy = target;
    copy.setCell(RowIndex(0), ColumnIndex(0), QStringLiteral("changed"));
    QCOMPARE(target.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("1"));
}

void TestDataset::columnValues()
{
    Dataset ds = table({{"1", "2"}, {"3", "4"}});
    QCOMPARE(ds.columnValues(ColumnIndex(1)), (QStringList{"2", "4"}));
    ds.setColumnValues(ColumnIndex(0), {"x", "y"});
    QCOMPARE(ds.columnValues(ColumnIndex(0)), (QStringList{"x", "y"}));
    ds.addColumn();
    ds.prependColumn();
    QCOMPARE(ds.rowView(RowIndex(0)).toStringList(), (QStringList{"", "x", "2", ""}));
    QCOMPARE(ds.columnCount(), 4);
}

namespace {
// Rows enough for several blocks of a column, texts in both stored forms and empty.
constexpr int PickedBaseRows = 40000;

QString baseText(int row, int column)
{
    if (row % 11 == 3)
        return QString();
    if (row % 7 == 0)
        return QStringLiteral("\u20ac%1/%2").arg(row).arg(column);
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

const Dataset &pickedBase()
{
    static const Dataset base = [] {
        Dataset ds;
        ds.setColumnCount(3);
        for (int r = 0; r < PickedBaseRows; ++r)
            ds.appendRow({baseText(r, 0), baseText(r, 1), baseText(r, 2)}, false);
        return ds;
    }();
    return base;
}

// Per column of a table made from the base: the base column and, per row, the
// base row it shows (-1: empty).
struct ExpectedColumn
{
    int column;
    std::vector<int> rows;
};
using PickedCase = std::function<Dataset(std::vector<ExpectedColumn> &)>;

std::vector<int> identityRows()
{
    std::vector<int> rows(PickedBaseRows);
    for (int r = 0; r < PickedBaseRows; ++r)
        rows[size_t(r)] = r;
    return rows;
}

// Backwards, every fifth row twice and every third left out.
std::vector<int> scrambledRows(int seed)
{
    std::vector<int> rows;
    for (int r = PickedBaseRows - 1; r >= 0; --r) {
        if ((r + seed) % 3 == 0)
            continue;
        rows.push_back(r);
        if ((r + seed) % 5 == 0)
            rows.push_back((r * 7 + seed) % PickedBaseRows);
    }
    return rows;
}

std::vector<int> through(const std::vector<int> &outer, const std::vector<int> &inner)
{
    std::vector<int> rows;
    for (const int r : outer)
        rows.push_back(r < 0 ? -1 : inner[size_t(r)]);
    return rows;
}
}

Q_DECLARE_METATYPE(PickedCase)

void TestDataset::pickedRowsReadAsListed_data()
{
    QTest::addColumn<PickedCase>("make");

    QTest::newRow("as built") << PickedCase([](std::vector<ExpectedColumn> &expected) {
        expected = {{0, identityRows()}, {1, identityRows()}, {2, identityRows()}};
        return pickedBase();
    });
    QTest::newRow("rows picked, repeated and reversed") << PickedCase([](std::vector<ExpectedColumn> &expected) {
        Dataset ds = pickedBase();
        const std::vector<int> rows = scrambledRows(1);
        ds.selectRows(rows);
        expected = {{0, rows}, {1, rows}, {2, rows}};
        return ds;
    });
    QTest::newRow("joined, rows missing on one side") << PickedCase([](std::vector<ExpectedColumn> &expected) {
        std::vector<int> top = scrambledRows(2);
        std::vector<int> bottom;
        for (std::size_t i = 0; i < top.size(); ++i)
            bottom.push_back(i % 4 == 1 ? -1 : int((i * 13) % PickedBaseRows));
        Dataset ds;
        ds.appendColumnsOf(pickedBase(), top);
        ds.appendColumnsOf(pickedBase(), bottom, QList<int>{2, 0});
        expected = {{0, top}, {1, top}, {2, top}, {2, bottom}, {0, bottom}};
        return ds;
    });
    QTest::newRow("picked rows beside the cells' own, picked again")
        << PickedCase([](std::vector<ExpectedColumn> &expected) {
               Dataset picked = pickedBase();
               std::vector<int> first = identityRows();
               std::reverse(first.begin(), first.end());
               picked.selectRows(first);
               Dataset ds = pickedBase();
               ds.appendColumnsOf(picked, QList<int>{1});
               const std::vector<int> second = scrambledRows(3);
               ds.selectRows(second);
               expected = {{0, second}, {1, second}, {2, second}, {1, through(second, first)}};
               return ds;
           });
    QTest::newRow("rows of another table, then sorted") << PickedCase([](std::vector<ExpectedColumn> &expected) {
        std::vector<int> kept;
        for (int r = 0; r < PickedBaseRows; r += 2)
            kept.push_back(r);
        Dataset ds;
        ds.setColumnCount(3);
        ds.appendRowsOf(pickedBase(), kept);
        std::vector<int> order;
        for (int i = int(kept.size()) - 1; i >= 0; i -= 3)
            order.push_back(i);
        ds.selectRows(order);
        const std::vector<int> rows = through(order, kept);
        expected = {{0, rows}, {1, rows}, {2, rows}};
        return ds;
    });
}

// Tables that pick, repeat, reorder and join the rows of another read the cells
// listed, cell by cell and in runs of rows (one run crossing a block's end),
// whichever columns refer to rows and whichever keep cells of their own.
void TestDataset::pickedRowsReadAsListed()
{
    QFETCH(PickedCase, make);

    std::vector<ExpectedColumn> expected;
    const Dataset ds = make(expected);
    QCOMPARE(ds.columnCount(), int(expected.size()));
    const int rows = int(expected.front().rows.size());
    QCOMPARE(ds.rowCount(), rows);
    const auto expectedText = [&](int row, int column) {
        const int r = expected[size_t(column)].rows[size_t(row)];
        return r < 0 ? QString() : baseText(r, expected[size_t(column)].column);
    };
    for (int c = 0; c < ds.columnCount(); ++c) {
        for (int r = 0; r < rows; ++r) {
            if (ds.cellText(RowIndex(r), ColumnIndex(c)).toString() != expectedText(r, c))
                QFAIL(qPrintable(QStringLiteral("cell %1, %2").arg(r).arg(c)));
        }
        for (const auto &[first, count] : {std::pair<int, int>{0, rows}, {qMin(16000, rows - 1000), 1000}, {rows - 5, 5}}) {
            // Every other entry: the ones between stay as they were.
            const CellText untouched(QLatin1String("-"));
            std::vector<CellText> texts(size_t(2 * count), untouched);
            ds.columnTexts(ColumnIndex(c), first, count, texts.data(), 2);
            for (int i = 0; i < count; ++i) {
                if (texts[size_t(2 * i)].toString() != expectedText(first + i, c) || texts[size_t(2 * i + 1)] != untouched)
                    QFAIL(qPrintable(QStringLiteral("run from %1: row %2, column %3").arg(first).arg(first + i).arg(c)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
