#include "io/sharedcellpool.h"

#include "io/cellinterner.h"

namespace {
// Shards of the first columns; a table of very many columns gives the others one
// shard each, so that its pools stay small.
constexpr int ShardCount = 64;
constexpr int ShardedColumns = 256;
// A thread adds its counts to the column's after this many values.
constexpr int CountEvery = 256;
}

SharedCellPool::Column::Column(int shardCount) : shards(size_t(shardCount))
{
    for (Shard &shard : shards)
        shard.pool = CellPool(CellInterner::MaxPooled / shardCount);
}

SharedCellPool::SharedCellPool() = default;

SharedCellPool::~SharedCellPool() = default;

SharedCellPool::Column *SharedCellPool::column(int index)
{
    std::lock_guard<std::mutex> lock(m_columnsMutex);
    while (int(m_columns.size()) <= index)
        m_columns.push_back(std::make_unique<Column>(m_columns.size() < ShardedColumns ? ShardCount : 1));
    return m_columns[size_t(index)].get();
}

bool SharedCellPool::count(Column &column, qint64 seen, qint64 added)
{
    const qint64 allSeen = column.seen.fetch_add(seen) + seen;
    const qint64 allAdded = column.added.fetch_add(added) + added;
    if ((allSeen - seen) / CellInterner::JudgeEvery == allSeen / CellInterner::JudgeEvery)
        return true;
    if (!CellInterner::isMostlyDistinct(allAdded, allSeen)) {
        column.ownPools.store(true, std::memory_order_relaxed);
        return true;
    }
    column.off.store(true, std::memory_order_relaxed);
    for (Shard &shard : column.shards) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.pool = CellPool(0);
    }
    return false;
}

QString SharedCellPool::intern(Local &local, int column, const QChar *data, int size, const QString *made)
{
    if (size <= 0)
        return QString();
    if (column >= int(local.m_columns.size()))
        local.m_columns.resize(size_t(column) + 1);
    Local::Column &mine = local.m_columns[size_t(column)];
    if (!mine.shared)
        mine.shared = this->column(column);
    Column &shared = *mine.shared;
    if (shared.off.load(std::memory_order_relaxed)
        || (++mine.seen == CountEvery && !count(shared, std::exchange(mine.seen, 0), std::exchange(mine.added, 0)))) {
        if (mine.own.count() > 0)
            mine.own = CellPool(0);
        return CellPool::copyOf(data, size, made);
    }

    const uint hash = CellPool::hashOf(data, size);
    if (shared.ownPools.load(std::memory_order_relaxed)) {
        // Texts of its own count as seen, not as added: a thread adds a few
        // thousand at the most, which would otherwise make a column look distinct.
        bool ownAdded = false;
        QString text = mine.own.isFull() ? mine.own.lookup(hash, data, size)
                                         : mine.own.find(hash, data, size, made, ownAdded);
        if (!text.isNull())
            return text;
    }
    Shard &shard = shared.shards[size_t(hash >> 26) % shared.shards.size()];
    bool added = false;
    QString text;
    {
        std::lock_guard<std::mutex> lock(shard.mutex);
        text = shard.pool.find(hash, data, size, made, added);
    }
    mine.added += added;
    return text;
}
