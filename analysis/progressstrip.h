#pragma once

#include "core/workprogress.h"

#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;
class QToolButton;

// A progress bar and a Stop button for an analysis that runs on the GUI thread.
// It stays hidden while the work is short and shows once the work has taken the
// show delay; while it works it lets the event loop turn a few times a second, so
// that Stop, repaints and other clicks get through, and it asks the work to end
// once Stop was pressed, or when the strip itself went while the events were
// handled: its owner checks a QPointer to itself after the work. Whoever owns it
// keeps its controls from starting a second piece of work meanwhile (isWorking).
class ProgressStrip : public QWidget, public WorkProgress
{
    Q_OBJECT

public:
    explicit ProgressStrip(QWidget *parent);
    ~ProgressStrip() override;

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
};
