/*
 * Outlines a rectangle on a paint device in one fixed colour.
 */
#include "widgets/warningframe.h"

#include <QColor>
#include <QPainter>
#include <QPen>

QColor warningColor()
{
    return QColor(0xfc, 0x33, 0x00);
}

void drawWarningFrame(QPaintDevice *device, const QRect &rect)
{
    QPainter painter(device);
    painter.setPen(QPen(warningColor(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // With a 1-pixel pen, a 10 by 10 rect covers 11 by 11 pixels.
    painter.drawRect(rect);
}
