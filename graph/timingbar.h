#pragma once

#include <QGraphicsObject>

class Node;

// A thin bar above a node showing, by its length and its colour from green to red,
// the share of the node's processing time among all nodes. A child item of its node.
class TimingBar : public QGraphicsObject
{
public:
    explicit TimingBar(Node *node);

    double fraction() const { return m_fraction; }
    // The caller repaints.
    void setFraction(double fraction) { m_fraction = fraction; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    double m_fraction = 0.0;
};
