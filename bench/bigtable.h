#pragma once

#include "core/dataset.h"

#include <QList>
#include <QStringList>

#include <algorithm>

// A result of millions of rows for the view benchmarks: numbers, amounts, dates and
// words. A result of this size shares most of its texts; here whole rows are
// shared so that the table fits in memory, which changes nothing for a view, which
// reads only the cells it paints.
constexpr int BigTableColumns = 8;

inline Dataset bigTable(int rows)
{
    constexpr int distinctRows = 1009;
    QList<QStringList> distinct;
    for (int i = 0; i < distinctRows; ++i) {
        distinct.append({QString::number(i * 7919 % 100000), QString::number(i * 0.37, 'f', 2),
                         QStringLiteral("$%1").arg(i % 500), QStringLiteral("2024-%1-%2").arg(i % 12 + 1).arg(i % 28 + 1),
                         QStringLiteral("customer %1").arg(i), QStringLiteral("text with spaces %1").arg(i * 31),
                         i % 3 ? QStringLiteral("yes") : QString(), QString(i % 40 + 1, QLatin1Char('x'))});
    }
    Dataset table;
    table.setColumnCount(BigTableColumns);
    table.setHeader({"Id", "Value", "Amount", "Date", "Customer", "Note", "Flag", "Padding"});
    table.reserveRows(rows);
    for (int r = 0; r < rows; ++r)
        table.appendRow(distinct.at(r % distinctRows), false);
    return table;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}
