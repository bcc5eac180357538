#pragma once

#include <QGraphicsPathItem>
#include <QLineF>

class QColor;

// The straight arrow that follows the mouse while the user draws a new connection,
// from the start node's right-hand edge to the pointer. Drawn above everything.
class ConnectionGuide : public QGraphicsPathItem
{
public:
    ConnectionGuide(const QLineF &line, const QColor &color);

    // The line given at construction: its first point is where the connection starts.
    QLineF line() const { return m_line; }
    // A segment from the line's first point to its second, with an arrow head whose
    // tip is the second point; the stored line stays.
    void updatePath(const QLineF &line);

private:
    QLineF m_line;
};
