#pragma once

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QPixmapCache>

// The drop shadow of a node, kept as a picture while the node looks the same: the
// blur is by far the dearest part of painting a node, and a node is repainted far
// more often than it changes (a neighbour dragged over it, progress elsewhere).
class NodeShadowEffect : public QGraphicsDropShadowEffect
{
public:
    explicit NodeShadowEffect(QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;

private:
    QPixmapCache::Key m_cached;
    qint64 m_sourceKey = 0;
    QColor m_color;
    qreal m_radius = 0.0;
    QPointF m_offset;
};
