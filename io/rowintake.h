#pragma once

#include "io/cellmaker.h"

#include <QMap>
#include <QStringList>

class Dataset;
class QChar;
class ReadReport;

// Where parsed rows enter a table: cells are made by a CellMaker, all-empty rows
// are dropped and counted, a longer row widens the table and a shorter one is
// padded. It also keeps how many rows had each number of values, for the report
// of ragged rows. The rows are handed over without the table's own pooling: the
// cell maker has pooled the cells, by characters before any string was made.
class RowIntake
{
public:
    RowIntake(Dataset &dataset, bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows);
    ~RowIntake();
    RowIntake(const RowIntake &) = delete;
    RowIntake &operator=(const RowIntake &) = delete;

    // Appends to the row a cell of the characters given, cleaned as the options
    // ask (a null string when nothing is left).
    void appendCell(QStringList &row, const QChar *data, int size) { m_cells.appendCell(row, data, size); }
    // Takes the row's cells; the row is left empty. Rows of length 0 still count
    // in the row lengths, as rows of 0 values.
    void addRow(QStringList &row);
    // As addRow, without noting the row's length.
    void addRowUncounted(QStringList &row);

    // Room in the table for that many rows in all.
    void reserveRows(qint64 count);

    int emptyRowCount() const { return m_emptyRows; }
    int columnCount() const;

    // "%1 empty row(s) ignored" when rows were dropped.
    void reportEmptyRows(ReadReport &report, bool localeCount) const;
    // The warning lines about rows of differing lengths, when there were any;
    // ignoredRows turns row positions into the source's row numbers.
    void reportRaggedRows(ReadReport &report, int ignoredRows) const;

private:
    Dataset &m_dataset;
    CellMaker m_cells;
    bool m_ignoreEmptyRows;
    int m_emptyRows = 0;
    qint64 m_rowsCounted = 0;
    // Number of values -> how many rows had it, and the position (0-based, among
    // the counted rows) of the first of them.
    QMap<qint64, qint64> m_rowsPerLength;
    QMap<qint64, qint64> m_firstRowOfLength;
    qint64 m_lastLength = -1;
    QMap<qint64, qint64>::iterator m_lastCount;
};
