#pragma once

#include <QTimer>

#include <functional>

// How long a delayed field waits after the last change before it reports: 1000 ms
// for edits of the model, 400 ms for filters. Tests shorten them; a field reads the
// value each time it restarts its timer.
int delayedEditMsecs();
void setDelayedEditMsecs(int msecs);
int filterEditMsecs();
void setFilterEditMsecs(int msecs);

// The pause timer of a delayed field: every change restarts it, and the field's
// report runs once when it fires, or at once on a flush while a change is pending.
class EditDelay
{
public:
    EditDelay(int (*interval)(), std::function<void()> report);
    EditDelay(const EditDelay &) = delete;
    EditDelay &operator=(const EditDelay &) = delete;

    void restart();
    bool isPending() const { return m_timer.isActive(); }
    void flush();

private:
    void fire();

    QTimer m_timer;
    int (*m_interval)();
    std::function<void()> m_report;
};
