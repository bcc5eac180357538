#pragma once

#include "graph/nodeinfo.h"

#include <QStringList>

// The labels of information rows, in order.
inline QStringList labels(const InfoRows &rows)
{
    QStringList list;
    for (const InfoRow &row : rows)
        list.append(row.first);
    return list;
}

// The value of the first row with that label; "<none>" when there is none.
inline QString valueOf(const InfoRows &rows, const QString &label)
{
    for (const InfoRow &row : rows) {
        if (row.first == label)
            return row.second;
    }
    return QStringLiteral("<none>");
}
