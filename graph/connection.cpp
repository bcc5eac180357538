#include "graph/connection.h"

#include "core/ui/uihelpers.h"
#include "graph/node.h"
#include "graph/scenecolors.h"
#include "core/options.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>

Connection::Connection(Node *start, Node *end) : m_startNode(start), m_endNode(end)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    double z = 0.0;
    if (start && end)
        z = qMax(start->zValue(), end->zValue());
    else if (start || end)
        z = (start ? start : end)->zValue();
    setZValue(zValueFor(z));
    setAcceptHoverEvents(true);
    if (start)
        start->addConnection(this);
    if (end)
        end->addConnection(this);
}

Connection::~Connection() = default;

void Connection::remove()
{
    // Detach from whichever node is set, so that none keeps a deleted connection.
    if (m_startNode)
        m_startNode->removeConnection(this);
    if (m_endNode)
        m_endNode->removeConnection(this);
    delete this;
}

Node *Connection::node(int i) const
{
    switch (i) {
    case 0:
        return m_startNode;
    case 1:
        return m_endNode;
    default:
        return nullptr;
    }
}

int Connection::startNodeId() const
{
    return m_startNode ? m_startNode->id() : -1;
}

int Connection::endNodeId() const
{
    return m_endNode ? m_endNode->id() : -1;
}

void Connection::updatePath(Node *node)
{
    updateConnectionPaths({node});
}

void Connection::buildPath()
{
    if (!m_startNode || !m_endNode)
        return;
    // Only the bounding rectangle uses this pen: paint() draws with its own.
    setPen(QPen(QBrush(sceneColor(this, ColorRoleArrow, true)), 15.0, Qt::SolidLine, Qt::RoundCap));

    const QPointF p1 = mapFromItem(m_startNode, m_startNode->connectionPoint(0, m_startOffset, 0.0));
    const QPointF p4 = mapFromItem(m_endNode, m_endNode->connectionPoint(1, m_endOffset, 0.0));
    const double curve = std::min(std::abs(p1.x() - p4.x()), std::abs(p1.y() - p4.y())) / 2.5;
    const double tailReach = std::max(std::min(m_startSpan, curve), 24.0);
    const double headReach = std::max(std::min(m_endSpan, curve), 24.0);
    const QPointF p2 = mapFromItem(m_startNode, m_startNode->connectionPoint(0, m_startOffset, tailReach));
    const QPointF p3 = mapFromItem(m_endNode, m_endNode->connectionPoint(1, m_endOffset, headReach));

    QPointF base;
    m_arrow = arrowHead(QLineF(p3, p4), M_PI / 3.0, 8.0, &base);

    QPainterPath path(p1);
    if (p4.x() > p1.x()) {
        path.cubicTo(p2, p3, base);
    } else {
        // The end lies at or left of the start: an S through the midpoint.
        const QPointF middle = (p1 + base) / 2.0;
        path.cubicTo(p2, QPointF(p2.x(), middle.y()), middle);
        path.cubicTo(QPointF(p3.x(), middle.y()), p3, base);
    }
    path.addPolygon(m_arrow);
    setPath(path);
}

QPolygonF Connection::arrowHead(const QLineF &line, double apexAngle, double side, QPointF *baseCentre)
{
    const double x2 = line.x2();
    const double y2 = line.y2();
    // The direction of the line is (sin theta, cos theta).
    const double theta = std::atan2(line.x2() - line.x1(), line.y2() - line.y1());
    const double a1 = theta + M_PI - apexAngle / 2.0;
    const QPointF a(x2 + side * std::sin(a1), y2 + side * std::cos(a1));
    const double a2 = a1 + M_PI - apexAngle;
    const QPointF b(a.x() + side * std::sin(a2), a.y() + side * std::cos(a2));
    if (baseCentre)
        *baseCentre = (a + b) / 2.0;
    return QPolygonF({QPointF(x2, y2), a, b, QPointF(x2, y2)});
}

QPainterPath Connection::shape() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(10.0);
    return stroker.createStroke(path());
}

void Connection::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool selected = isSelected();
    const bool startUpToDate = m_startNode && m_startNode->status() == Node::UpToDate;
    const QColor color = selected ? sceneSelectionColor(this) : sceneColor(this, ColorRoleArrow, startUpToDate);
    const double width = selected || m_hovered ? 4.0 : 2.0;
    painter->setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
    painter->setBrush(QBrush(color));
    painter->drawPolygon(m_arrow, Qt::OddEvenFill);
    painter->restore();
}

void Connection::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = true;
    update();
    highlightNodes(true);
}

void Connection::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = false;
    update();
    highlightNodes(false);
}

void Connection::highlightNodes(bool on)
{
    for (Node *node : {m_startNode, m_endNode}) {
        if (node) {
            node->setHighlighted(on);
            node->update();
        }
    }
}

void updateConnectionPaths(const QList<Node *> &nodes)
{
    QList<Node *> affected;
    for (const Node *node : nodes) {
        if (!node)
            continue;
        for (const Connection *c : node->connections(Node::AllConnections)) {
            for (Node *end : {c->startNode(), c->endNode()}) {
                if (end && !affected.contains(end))
                    affected.append(end);
            }
        }
    }
    QList<Connection *> affectedConnections;
    for (const Node *node : affected) {
        for (Connection *c : node->connections(Node::AllConnections)) {
            if (!affectedConnections.contains(c))
                affectedConnections.append(c);
        }
    }

    struct Angled
    {
        Connection *connection;
        double angle;
    };
    for (Node *node : affected) {
        for (int side : {0, 1}) {
            QVector<Angled> angled;
            const QPointF p = node->connectionPoint(side, 0.0, 0.0);
            for (Connection *c : node->connections(side)) {
                const Node *far = side == 0 ? c->endNode() : c->startNode();
                if (!far)
                    continue;
                const QPointF q = node->mapFromItem(far, far->connectionPoint(1 - side, 0.0, 0.0));
                const double angle = side == 0 ? std::atan2(p.y() - q.y(), p.x() - q.x())
                                               : 2.0 * M_PI - std::atan2(q.y() - p.y(), q.x() - p.x());
                angled.append({c, normalizeAngle(angle)});
            }
            std::sort(angled.begin(), angled.end(), [](const Angled &a, const Angled &b) {
                if (a.angle != b.angle)
                    return a.angle < b.angle;
                return std::less<const Connection *>()(a.connection, b.connection);
            });
            const int n = angled.size();
            const double height = node->boundingRect().height();
            double spacing = 16.0;
            if (n > 1 && (n - 1) * spacing > 0.75 * height)
                spacing = 0.75 * height / (n - 1);
            for (int i = 0; i < n; ++i) {
                Connection *c = angled.at(i).connection;
                const double offset = (i - (n - 1) / 2.0) * spacing;
                const double span = 75.0 + 50.0 * (n - 1 - i);
                if (c->startNode() == node) {
                    c->m_startOffset = offset;
                    c->m_startSpan = span;
                }
                if (c->endNode() == node) {
                    c->m_endOffset = offset;
                    c->m_endSpan = span;
                }
            }
        }
    }

    for (Connection *c : affectedConnections) {
        if (c->isVisible())
            c->buildPath();
    }
}

bool canConnect(const Node *from, const Node *to)
{
    if (!from || !to || from == to)
        return false;
    if (from->connections(Node::Outgoing).size() >= from->maxOutputs())
        return false;
    if (to->connections(Node::Incoming).size() >= to->maxInputs())
        return false;
    return !to->hasInputFrom(from) && !to->isUpstreamOf(from);
}
