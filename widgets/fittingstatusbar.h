#pragma once

#include <QList>
#include <QSize>
#include <QStatusBar>
#include <QVector>

#include <functional>

// A status bar whose message and texts stay readable where it is narrow (200%
// scaling on a small screen). Its permanent widgets give way first, step by step in
// the order the steps were added: a shorter text, an icon only, hidden. A message
// that still does not fit is cut with an ellipsis and shown whole in the bar's tool
// tip; a permanent label that is to be cut the same way (LabelWithEllipsis) keeps
// its whole text in its own.
class FittingStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit FittingStatusBar(QWidget *parent = nullptr);

    // A step that changes texts only: shorten(true) gives way, shorten(false) brings
    // the whole form back. It is called each time the room is measured, and then
    // sets the same form again: that must change nothing.
    void addGiveWay(const std::function<void(bool)> &shorten);
    // A step that hides these widgets while room is short.
    void addGiveWay(const QList<QWidget *> &widgets);
    // How many steps have given way (0 while there is room for everything whole).
    int stepsGivenWay() const { return m_stepsGivenWay; }
    // Whether the message shown is cut.
    bool isMessageCut() const;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Step
    {
        std::function<void(bool)> shorten;
        QList<QWidget *> widgets;
    };
    struct Shown
    {
        const QWidget *widget;
        bool hidden;
        QSize hint;
        bool operator==(const Shown &other) const
        {
            return widget == other.widget && hidden == other.hidden && hint == other.hint;
        }
    };
    void fit();
    QList<QWidget *> permanentWidgets() const;
    // The widgets in the bar, with what each asks for, and the bar's width and message.
    QVector<Shown> shownState() const;
    bool isHiddenByStep(const QWidget *widget, int steps) const;
    QRect messageRect() const;
    int messageWidth() const;
    void updateMessageToolTip();

    QList<Step> m_steps;
    int m_stepsGivenWay = 0;
    // The least width with every step taken (-1 before the first fit).
    int m_leastWidth = -1;
    bool m_fitting = false;
    // What the bar showed when it was last fitted: the layout that follows a fit
    // (its own changes) does not fit it again.
    QVector<Shown> m_fitted;
    int m_fittedWidth = -1;
    QString m_fittedMessage;
};
