/*
 * Draws the round status marks and supplies the font for canvas texts. A mark is painted in two
 * steps, a coloured disc and then a white symbol, with its measures taken from the target
 * rectangle so that it scales. The pixmap function runs the same painting on a transparent
 * picture, so widgets and canvas show identical marks.
 */
#include "graph/nodepainting.h"

#include "graph/node.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace {

// The ellipse is only 1 x 1, centred on the bottom edge of inner; the current pen's outline
// thickens it. With a pen 2 wide the dot comes out about 3 across.
void drawDot(QPainter *painter, const QRectF &inner)
{
    painter->drawEllipse(QRectF(inner.center().x() - 0.5, inner.bottom() - 0.5, 1.0, 1.0));
}

} // namespace

void paintStatusIcon(QPainter *painter, const QRectF &rect, int iconType)
{
    QColor disc;
    switch (iconType) {
    case StatusIconEmpty:
        disc = Qt::gray;
        break;
    // These two share a disc colour; only the white symbol tells them apart.
    case StatusIconProcessing:
    case StatusIconNeedsUpdate:
        disc = Qt::lightGray;
        break;
    case StatusIconUpToDate:
        disc = QColor(0x00, 0xaa, 0x00);
        break;
    case StatusIconWarnings:
        disc = QColor(0xfd, 0x9a, 0x00);
        break;
    case StatusIconError:
        disc = QColor(0xaa, 0x00, 0x00);
        break;
    default:
        // Leaves before save(), so an unknown value changes nothing on the painter.
        return;
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(disc);
    painter->drawEllipse(rect);

    painter->setPen(QPen(QBrush(Qt::white), rect.height() / 9.0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // A quarter is cut from each side: a 16 x 16 rect leaves an 8 x 8 field for the symbol.
    const double margin = 0.25 * rect.width();
    const QRectF inner = rect.adjusted(margin, margin, -margin, -margin);
    const double cx = inner.center().x();
    switch (iconType) {
    case StatusIconEmpty:
        painter->drawEllipse(inner);
        painter->drawLine(inner.bottomLeft(), inner.topRight());
        break;
    case StatusIconProcessing:
        // The two diagonals cross in the middle, which makes an hourglass.
        painter->drawPolyline(QPolygonF({inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(),
                                         inner.topLeft()}));
        break;
    case StatusIconUpToDate:
        // In an 8 x 8 field the tick starts 2.64 above the bottom left, touches the bottom 2.64
        // further right and ends at the top right.
        painter->drawPolyline(QPolygonF({QPointF(inner.left(), inner.bottom() - 0.33 * inner.height()),
                                         QPointF(inner.left() + 0.33 * inner.width(), inner.bottom()),
                                         inner.topRight()}));
        break;
    case StatusIconWarnings:
        painter->drawLine(QPointF(cx, inner.top()), QPointF(cx, inner.top() + 0.5 * inner.height()));
        painter->setBrush(Qt::white);
        drawDot(painter, inner);
        break;
    case StatusIconError: {
        const double m = 0.1 * inner.width();
        const QRectF cross = inner.adjusted(m, m, -m, -m);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.topRight(), cross.bottomLeft());
        break;
    }
    case StatusIconNeedsUpdate:
        // Angles are sixteenths of a degree, counterclockwise from three o'clock. The arc starts
        // at the bottom of its circle, where the stem joins, and runs 230 degrees over the right
        // and top to the upper left.
        painter->drawArc(QRectF(cx - inner.height() / 4.0, inner.top(), inner.height() / 2.0, inner.height() / 2.0),
                         -90 * 16, 230 * 16);
        painter->drawLine(QPointF(cx, inner.top() + 0.5 * inner.height()),
                          QPointF(cx, inner.top() + 0.66 * inner.height()));
        painter->setBrush(Qt::white);
        drawDot(painter, inner);
        break;
    default:
        break;
    }
    painter->restore();
}

QPixmap statusIconPixmap(int iconType, int size)
{
    // At least 1 x 1, since a painter cannot begin on a null pixmap.
    QPixmap pixmap(qMax(1, size), qMax(1, size));
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    paintStatusIcon(&painter, QRectF(pixmap.rect()), iconType);
    return pixmap;
}

QFont diagramFont()
{
    // Looked up once: the canvas paints thousands of texts.
    static const QFont font = [] {
        // Needs the application object, so the first call must come after that exists.
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.setWeight(QFont::Normal);
        f.setStyle(QFont::StyleNormal);
        f.setUnderline(false);
        return f;
    }();
    return font;
}
