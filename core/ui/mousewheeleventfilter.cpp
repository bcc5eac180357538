/*
 * Steers wheel events by the widget's focus policy, which doubles as the filter's memory: gaining
 * focus sets WheelFocus, losing it sets StrongFocus, and a wheel event reads the policy back.
 */
#include "core/ui/mousewheeleventfilter.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSpinBox>

MouseWheelEventFilter::MouseWheelEventFilter(QObject *parent) : QObject(parent) {}

bool MouseWheelEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *widget = qobject_cast<QWidget *>(watched);
    const bool guarded = widget
                         && (qobject_cast<QComboBox *>(widget) || qobject_cast<QSpinBox *>(widget)
                             || qobject_cast<QDoubleSpinBox *>(widget));
    if (!guarded)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::Wheel:
        if (widget->focusPolicy() == Qt::WheelFocus) {
            event->accept();
            return false;
        }
        // Both steps are needed: returning true keeps the event from the widget, and ignoring it
        // lets Qt offer it to the parent, which may scroll.
        event->ignore();
        return true;
    case QEvent::FocusIn:
        widget->setFocusPolicy(Qt::WheelFocus);
        break;
    case QEvent::FocusOut:
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void installWheelFilter(QWidget *widget)
{
    if (!widget)
        return;
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new MouseWheelEventFilter(widget));
}
