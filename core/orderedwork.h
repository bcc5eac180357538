#pragma once

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <future>
#include <memory>

// The worker threads for work on blocks: one per core, up to a bound past which
// the thread that joins the blocks in order is what limits, and more threads
// only hold more blocks in memory.
inline int blockWorkerThreads()
{
    return qBound(1, QThread::idealThreadCount(), 16);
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
