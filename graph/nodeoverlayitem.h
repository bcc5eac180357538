#pragma once

#include <QGraphicsObject>

class Node;

// A round button with a plus sign standing on a node (its parent item, so it moves
// and dies with it). The scene tells the two kinds below apart by their class when
// the user presses one.
class NodeOverlayItem : public QGraphicsObject
{
    Q_OBJECT

public:
    // Hidden until the node shows it.
    explicit NodeOverlayItem(Node *node);
    // A button deleted under the mouse leaves no hand cursor behind.
    ~NodeOverlayItem() override;

    Node *node() const { return m_node; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // A mouse button was released over the button.
    void clicked(Node *node);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    Node *m_node; // the parent item
};

// Shown on a hovered node that may feed another: starts a connection from it.
class ConnectFromNodeOverlayItem : public NodeOverlayItem
{
    Q_OBJECT

public:
    using NodeOverlayItem::NodeOverlayItem;
};

// Shown on every node a connection being drawn may end at: ends it there.
class ConnectToNodeOverlayItem : public NodeOverlayItem
{
    Q_OBJECT

public:
    using NodeOverlayItem::NodeOverlayItem;
};
