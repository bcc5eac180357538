/*
 * Keeps the two delays shared by the whole program, and the single-shot timer that turns a burst
 * of restarts into one report.
 */
#include "widgets/editdelays.h"

namespace {
int g_delayedEditMsecs = 1000;
int g_filterEditMsecs = 400;
}

int delayedEditMsecs()
{
    return g_delayedEditMsecs;
}

void setDelayedEditMsecs(int msecs)
{
    g_delayedEditMsecs = msecs;
}

int filterEditMsecs()
{
    return g_filterEditMsecs;
}

void setFilterEditMsecs(int msecs)
{
    g_filterEditMsecs = msecs;
}

EditDelay::EditDelay(int (*interval)(), std::function<void()> report)
    : m_interval(interval), m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { fire(); });
}

void EditDelay::restart()
{
    m_timer.stop();
    m_timer.start(m_interval());
}

void EditDelay::flush()
{
    if (m_timer.isActive())
        fire();
}

void EditDelay::fire()
{
    // On a flush the timer still runs: stopped first, it makes isPending() false during the
    // report.
    m_timer.stop();
    m_report();
}
