#pragma once

#include "core/cellcolumn.h"
#include "core/celltext.h"
#include "core/columnref.h"
#include "core/positions.h"
#include "core/rowmap.h"
#include "core/rowview.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class CharClassCounts;
class QDate;
class QMimeData;
class QTextStream;
class WorkProgress;
struct ColumnStatistics;

// The in-memory table every item holds: a header of column names, rows of text
// cells, one ColumnRef per column and two side tables (drill-down links and
// verification results). A plain value type whose parts are shared, so copies are
// cheap until one side writes, and then copy only what that side changes.
//
// The cells are kept by column, in blocks of rows (CellColumn, CellBlock): the
// texts of a block in one allocation, a text repeated within a block stored once.
// A table that picks, reorders or joins the rows of others refers to their cells
// through row maps (RowMap) instead of copying them. Rows are read as views
// (RowView) and cells as CellText; a QString is made only when asked for.
//
// Invariants kept by the shape operations: one reference per column, every row
// holds columnCount() cells. A first row appended unfitted may be longer: the
// table then holds that many cells in every row.
class Dataset
{
public:
    // 0 stores a text repeated within a block of a column once (minimum memory), 1
    // stores every text as it comes (maximum speed). Process-wide, set from the
    // preferences on the GUI thread.
    static int optimizeFor;

    Dataset() = default;
    // The table parsed from the whole stream of delimited text: a double quote opens a
    // quoted field in which two double quotes stand for one; LF, CR LF and CR end a
    // row; rows are padded to the widest. skipRows lines are left out first. The
    // table has no header; setHasHeader(true) makes the first row one.
    Dataset(QTextStream &stream, QChar delimiter, int skipRows, bool trim, bool whitespaceToSpaces,
            bool skipEmptyRows);
    Dataset(const Dataset &) = default;
    Dataset &operator=(const Dataset &) = default;
    Dataset(Dataset &&other) noexcept;
    Dataset &operator=(Dataset &&other) noexcept;
    ~Dataset() = default;

    // Cells, row count, column count and column names; not the header flag,
    // references or side tables.
    bool operator==(const Dataset &other) const;
    bool operator!=(const Dataset &other) const { return !(*this == other); }

    // Shape
    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rowCount; }
    bool hasHeader() const { return m_hasHeader; }
    bool hasColumns() const { return m_columnCount > 0; }
    bool hasNoColumns() const { return m_columnCount == 0; }
    bool isEmpty() const { return m_rowCount == 0; }
    bool hasRows() const { return m_rowCount > 0; }
    ColumnIndex lastColumnIndex() const { return ColumnIndex(m_columnCount - 1); }
    RowIndex lastRowIndex() const { return RowIndex(m_rowCount - 1); }

    // Cells and rows; indexes are the caller's responsibility unless noted.
    // The cell's text as a string of its own; cellText() reads it in place.
    QString cell(RowIndex row, ColumnIndex column) const { return cellText(row, column).toString(); }
    CellText cellText(RowIndex row, ColumnIndex column) const
    {
        const Column &c = m_columns.at(column.value());
        int r = row.value();
        if (c.map) {
            r = c.map->rows[size_t(r)];
            if (r < 0)
                return CellText();
        }
        return c.cells->text(r);
    }
    RowView rowView(RowIndex row) const { return RowView(this, row.value()); }
    // The texts of rows [first, first + count) of a column, at texts, texts + stride,
    // and so on: a loop over many rows reads each column's blocks in one pass
    // instead of finding every cell's block anew. The column may be one beyond
    // columnCount() that a longer first row holds (see rowView()).
    void columnTexts(ColumnIndex column, int first, int count, CellText *texts, int stride) const;
    void setCell(RowIndex row, ColumnIndex column, const QString &value);
    void setCell(RowIndex row, ColumnIndex column, CellText value);
    // Cells beyond the row's are dropped, missing ones made empty.
    void setRow(RowIndex row, const QStringList &cells);
    void appendRow(const QStringList &cells, bool fitToColumns);
    // Appends a row of the texts, fitted to the columns.
    void appendRowTexts(const CellText *cells, int count);
    // Appends the rows of a table built apart (on a worker thread, say), taking
    // over its blocks of cells; its cells beyond this table's columns are dropped,
    // missing ones are empty.
    void appendTable(Dataset &&rows);
    // Appends a row of another table as it stands, fitted to this table's columns;
    // its cells are shared where the storage allows.
    void appendRowOf(const Dataset &source, RowIndex row);
    // The same for the listed rows of source, or every row of it, in order.
    void appendRowsOf(const Dataset &source, const std::vector<int> &rows);
    void appendRowsOf(const Dataset &source);
    // Appends columns taken from source: the listed columns of source, in that order
    // (all of them when none are listed), whose row i holds source row rows[i], or
    // empty cells where that is -1. A table without columns takes one row per
    // entry; otherwise rows gives one entry per row. The new columns have null
    // references and, when the table has a header, empty names. Cells are shared
    // with source where the storage allows, so that picking rows, reordering them
    // or joining tables copies no cells.
    void appendColumnsOf(const Dataset &source, std::vector<int> rows, const QList<int> &columns);
    void appendColumnsOf(const Dataset &source, std::vector<int> rows);
    // The listed columns of source as they stand, row for row; source may be this
    // table. A table without columns takes source's rows.
    void appendColumnsOf(const Dataset &source, const QList<int> &columns);
    // The table keeps the listed rows, in that order; a row may be listed more than
    // once. The side tables are left as they are.
    void selectRows(std::vector<int> rows);
    void prependRow(const QStringList &cells, bool fitToColumns);
    void removeRow(RowIndex row);
    int removeEmptyRows();
    bool isRowEmpty(RowIndex row) const;
    void setRowCount(int n);
    // Kept for callers that know how many rows come; blocks grow as rows come.
    void reserveRows(int) {}
    void resize(int rowCount, int columnCount);
    QList<RowIndex> allRowIndexes() const;

    // Columns
    void addColumn();
    void prependColumn();
    void removeColumn(ColumnIndex column);
    int removeEmptyColumns();
    void setColumnCount(int n);
    QStringList columnValues(ColumnIndex column) const;
    void setColumnValues(ColumnIndex column, const QStringList &values);
    QList<ColumnIndex> emptyColumnIndexes() const;

    // Header and column names
    const QStringList &header() const { return m_header; }
    void setHeader(const QStringList &names);
    void setHasHeader(bool on);
    void setColumnName(ColumnIndex column, const QString &name);
    QString columnName(ColumnIndex column) const;
    QStringList columnNames() const;

    // Column references
    ColumnRef columnRef(ColumnIndex column) const;
    QList<ColumnRef> columnRefs() const { return m_columnRefs; }
    void setColumnRef(ColumnIndex column, const ColumnRef &ref);
    void setColumnRefs(const QList<ColumnRef> &refs);
    void assignColumnRefs(int nodeId);
    void clearDuplicateColumnRefs();
    ColumnIndex columnIndex(const ColumnRef &ref) const;
    void clearColumnIndexCache() { m_columnIndexCache.clear(); }

    // String pools and clearing. Texts are pooled by the blocks that store them:
    // interning a string gives only empty ones the shared empty string. Clearing
    // the pools ends the building of the last block of each column: its
    // dictionary of texts goes and its spare room is given back.
    void internCell(ColumnIndex column, QString &value);
    void internRow(QStringList &cells);
    void clearStringPools();
    // For each column, what looking up the texts of its last block found
    // (CellColumn::PoolingVerdict).
    std::vector<int> poolingVerdicts() const;
    // Stores the column's texts as they come from now on: for a column known to
    // hold texts that hardly repeat, which then are not looked up.
    void stopPooling(ColumnIndex column);
    void clear();

    // Row sorting. Keys are 1-based column numbers, negative for descending order,
    // the most significant first. With fillRank the rank of every row is written to
    // the last column, which the caller has added; rankByColumnNumber (1-based, 0 for
    // none) ranks each value of that column separately. rankType: 0 minimum,
    // 1 average, 2 maximum, 3 dense, 4 cumulative. The sort is stable. progress,
    // when given, hears how far the sort got and may end it: then false is returned
    // and the rows are left as they were.
    bool sortRows(const QList<int> &keys, const QStringList &dateFormats, bool fillRank, int rankType,
                  int rankByColumnNumber, bool localeAware, bool caseSensitive, bool intelligent,
                  WorkProgress *progress = nullptr);
    bool rowEquals(RowIndex row, const Dataset *other, RowIndex otherRow) const;
    bool columnEquals(ColumnIndex column, const Dataset *other, ColumnIndex otherColumn) const;

    // Drill-down links: the input rows behind a result cell (column -1: the whole row).
    void addDrilldownRow(RowIndex row, ColumnIndex column, RowIndex sourceRow);
    void addDrilldownRows(RowIndex row, ColumnIndex column, const QList<RowIndex> &sourceRows);
    QList<RowIndex> drilldownRows(RowIndex row, ColumnIndex column) const;
    void clearDrilldown() { m_drilldown.clear(); }

    // Verification results. Severity 0 information, 1 warning, 2 error; 3 means no
    // failure. Row -1 addresses a whole column, column -1 a whole row.
    void markVerifySeverity(int row, int column, int severity);
    void addCellRuleFailure(RowIndex row, ColumnIndex column, int ruleId, int severity);
    void addColumnRuleFailure(ColumnIndex column, int ruleId, int severity);
    void addDatasetColumnFailure(ColumnIndex column, int ruleId, int severity);
    void addDatasetRowFailure(RowIndex row, int ruleId, int severity);
    int verifySeverity(RowIndex row, ColumnIndex column) const;
    bool hasVerifyFailures() const { return !m_verifySeverities.isEmpty(); }
    QString verifyFailureText(RowIndex row, ColumnIndex column, int maxLength) const;
    void clearVerifyFailures();

    // Text forms. format: 0 comma-separated, 1 tab-separated, 2 plain text.
    QString toText(int format) const;
    QString toHtml() const;
    // toText(format) as plain text, with toHtml() and toText(0) as "text/csv" beside
    // it; the caller (or the clipboard) takes ownership.
    QMimeData *toMimeData(int format) const;
    // Adds one row read from delimited text (the row is emptied), widening the
    // table when the row is longer.
    void addParsedRow(QStringList &row, bool trim, bool whitespaceToSpaces, bool skipEmptyRows);
    // Column names (trimmed) and 1-based numbers to indexes; a name wins over a number.
    QHash<QString, ColumnIndex> columnIndexesByName() const;
    QString substituteColumnVariables(const QHash<QString, int> &columnsByName, RowIndex row,
                                      const QString &text) const;
    QString substituteColumnVariables(const QHash<QString, ColumnIndex> &columnsByName, RowIndex row,
                                      const QString &text) const;

    // Queries
    bool containsText(const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContainsText(RowIndex row, const QString &text, Qt::CaseSensitivity cs) const;
    bool columnContainsText(ColumnIndex column, const QString &text, Qt::CaseSensitivity cs) const;
    bool columnNamesContain(const QString &text, Qt::CaseSensitivity cs) const;
    bool nextCellPosition(RowIndex &row, ColumnIndex &column) const;
    bool previousCellPosition(RowIndex &row, ColumnIndex &column) const;
    QStringList rowValues(RowIndex row, const QList<ColumnIndex> &columns) const;
    // 0 text, 1 number, 2 boolean, 3 date, 4 time.
    int columnType(ColumnIndex column, const QStringList &dateFormats, QString *bestFormat,
                   bool ignoreCurrency) const;
    QList<ColumnIndex> numberColumns(int maxCount, bool ignoreCurrency) const;
    static void addStatisticExampleRow(ColumnStatistics &statistics, int kind, RowIndex row, int maxRows,
                                       bool restart);

    // Column types from a sample of the first rows, key candidates and character classes.
    bool isBoolColumn(ColumnIndex column) const;
    bool isNumberColumn(ColumnIndex column, bool ignoreCurrency) const;
    // False when a cell anywhere in the column reads as a number that would not
    // keep its value stored as one (numberKeepsValue: "00501", a 19-digit id); the
    // writers then keep the column as text. Reads every row, in place.
    bool keepsNumberValues(ColumnIndex column) const;
    bool isDateColumn(ColumnIndex column, const QStringList &dateFormats, QString *bestFormat = nullptr) const;
    // The format in which a new date joins the column, whose dates isDateColumn
    // found in format: zero-padded where its cells are (dateFormatOfCells).
    QString dateWritingFormat(ColumnIndex column, const QString &format) const;
    bool isTimeColumn(ColumnIndex column) const;
    bool isKeyCandidateColumn(ColumnIndex column, const QStringList &dateFormats) const;
    QSet<QPair<int, int>> keyColumnPairCandidates(const Dataset &other, int maxPairs,
                                                  const QStringList &dateFormats) const;
    CharClassCounts charClassOccurrences(const QList<RowIndex> &rows) const;
    QStringList columnExamples(int maxRows, int maxLength) const;

    ColumnStatistics columnStatistics(ColumnIndex column, const QList<RowIndex> &rows, int topCount,
                                      bool mostFrequentFirst, bool computeModeText, bool detectDates,
                                      bool computeNumericStatistics, const QStringList &dateFormats,
                                      int maxExampleRows) const;

private:
    friend class RowView;

    // A column's cells, and the rows of them the table shows when they are not
    // the cells' own (a table that picked rows of another).
    struct Column
    {
        QExplicitlySharedDataPointer<CellColumn> cells;
        QExplicitlySharedDataPointer<RowMap> map;
    };

    static Column emptyColumn(int rows);
    // The cells a row holds: the column count, or more after a longer first row.
    int rowWidth() const;
    // Columns up to width, so that every row holds a cell of each.
    void ensureColumns(int width);
    // The column's cells as its own, in the table's order.
    static void materialize(Column &column);
    CellColumn &writableCells(int column);
    void prepareAppend(int width);
    template <typename TextAt>
    void appendCells(int count, TextAt textAt);
    static QExplicitlySharedDataPointer<RowMap> composedMap(const QExplicitlySharedDataPointer<RowMap> &map,
                                                            const std::vector<int> &rows);
    // The rows are taken over by the map of the columns source keeps unmapped.
    static QVector<Column> pickedColumns(const Dataset &source, std::vector<int> rows,
                                         const QList<int> &columns);
    void addColumnDescriptions(int count);
    template <typename Change>
    void changeMaps(Change change);

    int m_columnCount = 0;
    int m_rowCount = 0;
    QVector<Column> m_columns;
    bool m_hasHeader = false;
    QStringList m_header;
    QList<ColumnRef> m_columnRefs;
    // Rebuilt lazily by columnIndex(), hence mutable.
    mutable QHash<ColumnRef, int> m_columnIndexCache;
    mutable bool m_columnIndexCacheDirty = false;
    QMultiHash<QPair<int, int>, int> m_drilldown;
    QHash<QPair<int, int>, int> m_verifySeverities;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByRow;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByColumn;
    QHash<int, QHash<int, int>> m_columnRuleFailsByRow;
    QHash<int, QHash<int, int>> m_columnRuleFailsByColumn;
    QMultiHash<QPair<int, int>, int> m_cellRuleFails;
};

inline int RowView::size() const
{
    return m_table->rowWidth();
}

inline CellText RowView::text(int column) const
{
    return m_table->cellText(RowIndex(m_row), ColumnIndex(column));
}

// True when every string is empty (also for a list without elements).
bool isEmptyRow(const QStringList &cells);

// Classifies two texts for comparison: both dates in their formats (only when both
// formats are given), else both numbers (currency symbols ignored).
void parseComparablePair(const QString &a, const QString &b, const QString &formatA, const QString &formatB,
                         bool *bothDates, QDate *dateA, QDate *dateB, bool *bothNumbers, double *numberA,
                         double *numberB);
