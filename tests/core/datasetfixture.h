#pragma once

#include "core/dataset.h"

// Small tables for the dataset tests.

// A table of the rows, with the header when one is given.
inline Dataset tableOf(const QList<QStringList> &rows, const QStringList &header = QStringList())
{
    Dataset ds;
    ds.setColumnCount(rows.isEmpty() ? header.size() : rows.first().size());
    if (!header.isEmpty())
        ds.setHeader(header);
    for (const QStringList &row : rows)
        ds.appendRow(row, false);
    return ds;
}

// One column holding the values, one row each.
inline Dataset columnOf(const QStringList &values)
{
    Dataset ds;
    ds.setColumnCount(1);
    for (const QString &value : values)
        ds.appendRow({value}, false);
    return ds;
}
