#pragma once

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QImage>

class QPixmap;

// The drop shadow of a node, drawn like the standard effect's but blurred on a
// small copy and kept while the node looks the same: painting a diagram of a
// thousand items would otherwise spend nearly all its time blurring shadows, and
// a node is repainted far more often than it changes.
class NodeShadowEffect : public QGraphicsDropShadowEffect
{
public:
    explicit NodeShadowEffect(QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;

private:
    QImage m_shadow; // small; stretched over the picture when drawn
    qint64 m_sourceKey = 0;
    QColor m_color;
    qreal m_radius = 0.0;
};

// The shadow of a picture: its alpha blurred about as a gaussian whose radius is
// given in device pixels, in the colour, as a picture `shrink` times smaller than
// the source (to be drawn stretched over it).
QImage dropShadow(const QPixmap &source, qreal radius, const QColor &color, int *shrink);
