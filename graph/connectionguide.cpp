/*
 * Draws the shaft and the triangular head as one path and replaces that path whole for each new
 * line, while the line given first is kept.
 */
#include "graph/connectionguide.h"

#include "graph/connection.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <cmath>

ConnectionGuide::ConnectionGuide(const QLineF &line, const QColor &color) : m_line(line)
{
    setZValue(99999.0);
    setPen(QPen(QBrush(color), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    setBrush(QBrush(color));
    updatePath(line);
}

void ConnectionGuide::updatePath(const QLineF &line)
{
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    path.addPolygon(Connection::arrowHead(line, M_PI / 3.0, 8.0, nullptr));
    setPath(path);
}
