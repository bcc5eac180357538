#include "graph/node.h"

#include <QPainter>

int Node::nodeIdCounter = 0;

Node::Node(const QString &alias, const QString &comment)
    : m_alias(alias.trimmed()), m_comment(comment)
{
    setId(-1);
}

Node::~Node() = default;

void Node::setId(int id)
{
    if (id == -1)
        m_id = nodeIdCounter++;
    else
        m_id = id;
}

QRectF Node::boundingRect() const
{
    return QRectF(0, 0, 180, 90);
}

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawRect(boundingRect());
}

void Node::onProcessed(double fractionProcessed)
{
    emit processed(this, fractionProcessed);
}
