#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;

// Where in its widget a balloon points, in the widget's coordinates: a part of the
// widget that is not a widget of its own (an item of a diagram). None while that
// part is out of sight.
using BalloonSpot = std::function<std::optional<QPoint>()>;

// The speech-bubble hint window: title, message, information icon and close button,
// with an arrow pointing at the widget it explains. The balloon is a child of that
// widget and dies with it. At most one balloon exists at a time. It never covers a
// modal question: while a modal window other than the widget's own blocks the
// widget's window, the balloon waits hidden, and shows once that window is closed.
// Nor does it show over another of the program's windows shown full screen over
// the widget (an item shown full size over the main window): it hides as that
// window comes, whichever window the window manager makes the active one, and
// shows again once it has gone. It follows what it points at (the widget's centre
// or a spot in it) as that moves, and closes once that is out of sight.
class BalloonTip : public QWidget
{
    Q_OBJECT

public:
    BalloonTip(QWidget *widget, const QString &title, const QString &text);
    ~BalloonTip() override;

    // Lays out, shapes, places and shows the balloon with its arrow tip at globalPos,
    // within the screen; msecs > 0 closes it after that time (counted from when it
    // shows) unless the mouse is over it then.
    void showAt(const QPoint &globalPos, int msecs, bool showArrow);
    // The point on the screen it points at: its widget's centre, or the spot in it;
    // none while that is out of sight.
    std::optional<QPoint> pointedAt() const;
    // Hidden until a modal window that blocks its widget's window is closed, or a
    // full-screen window over its widget has gone.
    bool isWaiting() const { return m_waiting; }
    // The hint key it shows (showTipOnce), empty for a balloon shown directly. The
    // key is stored as shown once the balloon shows.
    QString key() const { return m_key; }
    void setKey(const QString &key);
    // The scroll area that holds its widget: scrolled to it again when the balloon
    // shows after waiting, as what was in view when it was offered may have moved.
    void setScrollArea(QScrollArea *scrollArea);

    // Replaces the current balloon by one pointing at the widget's centre, or at
    // the spot in it; a negative msecs means the default close time.
    static void showBalloon(QWidget *widget, const QString &title, const QString &text, int msecs,
                            bool showArrow, const BalloonSpot &spot = {});
    static void hideBalloon();
    // A current balloon exists, shown or not.
    static bool isShowing();
    static BalloonTip *current();

    // Timer intervals: how often the target is checked (250 ms) and the close time
    // of a negative msecs (10000 ms). Tests shorten them.
    static void setIntervals(int checkMsecs, int defaultCloseMsecs);
    static int checkInterval();
    static int defaultCloseInterval();

public slots:
    void onCheckParentVis();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Shapes the balloon and moves it so that its arrow tip is at globalPos; false,
    // changing nothing, when no screen holds that point.
    bool place(const QPoint &globalPos);
    // Wraps the message where the balloon would be wider than the screen's width.
    void fitMessageToWidth(int most);
    bool blockedByModalWindow() const;
    // Another of the program's windows, full screen, lies over the widget, which is
    // then out of sight: the window it waits behind, else null.
    QWidget *coveringWindow() const;
    // Waits hidden while a full-screen window lies over its widget: true when one
    // does.
    bool waitBehindCover();
    // Hides it while a full-screen window lies over its widget, and shows it again
    // once none does.
    void followCover();
    void followCoverSoon();
    void reveal();
    // Shows a waiting balloon at its target's place now.
    void revealAgain();
    void wait();
    void markKeyShown();

    QLabel *m_messageLabel = nullptr;
    QPixmap m_outline;
    int m_closeTimerId = -1;
    int m_closeMsecs = 0;
    bool m_showArrow = true;
    bool m_waiting = false;
    QString m_key;
    BalloonSpot m_spot;
    std::optional<QPoint> m_pointedAt;
    bool m_followPending = false;
    QTimer *m_checkTimer;
    // The window of the widget, told when a modal window blocks it.
    QPointer<QWidget> m_targetWindow;
    QPointer<QScrollArea> m_scrollArea;
    // The full-screen window it waits behind, and whether it waits behind one (the
    // window may be gone already when it is told).
    QPointer<QWidget> m_cover;
    bool m_behindCover = false;
};

// Shows the hint of the key once per user: false, showing nothing, when a balloon is
// open, the afterKey hint (when given) was not shown yet, a modal window other than
// the widget's own is active (unless evenIfModal), the widget is null, hidden, empty
// or disabled (unless evenIfDisabled), or the hint was shown before. Otherwise
// scrollArea (when given) scrolls the widget into view; a widget whose centre (or
// spot, when given) is still out of view (scrolled away in a pane) gets nothing
// either. Else the
// balloon appears (with evenIfModal, once the modal window is closed; behind a
// full-screen window, once that has gone), and the key is stored as shown when it
// does: a hint that could not be seen is offered again at the next chance.
bool showTipOnce(QWidget *widget, QScrollArea *scrollArea, const QString &key, const QString &title,
                 const QString &text, const QString &afterKey = QString(), int msecs = 20000, bool arrow = true,
                 bool evenIfModal = true, bool evenIfDisabled = false, const BalloonSpot &spot = {});
// The user did what the hint teaches: it is never shown, and closes if it is open.
void markTipShown(const QString &key);
