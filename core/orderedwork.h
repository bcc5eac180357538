#pragma once

#include "core/systeminfo.h"

#include <QThreadPool>

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <utility>

// The worker threads for work on blocks: one per core this process may use (more
// would only take turns with the thread that joins the blocks in order), up to a
// bound past which that thread is what limits, and more threads only hold more
// blocks in memory. Asked of the system once: the question costs system calls,
// and loops over a few rows ask it often.
inline int blockWorkerThreads()
{
    static const int threads = qBound(1, usableCores(), 16);
    return threads;
}

// Tasks run on worker threads whose results are taken back, on the calling thread,
// in the order the tasks were given: a large table is read or written in blocks
// side by side and still joined in order. At most a window of tasks is given out
// ahead of the caller, which bounds the memory their results hold. A task's
// exception comes back to the caller when its result is taken. Dropping the work
// (after an exception of the caller's, say) skips the tasks not yet started and
// waits for those running, so that nothing they use goes away under them.
template <typename Result>
class OrderedWork
{
public:
    explicit OrderedWork(int threads) : m_window(2 * qMax(threads, 1)) { m_pool.setMaxThreadCount(qMax(threads, 1)); }
    ~OrderedWork()
    {
        m_cancelled->store(true);
        m_pool.waitForDone();
    }
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    bool isFull() const { return int(m_pending.size()) >= m_window; }
    bool hasPending() const { return !m_pending.empty(); }

    template <typename Task>
    void submit(Task task)
    {
        auto job = std::make_shared<std::packaged_task<Result()>>(std::move(task));
        m_pending.push_back(job->get_future());
        m_pool.start([job, cancelled = m_cancelled] {
            if (!cancelled->load())
                (*job)();
        });
    }

    // The result of the oldest task given out, waiting for it; its exception is
    // thrown here.
    Result takeNext()
    {
        std::future<Result> next = std::move(m_pending.front());
        m_pending.pop_front();
        return next.get();
    }

private:
    const int m_window;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::deque<std::future<Result>> m_pending;
    QThreadPool m_pool; // last, so that it is waited for first
};

// How loops over the rows of a table are cut for the worker threads: how many
// threads and how many rows a block holds; 0 takes the default. Tests set them to
// show that any cut gives what one thread gives.
struct RowBlockLimits
{
    int threads = 0;
    int rows = 0;
};

inline RowBlockLimits &rowBlockLimits()
{
    static RowBlockLimits limits;
    return limits;
}

// Sets the limits while it lives.
class RowBlockLimitsScope
{
public:
    RowBlockLimitsScope(int threads, int rows) : m_saved(rowBlockLimits()) { rowBlockLimits() = {threads, rows}; }
    ~RowBlockLimitsScope() { rowBlockLimits() = m_saved; }
    RowBlockLimitsScope(const RowBlockLimitsScope &) = delete;
    RowBlockLimitsScope &operator=(const RowBlockLimitsScope &) = delete;

private:
    RowBlockLimits m_saved;
};

inline int rowBlockThreads()
{
    return rowBlockLimits().threads > 0 ? rowBlockLimits().threads : blockWorkerThreads();
}

// The rows of a block: large enough that handing it out costs little beside its
// work, small enough that the blocks in flight hold little memory and progress
// stays frequent.
inline int rowBlockSize(int defaultRows = 4096)
{
    return rowBlockLimits().rows > 0 ? rowBlockLimits().rows : defaultRows;
}

// Runs work(block) on worker threads for the blocks that cut(block) gives one after
// another (false when none is left), and hands each result to take(block, result)
// on the calling thread, in the order of the blocks; so progress, Stop and the
// memory guard stay with the caller, which may throw from take. With one thread
// or one block everything runs on the calling thread. work must not touch what
// take changes.
template <typename Block, typename Cut, typename Work, typename Take>
void forBlocksInOrder(Cut &&cut, Work &&work, Take &&take)
{
    Block first;
    if (!cut(first))
        return;
    const int threads = rowBlockThreads();
    Block second;
    const bool more = threads > 1 && cut(second);
    if (!more) {
        take(first, work(first));
        for (Block block; threads <= 1 && cut(block);)
            take(block, work(block));
        return;
    }
    using Result = decltype(work(first));
    OrderedWork<Result> results(threads);
    std::deque<Block> blocks;
    const auto submit = [&](const Block &block) {
        blocks.push_back(block);
        results.submit([&work, block] { return work(block); });
    };
    submit(first);
    submit(second);
    bool cutMore = true;
    for (;;) {
        while (cutMore && !results.isFull()) {
            Block block;
            cutMore = cut(block);
            if (cutMore)
                submit(block);
        }
        if (!results.hasPending())
            break;
        const Block block = blocks.front();
        blocks.pop_front();
        take(block, results.takeNext());
    }
}

// forBlocksInOrder over consecutive ranges of [0, count), a block being the pair
// (begin, end).
template <typename Work, typename Take>
void forRowBlocksInOrder(int count, int blockRows, Work &&work, Take &&take)
{
    using Range = std::pair<int, int>;
    blockRows = qMax(blockRows, 1);
    int next = 0;
    forBlocksInOrder<Range>(
        [&](Range &range) {
            if (next >= count)
                return false;
            range = Range(next, next + qMin(blockRows, count - next));
            next = range.second;
            return true;
        },
        [&work](const Range &range) { return work(range.first, range.second); },
        [&take](const Range &range, auto &&result) { take(range.first, range.second, std::move(result)); });
}
