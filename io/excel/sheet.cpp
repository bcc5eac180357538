#include "io/excel/sheet.h"

#include "io/excel/book.h"
#include "io/excel/format.h"

#include <algorithm>

namespace excel {

Sheet::Sheet(Book *book, const QString &name) : m_book(book), m_name(name) {}

const Cell *Sheet::findCell(int row, int col) const
{
    const auto rowIt = std::lower_bound(m_rows.cbegin(), m_rows.cend(), row,
                                        [](const SheetRow &r, int index) { return r.index < index; });
    if (rowIt == m_rows.cend() || rowIt->index != row)
        return nullptr;
    const auto cellIt = std::lower_bound(rowIt->cells.cbegin(), rowIt->cells.cend(), col,
                                         [](const Cell &c, int column) { return c.column < column; });
    if (cellIt == rowIt->cells.cend() || cellIt->column != col)
        return nullptr;
    return &*cellIt;
}

CellType Sheet::cellType(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell ? CellType(cell->type) : CellEmpty;
}

bool Sheet::isFormula(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell && (cell->flags & Cell::HasFormula);
}

bool Sheet::isDate(const Cell &cell) const
{
    if (cell.type != CellNumber)
        return false;
    if (cell.flags & Cell::IsoDate)
        return true;
    if (cell.format == 0)
        return false;
    const Format *format = m_book->format(int(cell.format) - 1);
    return format && format->isDate();
}

bool Sheet::isDate(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell && isDate(*cell);
}

double Sheet::readNum(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell && cell->type == CellNumber ? cell->number : 0.0;
}

QString Sheet::text(const Cell &cell) const
{
    if (cell.type != CellString)
        return QString();
    if (cell.flags & Cell::SharedText) {
        const QVector<QString> &shared = m_book->sharedStrings();
        return cell.text < quint32(shared.size()) ? shared.at(int(cell.text)) : QString();
    }
    return cell.text < quint32(m_texts.size()) ? m_texts.at(int(cell.text)) : QString();
}

QString Sheet::readStr(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell ? text(*cell) : QString();
}

bool Sheet::readBool(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell && cell->type == CellBoolean && cell->boolean != 0;
}

QString Sheet::readFormula(int row, int col) const
{
    return m_formulas.value(key(row, col));
}

Format *Sheet::cellFormat(int row, int col) const
{
    const Cell *cell = findCell(row, col);
    return cell && cell->format > 0 ? m_book->format(int(cell->format) - 1) : nullptr;
}

bool Sheet::rowHidden(int row) const
{
    const auto it = m_rowInfo.constFind(row);
    return it != m_rowInfo.constEnd() && it->hidden;
}

double Sheet::rowHeight(int row) const
{
    const auto it = m_rowInfo.constFind(row);
    return it != m_rowInfo.constEnd() ? it->height : -1.0;
}

const Sheet::ColumnInfo *Sheet::columnInfo(int col) const
{
    for (const ColumnInfo &info : m_columns) {
        if (col >= info.first && col <= info.last)
            return &info;
    }
    return nullptr;
}

bool Sheet::colHidden(int col) const
{
    const ColumnInfo *info = columnInfo(col);
    return info && info->hidden;
}

double Sheet::colWidth(int col) const
{
    const ColumnInfo *info = columnInfo(col);
    return info ? info->width : -1.0;
}

QString Sheet::hyperlink(int index, int *rowFirst, int *rowLast, int *colFirst, int *colLast) const
{
    if (index < 0 || index >= m_hyperlinks.size())
        return QString();
    const Link &link = m_hyperlinks.at(index);
    *rowFirst = link.range.firstRow;
    *rowLast = link.range.lastRow;
    *colFirst = link.range.firstCol;
    *colLast = link.range.lastCol;
    return link.target;
}

bool Sheet::merge(int index, int *rowFirst, int *rowLast, int *colFirst, int *colLast) const
{
    if (index < 0 || index >= m_merges.size())
        return false;
    const CellRange &range = m_merges.at(index);
    *rowFirst = range.firstRow;
    *rowLast = range.lastRow;
    *colFirst = range.firstCol;
    *colLast = range.lastCol;
    return true;
}

SheetRow &Sheet::appendRow(int index)
{
    if (!m_rows.isEmpty() && m_rows.constLast().index >= index)
        m_rowsInOrder = false;
    m_rows.append(SheetRow());
    SheetRow &row = m_rows.last();
    row.index = index;
    return row;
}

quint32 Sheet::addText(const QString &text)
{
    m_texts.append(text);
    return quint32(m_texts.size() - 1);
}

void Sheet::setFormula(int row, int col, const QString &formula)
{
    m_formulas.insert(key(row, col), formula);
}

void Sheet::setRowInfo(int row, const RowInfo &info)
{
    m_rowInfo.insert(row, info);
}

void Sheet::addColumnInfo(const ColumnInfo &info)
{
    m_columns.append(info);
}

void Sheet::addMerge(const CellRange &range)
{
    m_merges.append(range);
}

void Sheet::addHyperlink(const CellRange &range, const QString &target)
{
    m_hyperlinks.append({range, target});
}

void Sheet::finish()
{
    if (!m_rowsInOrder) {
        // Rows out of order or repeated: later cells win, as a reader of the file
        // would see them.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const SheetRow &a, const SheetRow &b) { return a.index < b.index; });
        QVector<SheetRow> merged;
        merged.reserve(m_rows.size());
        for (SheetRow &row : m_rows) {
            if (!merged.isEmpty() && merged.last().index == row.index)
                merged.last().cells += row.cells;
            else
                merged.append(std::move(row));
        }
        m_rows = std::move(merged);
        m_rowsInOrder = true;
    }
    m_firstRow = m_lastRow = m_firstCol = m_lastCol = 0;
    bool any = false;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        QVector<Cell> &cells = it->cells;
        const bool sorted = std::is_sorted(cells.cbegin(), cells.cend(),
                                           [](const Cell &a, const Cell &b) { return a.column <= b.column; });
        if (!sorted) {
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell &a, const Cell &b) { return a.column < b.column; });
            // Of cells at the same place the last one written holds.
            QVector<Cell> unique;
            unique.reserve(cells.size());
            for (const Cell &cell : qAsConst(cells)) {
                if (!unique.isEmpty() && unique.last().column == cell.column)
                    unique.last() = cell;
                else
                    unique.append(cell);
            }
            cells = std::move(unique);
        }
        if (cells.isEmpty()) {
            it = m_rows.erase(it);
            continue;
        }
        const int first = cells.constFirst().column;
        const int last = cells.constLast().column + 1;
        if (!any) {
            m_firstRow = it->index;
            m_firstCol = first;
            m_lastCol = last;
            any = true;
        }
        m_firstCol = std::min(m_firstCol, first);
        m_lastCol = std::max(m_lastCol, last);
        m_lastRow = it->index + 1;
        ++it;
    }
}

}
