/*
 * Collects rows whose columns turn up while a tree is being read, then hands them to a dataset.
 * Columns are only added at the end, so a position once given out stays right while rows made
 * earlier are merely short. Rows are padded when a cell is set in them, and moveInto() comes last,
 * as it empties the rows.
 */
#include "io/recordtable.h"

#include "core/dataset.h"
#include "io/readreport.h"
#include "io/treenode.h"

int RecordTable::column(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return it.value();
    m_columns.append(name);
    m_index.insert(name, m_columns.size() - 1);
    return m_columns.size() - 1;
}

void RecordTable::pad(QStringList &row) const
{
    const int count = m_columns.size();
    if (row.size() >= count)
        return;
    row.reserve(count);
    while (row.size() < count)
        row.append(QString());
}

// The column must be a position from column(), so that padding makes every row long enough to hold
// it.
void RecordTable::setInAllRows(QList<QStringList> &rows, int column, const QString &value) const
{
    for (QStringList &row : rows) {
        pad(row);
        row[column] = value;
    }
}

void RecordTable::appendRows(QList<QStringList> &rows)
{
    m_rows += rows;
    rows.clear();
}

void RecordTable::appendRow(QStringList &row)
{
    m_rows.append(row);
    row.clear();
}

void RecordTable::moveInto(Dataset &dataset, bool ignoreEmptyRows)
{
    dataset.clear();
    if (m_columns.isEmpty()) {
        // Rows without a single column hold nothing.
        m_rows.clear();
        return;
    }
    dataset.setColumnCount(m_columns.size());
    dataset.setHeader(m_columns);
    while (!m_rows.isEmpty()) {
        // Taking rows off one at a time frees each after it is stored, so the table is not held
        // twice in full.
        const QStringList row = m_rows.takeFirst();
        if (ignoreEmptyRows && isEmptyRow(row))
            continue;
        dataset.appendRow(row, true);
    }
}

QString joinPath(const QString &path, const QString &name)
{
    if (name.isEmpty())
        return path;
    if (path.isEmpty())
        return name;
    return path + QLatin1Char('.') + name;
}

void reportFraction(const ReadReport &report, double fraction)
{
    constexpr qint64 Scale = 1000000;
    report.reportProgress(qBound(qint64(0), qint64(fraction * Scale), Scale), Scale);
}

void TreeFlattening::reportProgress(const TreeNode *node) const
{
    const qint64 count = treeNodeCount();
    // With from 0.5, span 0.5 and node 25 of 100 the fraction is 0.625, reported as 625000 of
    // 1000000.
    if (count > 0)
        reportFraction(report, from + span * double(node->id()) / double(count));
}
