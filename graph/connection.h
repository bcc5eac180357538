#pragma once

#include <QGraphicsPathItem>
#include <QList>
#include <QPolygonF>

class Node;

// The edge of the diagram, from the right-hand edge of its start node (whose table
// flows along it) to the left-hand edge of its end node. Both nodes list it until
// remove(); the scene that holds it owns it. Several connections on one side of a
// node are spread along that edge in the direction of their far ends, so the curves
// do not cross near the node.
class Connection : public QGraphicsPathItem
{
public:
    // Registers itself with both nodes. The path is built by updateConnectionPaths
    // once the connection stands in its scene.
    Connection(Node *start, Node *end);
    ~Connection() override;

    // Detaches from both nodes, then deletes itself (leaving its scene).
    virtual void remove();

    Node *startNode() const { return m_startNode; }
    Node *endNode() const { return m_endNode; }
    // 0 the start node, 1 the end node, null otherwise.
    Node *node(int i) const;
    int startNodeId() const;
    int endNodeId() const;

    bool isHovered() const { return m_hovered; }
    // The caller repaints.
    void setHovered(bool hovered) { m_hovered = hovered; }

    double startOffset() const { return m_startOffset; }
    double endOffset() const { return m_endOffset; }
    double startSpan() const { return m_startSpan; }
    double endSpan() const { return m_endSpan; }
    QPolygonF arrow() const { return m_arrow; }

    // Connections lie in a layer below every item, so that an item and its buttons
    // take the pointer before a connection that passes under them or ends at their
    // edge. Within the layer they keep the order of their nodes' z values (the
    // connections of the node selected last on top).
    static double zValueFor(double nodeZ) { return nodeZ - LayerDepth; }

    // Re-routes the connections around one node (after it moved).
    static void updatePath(Node *node);
    // Rebuilds the curve and the arrow head from the routing fields.
    void buildPath();

    // The head of an arrow ending at the line's second point: a triangle with that
    // apex angle and sides of that length. baseCentre, when given, receives the
    // middle of the side opposite the tip.
    static QPolygonF arrowHead(const QLineF &line, double apexAngle, double side, QPointF *baseCentre);

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    friend void updateConnectionPaths(const QList<Node *> &nodes);

    // Far more than the z values selections give nodes (0.001 each).
    static constexpr double LayerDepth = 1.0e6;

    void highlightNodes(bool on);

    bool m_hovered = false;
    Node *m_startNode = nullptr; // not owned
    Node *m_endNode = nullptr;   // not owned
    QPolygonF m_arrow;
    double m_startOffset = 0.0;
    double m_endOffset = 0.0;
    double m_startSpan = 0.0;
    double m_endSpan = 0.0;
};

// Re-routes every connection of the given nodes and of their neighbours: spreads
// the attachment points on each side and rebuilds the visible paths.
void updateConnectionPaths(const QList<Node *> &nodes);

// Whether a new connection may run from -> to: both exist and differ, from has a
// free output, to has a free input and no input from from yet, and to is not
// upstream of from (the diagram stays free of cycles).
bool canConnect(const Node *from, const Node *to);
