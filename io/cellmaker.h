#pragma once

#include "io/cellinterner.h"
#include "io/sharedcellpool.h"

#include <QStringList>

class QChar;

// Makes the cells of parsed text: trimmed and with whitespace turned into spaces as
// the options ask, and pooled per column when the table interns its cells
// (Dataset::optimizeFor 0), by characters before any string is made: in pools of
// its own, or in pools it shares with the makers of other threads. One maker
// serves one thread.
class CellMaker
{
public:
    CellMaker(bool trimWhitespace, bool simplifyWhitespace, SharedCellPool *shared = nullptr);

    // Appends to the row a cell of the characters given (a null string when
    // nothing is left).
    void appendCell(QStringList &row, const QChar *data, int size)
    {
        // QList has no moving append: append a null string and move the cell into
        // it, which spares two atomic reference counts per cell.
        row.append(QString());
        row.last() = makeCell(row.size() - 1, data, size);
    }
    QString makeCell(int column, const QChar *data, int size);

private:
    QString intern(int column, const QChar *data, int size, const QString *made);

    bool m_intern;
    bool m_trim;
    bool m_simplify;
    CellInterner m_interner;
    SharedCellPool *m_shared;
    SharedCellPool::Local m_local;
};
