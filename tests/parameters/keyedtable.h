#pragma once

#include "tests/parameters/editorfixture.h"

// A source table of one row whose columns carry fixed references, (900, 1) to
// (900, n): a test can rerun the source with columns moved, added or removed and
// keep the others' identities.
inline SourceTable keyedTable(const QStringList &header)
{
    SourceTable table;
    table.header = header;
    table.rows = {QStringList()};
    for (int c = 0; c < header.size(); ++c) {
        table.rows[0].append(QString::number(c));
        table.refs.append(ColumnRef(900, uint(c + 1)));
    }
    return table;
}
