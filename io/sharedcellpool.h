#pragma once

#include "io/cellpool.h"

#include <QString>

#include <atomic>
#include <utility>
#include <memory>
#include <mutex>
#include <vector>

// The cell pools of one read shared by the threads that parse its blocks, so that
// a value met by several threads is mostly kept once. A column's texts are spread
// over shards by hash, each behind a lock of its own, so that threads seldom wait
// for each other. The column is judged on the values of all threads together, as
// a CellInterner judges it, and is pooled by none once found mostly distinct.
//
// Once a column has passed its first judgement, each thread also keeps the first
// few thousand distinct texts it meets in a pool of its own: the values that
// repeat most then cost each thread a copy, and threads stop writing to the same
// reference counts (cores that share those slow down badly).
class SharedCellPool
{
public:
    // What one thread keeps of the pool: where its columns are, its own texts and
    // the counts it has not yet added to the column's.
    class Local;

    SharedCellPool();
    ~SharedCellPool();
    SharedCellPool(const SharedCellPool &) = delete;
    SharedCellPool &operator=(const SharedCellPool &) = delete;

    // As CellInterner::intern, from one thread with its own local.
    QString intern(Local &local, int column, const QChar *data, int size, const QString *made);

private:
    struct alignas(64) Shard
    {
        std::mutex mutex;
        CellPool pool{0};
    };
    struct Column
    {
        explicit Column(int shardCount);
        std::atomic<bool> off{false};
        std::atomic<bool> ownPools{false}; // passed a judgement
        std::atomic<qint64> seen{0};
        std::atomic<qint64> added{0};
        std::vector<Shard> shards;
    };

    Column *column(int index);
    // Adds a thread's counts to the column's and judges the column when they pass
    // a stretch; false when it is no longer pooled.
    bool count(Column &column, qint64 seen, qint64 added);

    std::mutex m_columnsMutex;
    std::vector<std::unique_ptr<Column>> m_columns;
};

class SharedCellPool::Local
{
private:
    static constexpr int OwnTexts = 4096;
    struct Column
    {
        SharedCellPool::Column *shared = nullptr;
        CellPool own{OwnTexts};
        int seen = 0;
        int added = 0;
    };
    std::vector<Column> m_columns;

    friend class SharedCellPool;
};
