/*
 * Turns the columns an option refers to into positions in a table, and gives results a header that
 * names can be written to. References and numbers that fit no column drop out quietly instead of
 * failing. The mask is built from the index list, so the two agree for columns within the table.
 */
#include "transforms/framework/columnrules.h"

#include "core/dataset.h"
#include "transforms/framework/parameter.h"

#include <QHash>
#include <QVector>

QList<ColumnIndex> chosenColumnIndexes(const Parameter *columns)
{
    return numbersToIndexes(columns->columns(true));
}

std::vector<char> chosenColumnMask(const Parameter *columns, int columnCount)
{
    // A negative count would become a huge size once cast to size_t, so it is taken as zero.
    std::vector<char> chosen(size_t(qMax(0, columnCount)), 0);
    for (ColumnIndex column : chosenColumnIndexes(columns)) {
        if (column.value() >= 0 && column.value() < columnCount)
            chosen[size_t(column.value())] = 1;
    }
    return chosen;
}

void ensureHeader(Dataset &data)
{
    if (!data.hasHeader())
        data.setHeader(data.columnNames());
}

void setLastColumnName(Dataset &data, const QString &name)
{
    QStringList names = data.columnNames();
    if (names.isEmpty())
        return;
    names.last() = name;
    data.setHeader(names);
}

QList<ColumnIndex> applyColumnOrder(const QList<ColumnRef> &current, const QList<ColumnRef> &wanted)
{
    QHash<ColumnRef, int> positions;
    positions.reserve(current.size());
    // Backwards, so that a reference held twice finds its first column.
    for (int c = current.size() - 1; c >= 0; --c)
        positions.insert(current.at(c), c);

    QList<ColumnIndex> order;
    order.reserve(current.size());
    QVector<bool> taken(current.size(), false);
    for (const ColumnRef &ref : wanted) {
        if (ref.isNull())
            continue;
        const auto it = positions.constFind(ref);
        if (it == positions.constEnd() || taken.at(it.value()))
            continue;
        taken[it.value()] = true;
        order.append(ColumnIndex(it.value()));
    }
    // With current A, B, C and wanted C, X, C, A, the loop above gives 2, 0 and this one adds 1.
    for (int c = 0; c < current.size(); ++c) {
        if (!taken.at(c))
            order.append(ColumnIndex(c));
    }
    return order;
}
