#pragma once

#include "core/celltext.h"

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class Dataset;
class ReadReport;

// The cells of one parsed row, gathered before the row enters a table: their
// characters side by side in one buffer, which keeps its room from row to row.
// No string is made per cell.
class ParsedRow
{
public:
    int size() const { return int(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    void clear()
    {
        m_chars.clear();
        m_ends.clear();
    }
    void reserve(int cells) { m_ends.reserve(size_t(qMax(cells, 0))); }

    void append(const QChar *data, int size)
    {
        m_chars.insert(m_chars.end(), data, data + size);
        m_ends.push_back(int(m_chars.size()));
    }
    // The cell's text, valid until the row changes.
    CellText text(int cell) const
    {
        const int begin = cell > 0 ? m_ends[size_t(cell) - 1] : 0;
        return CellText(QStringView(m_chars.data() + begin, m_ends[size_t(cell)] - begin));
    }
    // Every cell is empty (also for a row without cells).
    bool hasOnlyEmptyCells() const { return m_chars.empty(); }
    // Null strings for empty cells.
    QStringList toStringList() const;

private:
    std::vector<QChar> m_chars;
    std::vector<int> m_ends; // where each cell's characters end
};

// Where parsed rows enter a table: cells are trimmed and their whitespace made
// spaces as the options ask, all-empty rows are dropped and counted, a longer row
// widens the table and a shorter one is padded. It also keeps how many rows had
// each number of values, for the report of ragged rows. The table stores the
// texts in its blocks straight from the row's characters, pooling them as it is
// set to.
//
// A large file read in blocks on several threads fills one intake per block, with
// a table of its own; addRowsOf() then joins each block's rows and counts to the
// file's in order.
class RowIntake
{
public:
    using Row = ParsedRow;

    RowIntake(Dataset &dataset, bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows);
    ~RowIntake();
    RowIntake(const RowIntake &) = delete;
    RowIntake &operator=(const RowIntake &) = delete;

    // Appends to the row a cell of the characters given, cleaned as the options
    // ask (empty when nothing is left).
    void appendCell(Row &row, const QChar *data, int size);
    // Takes the row's cells into the table; the row is left empty. Rows of length
    // 0 still count in the row lengths, as rows of 0 values.
    void addRow(Row &row);
    // As addRow, without noting the row's length.
    void addRowUncounted(Row &row);
    // Appends the rows other took (into a table of its own, which is left empty)
    // and its counts, as if they had been added here one by one after the rows
    // before.
    void addRowsOf(RowIntake &other);

    // Columns whose texts are stored as they come, without being looked up: the
    // table's, and those it gets later. By column index.
    void setUnpooledColumns(std::vector<bool> columns);

    int emptyRowCount() const { return m_emptyRows; }
    // Rows whose length was noted.
    qint64 countedRowCount() const { return m_rowsCounted; }
    int columnCount() const;

    // "%1 empty row(s) ignored" when rows were dropped.
    void reportEmptyRows(ReadReport &report, bool localeCount) const;
    // The warning lines about rows of differing lengths, when there were any;
    // ignoredRows turns row positions into the source's row numbers.
    void reportRaggedRows(ReadReport &report, int ignoredRows) const;

private:
    Dataset &m_dataset;
    const bool m_trim;
    const bool m_simplify;
    const bool m_ignoreEmptyRows;
    int m_emptyRows = 0;
    qint64 m_rowsCounted = 0;
    // Number of values -> how many rows had it, and the position (0-based, among
    // the counted rows) of the first of them.
    QMap<qint64, qint64> m_rowsPerLength;
    QMap<qint64, qint64> m_firstRowOfLength;
    qint64 m_lastLength = -1;
    QMap<qint64, qint64>::iterator m_lastCount;
    std::vector<CellText> m_texts; // the row being added, as the table takes it
    std::vector<bool> m_unpooled;
    // Columns made so far; those after get the unpooled setting as they come.
    int m_columnsSet = 0;
    QString m_simplified; // a cell whose whitespace is being made spaces
};
