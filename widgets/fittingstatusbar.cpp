#include "widgets/fittingstatusbar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {
// QStatusBar's own measures: its widgets stand 6 apart, after a lead of 2 and the
// stretch that holds the message; the message starts 6 pixels in and ends 2 before
// the first widget.
constexpr int Lead = 2;
constexpr int ItemSpacing = 6;
constexpr int MessageLeft = 6;
constexpr int MessageGap = 2;

void collectWidgets(const QLayout *layout, QList<QWidget *> &widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            widgets.append(widget);
        else if (const QLayout *inner = item->layout())
            collectWidgets(inner, widgets);
    }
}

// A layout keeps what its inner layouts asked for until it is next activated.
void invalidateInnerLayouts(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout()) {
            invalidateInnerLayouts(inner);
            inner->invalidate();
        }
    }
}

// The width a layout gives a widget at its size hint, and the least it gives it.
int itemWidth(const QWidget *widget)
{
    const QSize size = widget->sizeHint()
                           .expandedTo(widget->minimumSizeHint())
                           .boundedTo(widget->maximumSize())
                           .expandedTo(widget->minimumSize());
    return qMax(0, size.width());
}

int itemMinimumWidth(const QWidget *widget)
{
    const QSize size = widget->minimumSizeHint().boundedTo(widget->maximumSize()).expandedTo(widget->minimumSize());
    return qMax(0, size.width());
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

FittingStatusBar::FittingStatusBar(QWidget *parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, [this] {
        fit();
        updateMessageToolTip();
    });
}

void FittingStatusBar::addGiveWay(const std::function<void(bool)> &shorten)
{
    m_steps.append({shorten, {}});
    m_fittedWidth = -1;
    fit();
}

void FittingStatusBar::addGiveWay(const QList<QWidget *> &widgets)
{
    m_steps.append({{}, widgets});
    m_fittedWidth = -1;
    fit();
}

bool FittingStatusBar::isMessageCut() const
{
    return !currentMessage().isEmpty() && messageWidth() > messageRect().width();
}

bool FittingStatusBar::event(QEvent *event)
{
    // The layout has placed the widgets by now: a change in what they ask for is
    // fitted, and the layout that follows places them again.
    if (event->type() == QEvent::LayoutRequest)
        fit();
    const bool handled = QStatusBar::event(event);
    if (event->type() == QEvent::LayoutRequest)
        updateMessageToolTip();
    return handled;
}

void FittingStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    fit();
    updateMessageToolTip();
}

void FittingStatusBar::paintEvent(QPaintEvent *event)
{
    if (!isMessageCut()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // As QStatusBar paints itself, but with the message cut by an ellipsis where its
    // room ends instead of in the middle of a letter.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (QWidget *widget : permanentWidgets()) {
        const QRect frame = widget->geometry().adjusted(-2, -1, 2, 1);
        if (!widget->isVisible() || !event->rect().intersects(frame))
            continue;
        QStyleOption item;
        item.rect = frame;
        item.palette = palette();
        item.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &painter, widget);
    }
    const QRect rect = messageRect();
    painter.setPen(palette().windowText().color());
    painter.drawText(rect, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(oneLine(currentMessage()), Qt::ElideRight, rect.width()));
}

QSize FittingStatusBar::minimumSizeHint() const
{
    // As narrow as it can be with everything given way: the whole forms ask for no
    // room of the window, which a maximised window would take beyond the screen.
    QSize least = QStatusBar::minimumSizeHint();
    if (m_leastWidth >= 0)
        least.setWidth(qMin(least.width(), m_leastWidth));
    return least;
}

void FittingStatusBar::fit()
{
    if (m_fitting || !layout())
        return;
    if (width() == m_fittedWidth && currentMessage() == m_fittedMessage && shownState() == m_fitted)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    const QList<QWidget *> widgets = permanentWidgets();
    const auto wanted = [this](const QWidget *widget) {
        return !widget->isHidden() || isHiddenByStep(widget, m_stepsGivenWay);
    };
    const auto shorten = [this](int steps) {
        for (int i = 0; i < m_steps.size(); ++i) {
            if (m_steps.at(i).shorten)
                m_steps.at(i).shorten(i < steps);
        }
        // A layout keeps what its inner layouts asked for until it is next activated.
        invalidateInnerLayouts(layout());
        layout()->invalidate();
    };
    // Measured from every text in its whole form.
    shorten(0);
    int shown = 0;
    for (const QWidget *widget : widgets) {
        if (!widget->isHidden())
            shown += ItemSpacing + itemWidth(widget);
    }
    // The layout's margins, lead and size grip.
    const int chrome = layout()->sizeHint().width() - shown;
    const QString message = currentMessage();
    // At its hint the layout gives the message's stretch no room.
    const int messageRoom = message.isEmpty() ? 0 : qMax(0, MessageLeft + messageWidth() + MessageGap - Lead);
    QVector<int> needed;
    for (int steps = 0; steps <= m_steps.size(); ++steps) {
        shorten(steps);
        int width = chrome + messageRoom;
        for (const QWidget *widget : widgets) {
            if (!wanted(widget) || isHiddenByStep(widget, steps))
                continue;
            const int hint = itemWidth(widget);
            width += ItemSpacing + hint;
            // A widget that grows (the progress bar) shares the room beyond the hints
            // with the message, up to its largest width.
            if (messageRoom > 0 && (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
                width += qBound(0, widget->maximumWidth() - hint, messageRoom);
        }
        needed.append(width);
    }
    // Every step taken: the least the bar needs.
    int least = QStatusBar::minimumSizeHint().width();
    for (const QWidget *widget : widgets) {
        if (!widget->isHidden() && isHiddenByStep(widget, m_steps.size()))
            least -= ItemSpacing + itemMinimumWidth(widget);
    }
    const int room = contentsRect().width();
    int steps = 0;
    while (steps < m_steps.size() && needed.at(steps) > room)
        ++steps;
    shorten(steps);
    for (int i = 0; i < m_steps.size(); ++i) {
        for (QWidget *widget : m_steps.at(i).widgets) {
            if (i < steps && !widget->isHidden())
                widget->hide();
            else if (i >= steps && isHiddenByStep(widget, m_stepsGivenWay))
                widget->show();
        }
    }
    m_stepsGivenWay = steps;
    if (least != m_leastWidth) {
        m_leastWidth = least;
        updateGeometry();
    }
    m_fitted = shownState();
    m_fittedWidth = width();
    m_fittedMessage = message;
}

QList<QWidget *> FittingStatusBar::permanentWidgets() const
{
    QList<QWidget *> widgets;
    if (layout())
        collectWidgets(layout(), widgets);
    widgets.erase(std::remove_if(widgets.begin(), widgets.end(),
                                 [](const QWidget *widget) { return qobject_cast<const QSizeGrip *>(widget); }),
                  widgets.end());
    return widgets;
}

QVector<FittingStatusBar::Shown> FittingStatusBar::shownState() const
{
    QVector<Shown> state;
    for (const QWidget *widget : permanentWidgets())
        state.append({widget, widget->isHidden(), widget->sizeHint()});
    return state;
}

bool FittingStatusBar::isHiddenByStep(const QWidget *widget, int steps) const
{
    for (int i = 0; i < steps && i < m_steps.size(); ++i) {
        for (const QWidget *each : m_steps.at(i).widgets) {
            if (each == widget)
                return true;
        }
    }
    return false;
}

QRect FittingStatusBar::messageRect() const
{
    int right = width() - 12;
    for (const QWidget *widget : permanentWidgets()) {
        if (widget->isVisible())
            right = qMin(right, widget->x() - MessageGap);
    }
    return QRect(MessageLeft, 0, right - MessageLeft, height());
}

int FittingStatusBar::messageWidth() const
{
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(oneLine(currentMessage()))));
}

void FittingStatusBar::updateMessageToolTip()
{
    const QString tip = isMessageCut() ? currentMessage() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}
