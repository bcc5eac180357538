/*
 * Implements a text note on the canvas: a coloured box, optionally with an arrow tip on one side,
 * and text shrunk to fit. Painting insets the bounds for the pen, builds the polygon, fills it,
 * tints it when selected and then draws the text in the part the tip leaves free. The fitted font
 * size is kept between paints, and changing the arrow or the comment drops it. As a note takes no
 * part in processing, its status is set once and the processing overrides do nothing.
 */
#include "graph/notenode.h"

#include "core/colorutils.h"
#include "core/texthelpers.h"
#include "graph/nodepainting.h"
#include "graph/scenecolors.h"
#include "core/options.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The rectangle left for the box when an arrow tip takes d on its side.
QRectF reducedRect(const QRectF &rect, int arrow, double d)
{
    switch (arrow) {
    case ArrowUp:
        return rect.adjusted(0, d, 0, 0);
    case ArrowRight:
        return rect.adjusted(0, 0, -d, 0);
    case ArrowDown:
        return rect.adjusted(0, 0, 0, -d);
    case ArrowLeft:
        return rect.adjusted(d, 0, 0, 0);
    default:
        return rect;
    }
}

// Cut to a whole number: a height of 100 gives 16, and below 6 the tip is flat.
double arrowDepth(const QRectF &rect)
{
    return int(rect.height() / 6.0);
}

} // namespace

NoteNode::NoteNode(uint id, const QString &comment, int arrow, const QColor &color)
    : Node(id, comment, QString()), m_arrow(arrow), m_color(color)
{
    // Written directly to the field, because setStatus does nothing in this class.
    m_status = UpToDate;
}

// The default colour is the first table entry, so reordering the table changes it.
NoteNode::NoteNode() : NoteNode(~0u, QString(), ArrowNone, namedColors().constFirst().first)
{
}

NoteNode::~NoteNode() = default;

QList<QPair<QColor, QString>> NoteNode::namedColors()
{
    static const char *const table[][2] = {
        {"#ffffff", "White"},    {"#ffffb3", "Yellow"},       {"#bebada", "Mauve"},
        {"#fb8072", "Red"},      {"#fdb462", "Orange"},       {"#bc80bd", "Magenta"},
        {"#75c6ff", "Cyan"},     {"#71f5b7", "Turquoise"},    {"#d9d9d9", "Gray"},
        {"#d50000", "Dark Red"}, {"#8e24AA", "Dark Magenta"}, {"#3288c1", "Dark Cyan"},
        {"#25bda8", "Dark Turquoise"}, {"#616161", "Dark Gray"}, {"#000000", "Black"},
    };
    QList<QPair<QColor, QString>> colors;
    for (const auto &entry : table)
        colors.append({QColor(QLatin1String(entry[0])), QString::fromLatin1(entry[1])});
    return colors;
}

void NoteNode::setArrow(int arrow)
{
    // The arrow changes both the room for the text and the length it is cut to, so the old fitted
    // size no longer applies.
    m_cachedPixelSize.reset();
    m_arrow = arrow;
    // The shadow keeps the last drawing until the item itself asks to be drawn again.
    update();
}

// Corners run clockwise from the top left, with the tip inserted between the two corners of its
// side. The tip stays inside rect: 120 x 60 with ArrowRight has depth 10, so the box is 110 wide
// and the tip lies at (120, 30).
QPolygonF NoteNode::outline(const QRectF &rect, int arrow)
{
    if (arrow == ArrowNone)
        return QPolygonF(rect);
    const double d = arrowDepth(rect);
    const QRectF r = reducedRect(rect, arrow, d);
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    const QPointF topLeft = r.topLeft();
    const QPointF topRight(x + w, y);
    const QPointF bottomRight(x + w, y + h);
    const QPointF bottomLeft(x, y + h);
    switch (arrow) {
    case ArrowUp:
        return QPolygonF({topLeft, QPointF(x + w / 2.0, y - d), topRight, bottomRight, bottomLeft});
    case ArrowRight:
        return QPolygonF({topLeft, topRight, QPointF(x + w + d, y + h / 2.0), bottomRight, bottomLeft});
    case ArrowDown:
        return QPolygonF({topLeft, topRight, bottomRight, QPointF(x + w / 2.0, y + h + d), bottomLeft});
    case ArrowLeft:
        return QPolygonF({topLeft, topRight, bottomRight, bottomLeft, QPointF(x - d, y + h / 2.0)});
    default:
        return QPolygonF({topLeft, topRight, bottomRight, bottomLeft});
    }
}

Node *NoteNode::clone() const
{
    // The copy carries the same id as the original.
    auto *copy = new NoteNode(uint(m_id), m_comment, m_arrow, m_color);
    copy->setPos(pos());
    return copy;
}

QString NoteNode::toolTip(bool detailed) const
{
    return truncateText(m_comment, detailed ? 512 : 256, true);
}

void NoteNode::setComment(const QString &comment)
{
    // The fitted size belongs to the old text.
    m_cachedPixelSize.reset();
    Node::setComment(comment);
    update();
}

QString NoteNode::displayName() const
{
    return QStringLiteral("Note");
}

QColor NoteNode::borderColor(bool active) const
{
    return sceneColor(this, ColorRoleNoteBorder, active);
}

QColor NoteNode::boxColor(bool active) const
{
    return active ? m_color : lighterColor(m_color);
}

QColor NoteNode::textColor(bool active) const
{
    return sceneColor(this, ColorRoleNoteText, active);
}

void NoteNode::setStatus(int, bool)
{
    // A note holds no data: it is never stale, so no reset makes it one.
}

void NoteNode::process(bool, bool)
{
}

QVariantList NoteNode::toVariantList() const
{
    QVariantList list = Node::toVariantList();
    // Appended after the base values, whose positions in the list therefore stay the same; a
    // reader has to expect the arrow before the colour.
    list << m_arrow << m_color;
    return list;
}

QString NoteNode::description() const
{
    return QStringLiteral("Add a useful comment.");
}

QString NoteNode::helpTopic() const
{
    return QStringLiteral("Comments");
}

InfoRows NoteNode::specificInfoRows(bool, bool) const
{
    return {};
}

InfoRows NoteNode::optionSummary() const
{
    return {};
}

QString NoteNode::resultSummary() const
{
    return QString();
}

void NoteNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    setShadow(sceneColor(this, ColorRoleShadow, true));

    const QPen pen = outlinePen(painter->pen());
    painter->setPen(pen);
    // The pen is centred on the outline, so half its width is taken off each side to keep the
    // border within the bounds.
    const double half = pen.widthF() / 2.0;
    const QRectF rect = boundingRect().adjusted(half, half, -half, -half);
    const QPolygonF box = outline(rect, m_arrow);
    painter->setBrush(QBrush(boxColor(true)));
    painter->drawPolygon(box, Qt::OddEvenFill);
    if (isSelected()) {
        QColor tint = sceneSelectionColor(this);
        // The tint is laid over the filled box, twice as opaque on a light note as on a dark one.
        tint.setAlpha(isLightColor(m_color) ? 128 : 64);
        painter->setBrush(QBrush(tint));
        painter->drawPolygon(box, Qt::OddEvenFill);
    }

    // Must use the same rectangle and depth as outline() does, or the text would run into the tip
    // or sit off centre in the box.
    const QRectF reduced = m_arrow == ArrowNone ? rect : reducedRect(rect, m_arrow, arrowDepth(rect));
    const double margin = reduced.height() / 20.0;
    const QRectF textRect = reduced.adjusted(margin, margin, -margin, -margin);
    painter->setPen(textColor(true));
    QFont font = diagramFont();
    // The limit is lower with an arrow, which leaves less room for text. The fitting below
    // measures this shortened text, the same one that is drawn.
    const QString text = truncateText(m_comment.trimmed(), m_arrow == ArrowNone ? 128 : 100, true);
    // Measured only on the first paint after a reset, since each trial size lays the text out
    // again.
    if (!m_cachedPixelSize)
        m_cachedPixelSize = fitNotePixelSize(font, textRect, text);
    font.setPixelSize(*m_cachedPixelSize);
    painter->setFont(font);
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

// Tries sizes from half the height downwards, cutting about 15 percent each time. A height of 40
// tries 20, 17, 14, 11 and 9 and then settles for 7. Sizes of 7 or less are returned unmeasured,
// so very long text may still overflow. The font is taken by value, so the trials leave the
// caller's font alone.
int fitNotePixelSize(QFont font, const QRectF &rect, const QString &text)
{
    // The width counts too: wrapping breaks only between words, so one long word can be wider than
    // the rectangle.
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        const QRectF bounds =
            QFontMetricsF(font).boundingRect(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
        return bounds.width() <= rect.width() && bounds.height() <= rect.height();
    };
    // A pixel size must be above zero, even for a flat rectangle.
    int size = qMax(1, int(rect.height() / 2.0));
    while (size > 7 && !fits(size))
        size = qMax(1, int(size * 0.85));
    return size;
}
