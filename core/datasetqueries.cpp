// Read-only searches, navigation and summaries of a dataset.
#include "core/dataset.h"

#include "core/columnstatistics.h"

// Answers questions about the table: text searches, stepping from cell to cell, reading out values
// and classifying columns. In the searches an empty text counts as found, even in a table without
// rows, and the scan ends at the first match. containsText goes row by row through
// rowContainsText. The stepping methods move the caller's row and column in place, and leave both
// unchanged when they answer false.
bool Dataset::containsText(const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    for (int r = 0; r < rowCount(); ++r) {
        if (rowContainsText(RowIndex(r), text, cs))
            return true;
    }
    return false;
}

bool Dataset::rowContainsText(RowIndex row, const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    const RowView cells = rowView(row);
    // Bounded by both counts, so that a row view with fewer cells than the table has columns is
    // not read past its end.
    const int columns = qMin(m_columnCount, cells.size());
    for (int c = 0; c < columns; ++c) {
        if (cells.text(c).contains(text, cs))
            return true;
    }
    return false;
}

bool Dataset::columnContainsText(ColumnIndex column, const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    for (int r = 0; r < rowCount(); ++r) {
        if (cellText(RowIndex(r), column).contains(text, cs))
            return true;
    }
    return false;
}

bool Dataset::columnNamesContain(const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    const QStringList names = columnNames();
    for (const QString &name : names) {
        if (name.contains(text, cs))
            return true;
    }
    return false;
}

bool Dataset::nextCellPosition(RowIndex &row, ColumnIndex &column) const
{
    if (isEmpty())
        return false;
    // Moves in reading order: with 2 rows and 3 columns, (0, 2) is followed by (1, 0), and (1, 2)
    // is the end.
    if (column < lastColumnIndex()) {
        ++column;
        return true;
    }
    if (row < lastRowIndex()) {
        ++row;
        column = ColumnIndex(0);
        return true;
    }
    return false;
}

bool Dataset::previousCellPosition(RowIndex &row, ColumnIndex &column) const
{
    if (isEmpty())
        return false;
    if (column.value() > 0) {
        --column;
        return true;
    }
    if (row.value() < 1)
        return false;
    --row;
    column = lastColumnIndex();
    return true;
}

QStringList Dataset::rowValues(RowIndex row, const QList<ColumnIndex> &columns) const
{
    QStringList values;
    values.reserve(columns.size());
    for (const ColumnIndex &column : columns)
        values.append(cell(row, column));
    return values;
}

// The order of the tests decides when several would accept the column: numbers win over booleans,
// and times over dates. bestFormat is passed to the date test only, so the other results do not
// set it here.
int Dataset::columnType(ColumnIndex column, const QStringList &dateFormats, QString *bestFormat,
                        bool ignoreCurrency) const
{
    if (isNumberColumn(column, ignoreCurrency))
        return 1;
    if (isBoolColumn(column))
        return 2;
    if (isTimeColumn(column))
        return 4;
    if (isDateColumn(column, dateFormats, bestFormat))
        return 3;
    return 0;
}

QList<ColumnIndex> Dataset::numberColumns(int maxCount, bool ignoreCurrency) const
{
    QList<ColumnIndex> columns;
    for (ColumnIndex c(0); c.value() < m_columnCount; ++c) {
        if (isNumberColumn(c, ignoreCurrency))
            columns.append(c);
        if (columns.size() >= maxCount)
            break;
    }
    return columns;
}

void Dataset::addStatisticExampleRow(ColumnStatistics &statistics, int kind, RowIndex row, int maxRows, bool restart)
{
    auto it = statistics.exampleRows.find(kind);
    // A restart empties the list of this kind even when maxRows then allows no new row.
    if (restart && it != statistics.exampleRows.end())
        it->clear();
    if (maxRows <= 0)
        return;
    if (it == statistics.exampleRows.end())
        it = statistics.exampleRows.insert(kind, QList<RowIndex>());
    // The first rows offered are kept: with maxRows 2, rows 5, 8 and 9 leave 5 and 8.
    if (it->size() < maxRows)
        it->append(row);
}
