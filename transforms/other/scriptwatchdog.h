#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts a script call that runs longer than a time limit. The engine runs on
// the GUI thread, whose event loop is blocked while a call runs, so only another
// thread can end a call that never returns: this one wakes a few times per limit and
// interrupts the engine (QJSEngine::setInterrupted, safe from any thread) when it
// finds the same call still running for the whole limit. Marking a call costs the
// caller two atomic increments. Lives for one execution.
class ScriptWatchdog
{
public:
    ScriptWatchdog(QJSEngine *engine, int limitMsecs);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Around every evaluate() or call() of the engine.
    void callStarts() { m_calls.fetch_add(1, std::memory_order_relaxed); }
    void callEnds() { m_calls.fetch_add(1, std::memory_order_relaxed); }
    // Whether a call was interrupted; the engine stays interrupted until told
    // otherwise, so nothing more runs on it.
    bool hasFired() const { return m_fired.load(std::memory_order_acquire); }

private:
    void watch();

    QJSEngine *m_engine;
    int m_limitMsecs;
    // Odd while a call runs; a new value for every start and end.
    std::atomic<unsigned> m_calls{0};
    std::atomic<bool> m_fired{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_thread;
};
