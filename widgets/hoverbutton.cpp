/*
 * Hands enter and leave events to QPushButton first and emits hoverStatusChange afterwards, so the
 * button's own handling is done when listeners run.
 */
#include "widgets/hoverbutton.h"

HoverButton::HoverButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // The name by which style sheets address these buttons.
    setObjectName(QStringLiteral("ActionButton"));
    setAttribute(Qt::WA_MacSmallSize);
}

void HoverButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    emit hoverStatusChange(true);
}

void HoverButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    emit hoverStatusChange(false);
}
