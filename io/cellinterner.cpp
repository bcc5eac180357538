/*
 * Looks cell texts up in one pool per column, made when the column is first seen, so equal texts
 * are shared within a column but not across columns.
 */
#include "io/cellinterner.h"

QString CellInterner::intern(int column, const QChar *data, int size)
{
    if (size <= 0)
        return QString();
    return find(column, data, size, nullptr);
}

QString CellInterner::intern(int column, const QString &text)
{
    if (text.isEmpty())
        return QString();
    return find(column, text.constData(), text.size(), &text);
}

QString CellInterner::find(int column, const QChar *data, int size, const QString *made)
{
    if (column >= int(m_columns.size()))
        m_columns.resize(size_t(column) + 1);
    Column &pooled = m_columns[size_t(column)];
    if (pooled.off)
        return CellPool::copyOf(data, size, made);
    // At the 65536th value, 58983 or more new ones among those before it (over 58982.4) end the
    // column's pooling for good; texts already handed out keep their own reference.
    if (++pooled.seen % JudgeEvery == 0 && isMostlyDistinct(pooled.added, pooled.seen)) {
        pooled.off = true;
        pooled.pool = CellPool(0);
        return CellPool::copyOf(data, size, made);
    }
    bool added = false;
    QString text = pooled.pool.find(CellPool::hashOf(data, size), data, size, made, added);
    pooled.added += added;
    return text;
}
