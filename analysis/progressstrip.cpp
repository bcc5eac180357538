/*
 * Runs one piece of work at a time while showing its progress and a stop button. The work passed
 * to run calls begin, then proceed at intervals, then end; proceed handles events, so a click or a
 * new run call can arrive in the middle. A new call only stores its work and stops the current
 * one, and the outer run loop then starts it.
 */
#include "analysis/progressstrip.h"

#include "core/ui/eventloopturn.h"
#include "core/ui/uihelpers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>

namespace {
// Milliseconds, shared by all strips, so setIntervals changes them for every one.
int showDelay = 400;
int eventInterval = 100;
}

ProgressStrip::ProgressStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_progressStrip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("m_progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar, 1);
    m_stopButton = new QToolButton(this);
    m_stopButton->setObjectName(QStringLiteral("m_stopToolButton"));
    m_stopButton->setText(QStringLiteral("..."));
    m_stopButton->setIcon(themedIcon(QStringLiteral("run-stop@2x.png")));
    m_stopButton->setToolTip(tr("Stop the analysis."));
    layout->addWidget(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, &ProgressStrip::requestStop);
    hide();
}

ProgressStrip::~ProgressStrip() = default;

void ProgressStrip::run(const std::function<void()> &work)
{
    if (m_running) {
        // A later request overwrites an earlier one: if B and C arrive during A, only C follows.
        m_nextWork = work;
        m_rerun = true;
        requestStop();
        return;
    }
    const QPointer<ProgressStrip> self(this);
    m_running = true;
    std::function<void()> current = work;
    for (;;) {
        m_rerun = false;
        current();
        // The work may have deleted the strip, after which no member can be touched.
        if (!self)
            return;
        if (!m_rerun)
            break;
        current = std::move(m_nextWork);
    }
    m_running = false;
}

void ProgressStrip::begin()
{
    m_working = true;
    // A work asked for again before it began ends at once.
    m_stopRequested = m_rerun;
    // Work started before the owner is shown, as in a constructor, must not end because the owner
    // is hidden.
    m_ownerShown = parentWidget() && parentWidget()->isVisible();
    m_progressBar->setValue(0);
    m_started.start();
    m_lastEvents.start();
}

bool ProgressStrip::proceed(double fraction)
{
    if (m_stopRequested)
        return false;
    if (m_lastEvents.elapsed() < eventInterval)
        return true;
    if (m_started.elapsed() >= showDelay) {
        m_progressBar->setValue(int(qBound(0.0, fraction, 1.0) * 100));
        if (!isVisible())
            show();
    }
    // Whoever owns the strip may go while the events are handled, or be hidden (a
    // pane replaced, a dialog closed): the work then ends.
    const QPointer<ProgressStrip> self(this);
    turnEventLoop();
    if (!self)
        return false;
    if (m_ownerShown && parentWidget() && !parentWidget()->isVisible())
        m_stopRequested = true;
    // Restarted after the events, so the time spent on them does not count towards the next
    // interval.
    m_lastEvents.start();
    return !m_stopRequested;
}

void ProgressStrip::end()
{
    m_working = false;
    hide();
}

void ProgressStrip::setIntervals(int showDelayMsecs, int eventMsecs)
{
    showDelay = showDelayMsecs;
    eventInterval = eventMsecs;
}

void ProgressStrip::requestStop()
{
    if (m_working)
        m_stopRequested = true;
}
