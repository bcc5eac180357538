/*
 * Trims a cell by moving pointer and length alone, then makes its string or looks it up in a pool,
 * the shared one when given. Whether to pool is settled at construction; a later change of
 * optimizeFor does not reach the maker.
 */
#include "io/cellmaker.h"

#include "core/dataset.h"
#include "core/texthelpers.h"

#include <algorithm>

CellMaker::CellMaker(bool trimWhitespace, bool simplifyWhitespace, SharedCellPool *shared)
    : m_intern(Dataset::optimizeFor == 0), m_trim(trimWhitespace), m_simplify(simplifyWhitespace), m_shared(shared)
{
}

QString CellMaker::intern(int column, const QChar *data, int size, const QString *made)
{
    if (m_shared)
        return m_shared->intern(m_local, column, data, size, made);
    return made ? m_interner.intern(column, *made) : m_interner.intern(column, data, size);
}

QString CellMaker::makeCell(int column, const QChar *data, int size)
{
    if (m_trim) {
        while (size > 0 && data->isSpace()) {
            ++data;
            --size;
        }
        while (size > 0 && data[size - 1].isSpace())
            --size;
    }
    if (size <= 0)
        return QString();
    // The scan comes first so that only a cell with a tab or the like needs a string before the
    // look-up; that string is then offered to the pool.
    if (m_simplify && std::any_of(data, data + size, [](QChar c) { return c.isSpace() && c != QLatin1Char(' '); })) {
        QString cell(data, size);
        whitespaceToSpaces(cell);
        return m_intern ? intern(column, cell.constData(), cell.size(), &cell) : cell;
    }
    return m_intern ? intern(column, data, size, nullptr) : QString(data, size);
}
