/*
 * Runs a thread that watches a counter of script calls and interrupts the engine when one call
 * lasts too long. The constructor starts watch, which wakes every tick until it has fired or the
 * destructor tells it to quit.
 */
#include "transforms/other/scriptwatchdog.h"

#include <QJSEngine>

#include <chrono>

ScriptWatchdog::ScriptWatchdog(QJSEngine *engine, int limitMsecs)
    : m_engine(engine), m_limitMsecs(qMax(1, limitMsecs))
{
    // Started in the body, when all members that watch reads are initialised.
    m_thread = std::thread([this] { watch(); });
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        // Under the mutex, so that the change cannot fall between the thread's test of m_quit and
        // its wait, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ScriptWatchdog::watch()
{
    using Clock = std::chrono::steady_clock;
    const auto limit = std::chrono::milliseconds(m_limitMsecs);
    // A call is ended between one limit and one tick past it.
    const auto tick = std::chrono::milliseconds(qMax(1, m_limitMsecs / 8));
    unsigned seen = m_calls.load(std::memory_order_relaxed);
    Clock::time_point seenSince = Clock::now();

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        m_wake.wait_for(lock, tick, [this] { return m_quit; });
        if (m_quit)
            break;
        const unsigned now = m_calls.load(std::memory_order_relaxed);
        const Clock::time_point time = Clock::now();
        // A new count means another call or a pause, so the time starts again; many short calls
        // never add up to the limit.
        if (now != seen) {
            seen = now;
            seenSince = time;
            continue;
        }
        if ((now & 1u) && time - seenSince >= limit) {
            // Flagged first, so that the caller sees why its call came back.
            m_fired.store(true, std::memory_order_release);
            m_engine->setInterrupted(true);
            break;
        }
    }
}
