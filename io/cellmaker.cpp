#include "io/cellmaker.h"

#include "core/dataset.h"
#include "core/texthelpers.h"

#include <algorithm>

CellMaker::CellMaker(bool trimWhitespace, bool simplifyWhitespace)
    : m_intern(Dataset::optimizeFor == 0), m_trim(trimWhitespace), m_simplify(simplifyWhitespace)
{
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
    if (m_simplify && std::any_of(data, data + size, [](QChar c) { return c.isSpace() && c != QLatin1Char(' '); })) {
        QString cell(data, size);
        whitespaceToSpaces(cell);
        return m_intern ? m_interner.intern(column, cell) : cell;
    }
    return m_intern ? m_interner.intern(column, data, size) : QString(data, size);
}
