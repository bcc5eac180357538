/*
 * Draws a node's share of processing time as a coloured strip over a background box. The place
 * above the node is worked out once, in the constructor; each paint reads only the fraction and
 * the scene's colours.
 */
#include "graph/timingbar.h"

#include "graph/node.h"
#include "graph/scenecolors.h"
#include "core/options.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double BarWidth = 171.0;
constexpr double BarHeight = 15.3;
} // namespace

TimingBar::TimingBar(Node *node) : QGraphicsObject(node)
{
    const double nodeWidth = node ? node->boundingRect().width() : BarWidth;
    // A node 231 wide puts the bar at x = 30. Its bottom edge lies at -19.125 + 15.3 = -3.825,
    // just above the node's origin.
    setPos((nodeWidth - BarWidth) * 0.5, -19.125);
}

QRectF TimingBar::boundingRect() const
{
    return QRectF(0, 0, BarWidth, BarHeight);
}

void TimingBar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPen pen = painter->pen();
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setColor(sceneColor(this, ColorRoleArrow, true));
    pen.setWidthF(0.0);
    painter->setPen(pen);

    const QRectF rect = boundingRect();
    painter->setBrush(sceneColor(this, ColorRoleBackground, true));
    painter->drawRect(rect);

    // Outside 0..1 (or not a number) the power below has no meaning.
    const double fraction = std::isfinite(m_fraction) ? qBound(0.0, m_fraction, 1.0) : 0.0;
    // Hue 120 is green, 0 is red. The power turns the colour early: a fraction of 0.5 gives 120 *
    // 0.177, hue 21, already orange.
    const int hue = int(120.0 * std::pow(1.0 - fraction, 2.5));
    painter->setBrush(QColor::fromHsv(hue, 255, 255, 255));
    painter->drawRect(QRectF(rect.topLeft(), QSizeF(rect.width() * fraction, rect.height())));
    painter->restore();
}
