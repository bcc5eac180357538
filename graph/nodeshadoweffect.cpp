#include "graph/nodeshadoweffect.h"

#include <QPainter>
#include <QPixmap>

NodeShadowEffect::NodeShadowEffect(QObject *parent) : QGraphicsDropShadowEffect(parent) {}

void NodeShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // The node as the shadow's drawing takes it: in device pixels, padded to the
    // shadow. The source keeps its key while the node has not changed.
    QPoint at;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    QPixmap picture;
    const bool same = m_sourceKey == source.cacheKey() && m_color == color() && m_radius == blurRadius()
                      && m_offset == offset();
    if (!same || !QPixmapCache::find(m_cached, &picture)) {
        picture = QPixmap(source.size());
        picture.setDevicePixelRatio(source.devicePixelRatioF());
        picture.fill(Qt::transparent);
        {
            // The shadow and the node drawn by the standard effect, shifted so
            // that the device position becomes the picture's corner.
            QPainter canvas(&picture);
            const QSize logical = (QSizeF(source.size()) / source.devicePixelRatioF()).toSize();
            canvas.setWindow(QRect(at, logical));
            canvas.setViewport(QRect(QPoint(0, 0), logical));
            QGraphicsDropShadowEffect::draw(&canvas);
        }
        m_cached = QPixmapCache::insert(picture);
        m_sourceKey = source.cacheKey();
        m_color = color();
        m_radius = blurRadius();
        m_offset = offset();
    }
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(at, picture);
    painter->setWorldTransform(restore);
}
