#include "graph/nodeshadoweffect.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace {

// One pass of a box blur of half-width r along lines of n values spaced by step,
// with zeros beyond both ends.
void boxBlurLines(std::vector<int> &bits, int lines, int lineStep, int n, int step, int r)
{
    std::vector<int> values(size_t(n), 0);
    const int width = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        int *p = bits.data() + qptrdiff(line) * lineStep;
        for (int i = 0; i < n; ++i)
            values[size_t(i)] = p[qptrdiff(i) * step];
        int sum = 0;
        for (int i = 0; i <= r && i < n; ++i)
            sum += values[size_t(i)];
        for (int i = 0; i < n; ++i) {
            p[qptrdiff(i) * step] = (sum + width / 2) / width;
            if (i + r + 1 < n)
                sum += values[size_t(i + r + 1)];
            if (i - r >= 0)
                sum -= values[size_t(i - r)];
        }
    }
}

} // namespace

QImage dropShadow(const QPixmap &source, qreal radius, const QColor &color, int *shrink)
{
    const QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The standard effect pads the picture by the radius: the shadow fades out within it.
    const double sigma = qMax(0.5, radius * source.devicePixelRatioF() / 3.0);
    // At these radii nothing of the detail a smaller copy drops would show.
    const int k = qBound(1, int(sigma / 4.0), 8);
    const int w = (image.width() + k - 1) / k;
    const int h = (image.height() + k - 1) / k;
    std::vector<int> alpha(size_t(w) * size_t(h), 0);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int *row = alpha.data() + qptrdiff(y / k) * w;
        for (int x = 0; x < image.width(); ++x)
            row[x / k] += qAlpha(line[x]);
    }
    const int cell = k * k;
    for (int &a : alpha)
        a /= cell;

    // Three box passes each way come close to a gaussian of that deviation.
    const double small = sigma / k;
    const int r = qMax(1, int(std::lround((std::sqrt(4.0 * small * small + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurLines(alpha, h, w, w, 1, r);
        boxBlurLines(alpha, w, 1, h, w, r);
    }

    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    const int red = color.red();
    const int green = color.green();
    const int blue = color.blue();
    const int opacity = color.alpha();
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        const int *row = alpha.data() + qptrdiff(y) * w;
        for (int x = 0; x < w; ++x)
            line[x] = qPremultiply(qRgba(red, green, blue, qBound(0, row[x], 255) * opacity / 255));
    }
    *shrink = k;
    return shadow;
}

NodeShadowEffect::NodeShadowEffect(QObject *parent) : QGraphicsDropShadowEffect(parent) {}

void NodeShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // The node in device pixels, padded to the shadow; the picture keeps its key
    // while the node has not changed.
    QPoint at;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    if (m_shadow.isNull() || m_sourceKey != source.cacheKey() || m_color != color() || m_radius != blurRadius()) {
        int shrink = 1;
        m_shadow = dropShadow(source, blurRadius(), color(), &shrink);
        m_sourceKey = source.cacheKey();
        m_color = color();
        m_radius = blurRadius();
    }
    const QSizeF size = QSizeF(source.size()) / source.devicePixelRatioF();
    const QRectF area(at, size);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setClipRect(area, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area.translated(offset()), m_shadow);
    painter->restore();
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(at, source);
    painter->setWorldTransform(restore);
}
