/*
 * Draws a round plus button on a node and turns mouse events over it into a signal. The button
 * starts hidden; hovering puts up a hand cursor, and both leaving and destruction go through the
 * same helper that takes an override cursor down. A press is only accepted, and the release then
 * emits clicked with the node given at construction.
 */
#include "graph/nodeoverlayitem.h"

#include "graph/node.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

namespace {

const QColor ButtonGrey(75, 75, 75, 255);

void restoreOverrideCursor()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

NodeOverlayItem::NodeOverlayItem(Node *node) : QGraphicsObject(node), m_node(node)
{
    // Stacks the button above the node's other children with a lower z value.
    setZValue(9999.0);
    setAcceptHoverEvents(true);
    hide();
}

NodeOverlayItem::~NodeOverlayItem()
{
    restoreOverrideCursor();
}

QRectF NodeOverlayItem::boundingRect() const
{
    return QRectF(0, 0, 40, 40);
}

void NodeOverlayItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen = painter->pen();
    pen.setCapStyle(Qt::RoundCap);
    pen.setColor(Qt::white);
    pen.setWidthF(3.0);
    painter->setPen(pen);
    painter->setOpacity(0.9);

    // Inset by half the 3.0 pen, so the stroke ends at the bounds: 40 wide gives a disc 37 wide.
    const QRectF disc = boundingRect().adjusted(1.5, 1.5, -1.5, -1.5);
    painter->setBrush(ButtonGrey);
    painter->drawEllipse(disc);
    // The second pass has no fill and only strengthens the white ring: two strokes at 0.9 opacity
    // cover 0.99.
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(disc);

    painter->setOpacity(1.0);
    // 0.3 of 37 is 11.1, so the plus spans 12.6 to 27.4, cut to whole coordinates 12 and 27.
    const double m = 0.3 * disc.width();
    const QRectF plus = disc.adjusted(m, m, -m, -m).normalized();
    const double x = plus.x();
    const double y = plus.y();
    const double w = plus.width();
    const double h = plus.height();
    painter->drawLine(QPoint(int(x), int(y + h / 2)), QPoint(int(x + w), int(y + h / 2)));
    painter->drawLine(QPoint(int(x + w / 2), int(y + h)), QPoint(int(x + w / 2), int(y)));

    pen.setWidthF(1.0);
    pen.setColor(ButtonGrey);
    painter->setPen(pen);
    painter->drawEllipse(boundingRect());
    painter->restore();
}

void NodeOverlayItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // Another part of the program may show its own cursor: leave it alone.
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
}

void NodeOverlayItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    restoreOverrideCursor();
}

void NodeOverlayItem::mousePressEvent(QGraphicsSceneMouseEvent *)
{
    // Accepted, so that the release comes here.
}

void NodeOverlayItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    emit clicked(m_node);
}
