#include "graph/nodeprogress.h"

#include "core/systeminfo.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/waitcursor.h"
#include "graph/maxmemoryexception.h"
#include "graph/node.h"
#include "graph/timingbar.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

ProgressClock g_clock = nullptr;
EventPump g_eventPump = nullptr;
MemoryLimitPrompt g_memoryPrompt = nullptr;
int g_unattendedRuns = 0;

// A report closer than this to the node's last accepted one is dropped.
constexpr qint64 NodeReportIntervalMs = 100;
// The least change of the fraction that is shown.
constexpr double NodeReportStep = 0.02;

double maximumMemoryGiB()
{
    const Settings *store = settings();
    return store ? store->maxMemoryUsage() : 4.0;
}

} // namespace

qint64 progressClockMsecs()
{
    return g_clock ? g_clock() : QDateTime::currentMSecsSinceEpoch();
}

void setProgressClock(ProgressClock clock)
{
    g_clock = clock;
}

void setEventPump(EventPump pump)
{
    g_eventPump = pump;
}

void letEventLoopRun()
{
    if (g_eventPump)
        g_eventPump();
    else
        turnEventLoop();
}

void setMemoryLimitPrompt(MemoryLimitPrompt prompt)
{
    g_memoryPrompt = prompt;
}

MemoryLimitPrompt memoryLimitPrompt()
{
    return g_memoryPrompt;
}

UnattendedRunScope::UnattendedRunScope()
{
    ++g_unattendedRuns;
}

UnattendedRunScope::~UnattendedRunScope()
{
    --g_unattendedRuns;
}

bool UnattendedRunScope::isActive()
{
    return g_unattendedRuns > 0;
}

bool memoryGuardAsksUser()
{
    return g_memoryPrompt && !UnattendedRunScope::isActive();
}

void Node::onProcessed(double fractionProcessed)
{
    // Time window first: reading the process memory costs tens of microseconds on
    // this platform, too much for every report of an inner loop.
    if (fractionProcessed < 1.0 && m_lastProgressTime.isValid()) {
        const qint64 elapsed = progressClockMsecs() - m_lastProgressTime.toMSecsSinceEpoch();
        // A clock set back counts as time passed, or reports would stop for good.
        if (elapsed >= 0 && elapsed < NodeReportIntervalMs)
            return;
    }

    if (processMemoryInGiB() > maximumMemoryGiB()) {
        if (memoryGuardAsksUser()) {
            bool goOn = false;
            {
                // Not the run's wait cursor while the user is asked.
                ArrowCursorScope arrow;
                goOn = g_memoryPrompt(processMemoryInGiB(), maximumMemoryGiB());
            }
            if (!goOn)
                throw MaxMemoryException();
            letEventLoopRun();
        } else {
            m_warnings.append(QStringLiteral("Maximum memory exceeded"));
            setStatus(Error, false);
            throw MaxMemoryException();
        }
    }

    const bool shown = fractionProcessed == 0.0 || fractionProcessed >= 1.0
                       || qAbs(m_progressFraction - fractionProcessed) >= NodeReportStep;
    if (shown) {
        setProgressFraction(fractionProcessed);
        update();
        emit processed(this, fractionProcessed);
    } else {
        // Long work whose fraction creeps still lets the window repaint and see
        // Stop; the run turns the event loop only for reports that are shown.
        letEventLoopRun();
    }
    m_lastProgressTime = QDateTime::fromMSecsSinceEpoch(progressClockMsecs(), Qt::UTC);
}

void Node::reportProgress(qint64 done, qint64 total, qint64 every, double from, double to)
{
    if (total == 0)
        return;
    // A step below 1 would divide by zero; it reports every call instead.
    if (every > 1 && done % every != 0)
        return;
    onProcessed(from + (to - from) * double(done) / double(total));
}

void Node::showTimingBar(double fraction)
{
    if (!m_timingBar)
        m_timingBar = new TimingBar(this);
    m_timingBar->setFraction(fraction);
    m_timingBar->update();
}

void Node::removeTimingBar()
{
    delete m_timingBar;
    m_timingBar = nullptr;
    update();
}
