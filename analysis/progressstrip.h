#pragma once

#include "core/workprogress.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QProgressBar;
class QToolButton;

// A progress bar and a Stop button for an analysis that runs on the GUI thread.
// It stays hidden while the work is short and shows once the work has taken the
// show delay; while it works it lets the event loop turn a few times a second
// (turnEventLoop), so that Stop, repaints and other clicks get through, and it
// asks the work to end once Stop was pressed, once its owner, shown at the start,
// was hidden (a pane replaced, a dialog closed), or when the strip itself went
// while the events were handled: its owner checks a QPointer to itself after the
// work. The work holds copies of the tables it reads, never an item's own, and is
// started from the event loop (a click, a queued call), never inside a show.
//
// A click handled meanwhile may ask for the work again (an option changed): run()
// then ends the work under way and runs the new request after it, so that no work
// runs inside another and the last request wins.
class ProgressStrip : public QWidget, public WorkProgress
{
    Q_OBJECT

public:
    explicit ProgressStrip(QWidget *parent);
    ~ProgressStrip() override;

    // Runs work now, or, asked while a work it runs lets events through, ends that
    // work and runs this one once it has returned.
    void run(const std::function<void()> &work);
    // A newer request waits: the work under way should not show its result.
    bool isSuperseded() const { return m_rerun; }

    // A piece of work starts: nothing stopped yet, hidden until the show delay passed.
    void begin();
    bool proceed(double fraction) override;
    // The work ended: the strip hides; wasStopped() answers until the next begin().
    void end();
    bool isWorking() const { return m_working; }
    bool wasStopped() const { return m_stopRequested; }

    QToolButton *stopButton() const { return m_stopButton; }
    QProgressBar *progressBar() const { return m_progressBar; }

    // How long work runs before the strip shows, and how often it lets the event
    // loop turn (milliseconds). Tests pass 0 for both.
    static void setIntervals(int showDelayMsecs, int eventMsecs);

public slots:
    void requestStop();

private:
    QProgressBar *m_progressBar;
    QToolButton *m_stopButton;
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;
    bool m_working = false;
    bool m_stopRequested = false;
    // The owner was shown when the work began (a dialog may work before it shows).
    bool m_ownerShown = false;
    bool m_running = false;
    bool m_rerun = false;
    std::function<void()> m_nextWork;
};
