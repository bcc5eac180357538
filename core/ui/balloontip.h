#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QScrollArea;
class QTimer;

// The speech-bubble hint window: title, message, information icon and close button,
// with an arrow pointing at the widget it explains. The balloon is a child of that
// widget and dies with it. At most one balloon exists at a time.
class BalloonTip : public QWidget
{
    Q_OBJECT

public:
    BalloonTip(QWidget *widget, const QString &title, const QString &text);
    ~BalloonTip() override;

    // Lays out, shapes, places and shows the balloon with its arrow tip at globalPos;
    // msecs > 0 closes it after that time unless the mouse is over it then.
    void showAt(const QPoint &globalPos, int msecs, bool showArrow);

    // Replaces the current balloon by one pointing at the widget's centre; a
    // negative msecs means the default close time.
    static void showBalloon(QWidget *widget, const QString &title, const QString &text, int msecs,
                            bool showArrow);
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
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint targetReferencePoint() const;

    QPixmap m_outline;
    int m_closeTimerId = -1;
    QPoint m_referencePoint;
    QTimer *m_checkTimer;
};

// Shows the hint of the key once per user: false, showing nothing, when a balloon is
// open, the afterKey hint (when given) was not shown yet, a modal window other than
// the widget's own is active (unless evenIfModal), the widget is null, hidden, empty
// or disabled (unless evenIfDisabled), or the hint was shown before. Otherwise the
// key is stored as shown, scrollArea (when given) scrolls the widget into view and
// the balloon appears.
bool showTipOnce(QWidget *widget, QScrollArea *scrollArea, const QString &key, const QString &title,
                 const QString &text, const QString &afterKey = QString(), int msecs = 20000, bool arrow = true,
                 bool evenIfModal = true, bool evenIfDisabled = false);
// The user did what the hint teaches: it is never shown.
void markTipShown(const QString &key);
