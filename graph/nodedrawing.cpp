// Node: geometry, painting and pointer handling.
#include "graph/node.h"

#include "core/colorutils.h"
#include "graph/connection.h"
#include "graph/nodeoverlayitem.h"
#include "graph/nodepainting.h"
#include "graph/nodescene.h"
#include "graph/scenecolors.h"
#include "graph/undoguard.h"
#include "settings/colors.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

double Node::nodeSelectionZ = 0.0;

namespace {

bool dragStepOpen = false; // a drag of the selected nodes has opened its undo step
// Where on the screen the last press on a node was, and whether the pointer has
// since moved far enough from there to drag. Kept here: Qt tells the events of a
// press's handling the place of the press before it.
QPoint pressedAt;
bool pointerDragging = false;

// The nearest integer, halves rounded up.
int nearest(double x)
{
    return int(std::floor(x + 0.5));
}

// Lighter above the middle, darker below it, with a hard step at the middle.
QBrush boxBrush(const QColor &fill, int effect, const QRectF &rect)
{
    if (effect <= 0)
        return QBrush(fill);
    const int v = fill.value();
    const double f = effect / (maxGradientEffect() * 0.5);
    const int d1 = qMin(nearest(100.0 * f), nearest(v * f * 0.5));
    const int e = nearest(d1 * f * 0.4);
    const int d2 = qMin(nearest(40.0 * f), nearest(v * f * 0.2));
    const int k = nearest(d2 * f * 0.25);
    const auto shade = [&](int value) { return QColor::fromHsv(fill.hsvHue(), fill.hsvSaturation(), value, 255); };
    QLinearGradient gradient(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    gradient.setColorAt(0.0, shade(qMin(v + d1, 255)));
    gradient.setColorAt(0.4999, shade(qMin(v + e, 255)));
    gradient.setColorAt(0.5, shade(qMax(v - k, 0)));
    gradient.setColorAt(1.0, shade(qMax(v - d2, 0)));
    return QBrush(gradient);
}

QFont fontOfPixelSize(int pixelSize)
{
    QFont font = diagramFont();
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}

QList<Node *> selectedNodesOf(QGraphicsScene *scene)
{
    QList<Node *> nodes;
    if (!scene)
        return nodes;
    const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (!item->isSelected())
            continue;
        QGraphicsObject *object = item->toGraphicsObject();
        if (Node *node = object ? qobject_cast<Node *>(object) : nullptr)
            nodes.append(node);
    }
    return nodes;
}

// The view a pointer event came through; null for one sent to the scene directly.
const QGraphicsView *viewOf(const QGraphicsSceneMouseEvent *event)
{
    const QWidget *viewport = event->widget();
    return viewport ? qobject_cast<const QGraphicsView *>(viewport->parentWidget()) : nullptr;
}

// A move of the pointer on the screen as a move over the diagram, at the view's
// scale as it is now.
QPointF sceneDistance(const QGraphicsView *view, const QPoint &screenDistance)
{
    const QTransform toScene = view->viewportTransform().inverted();
    return toScene.map(QPointF(screenDistance)) - toScene.map(QPointF(0.0, 0.0));
}

} // namespace

int Node::gradientEffect() const
{
    return sceneGradientEffect(this);
}

QRectF Node::markerRect() const
{
    const QRectF b = boundingRect();
    const double s = 0.09 * b.width();
    return QRectF(b.x() + 0.3 * s, b.y() + (b.height() - s) / 2.0, s, s);
}

QRectF Node::bodyRect() const
{
    const double pen = selectedPenWidth();
    const double marker = markerRect().width();
    return boundingRect().adjusted(pen + marker, pen, -pen - marker, -pen);
}

QRectF Node::upperRect() const
{
    const QRectF b = bodyRect();
    return QRectF(b.x(), b.y(), b.width(), 0.6 * b.height());
}

QRectF Node::middleBandRect() const
{
    const QRectF b = bodyRect();
    return QRectF(b.x(), b.y() + 0.6 * b.height(), b.width(), 0.2 * b.height());
}

QRectF Node::lowerRect(bool commentShown) const
{
    const QRectF b = bodyRect();
    const double top = (commentShown ? 0.8 : 0.6) * b.height();
    return QRectF(b.x(), b.y() + top, b.width(), b.height() - top);
}

QRectF Node::lowerTextRect(bool commentShown) const
{
    const QRectF l = lowerRect(commentShown);
    return QRectF(l.x() + 0.1 * l.width(), l.y() + 0.4 * l.height(), 0.8 * l.width(), 0.2 * l.height());
}

const Node::Labels &Node::labels(double boxHeight) const
{
    const Settings *store = settings();
    const bool showComments = store ? store->showComments() : true;
    const QString name = displayName();
    const QString size = shortSizeText();
    Labels &l = m_labels;
    if (l.name == name && l.comment == m_comment && l.size == size && l.showComments == showComments
        && l.boxHeight == boxHeight && l.namePixelSize > 0)
        return l;
    l.name = name;
    l.comment = m_comment;
    l.size = size;
    l.showComments = showComments;
    l.boxHeight = boxHeight;

    const QRectF upper = upperRect();
    int pixelSize = qMin(int(upper.height() * 0.5), int(boxHeight / 3.0));
    const double advance = QFontMetricsF(fontOfPixelSize(pixelSize)).horizontalAdvance(name);
    if (advance > upper.width())
        pixelSize = int(pixelSize * qMax(0.6, 0.95 * upper.width() / advance));
    l.namePixelSize = qMax(1, pixelSize);
    const QFontMetricsF nameMetrics(fontOfPixelSize(l.namePixelSize));
    const int nameWidth = int(upper.width());
    const int bracket = name.indexOf(QLatin1Char('['));
    const QStringList lines = bracket >= 0 ? QStringList{name.left(bracket), name.mid(bracket)} : QStringList{name};
    QStringList elided;
    for (const QString &line : lines)
        elided.append(nameMetrics.elidedText(line, Qt::ElideRight, nameWidth));
    l.nameLines = elided.join(QLatin1Char('\n'));

    l.commentShown = showComments && !m_comment.trimmed().isEmpty();
    l.commentLine.clear();
    if (l.commentShown) {
        const QRectF band = middleBandRect();
        l.commentPixelSize = qMax(1, int(band.height() / 1.5));
        QString text = m_comment;
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        l.commentLine = QFontMetricsF(fontOfPixelSize(l.commentPixelSize))
                            .elidedText(text, Qt::ElideRight, int(band.width()));
    }

    const QRectF lower = lowerRect(l.commentShown);
    int sizePixels = qMax(1, int(l.commentShown ? lower.height() / 1.25 : lower.height() / 2.5));
    while (QFontMetricsF(fontOfPixelSize(sizePixels)).horizontalAdvance(size) > lower.width()) {
        const int smaller = int(sizePixels * 0.8);
        if (smaller >= sizePixels || smaller < 1)
            break;
        sizePixels = smaller;
    }
    l.sizePixelSize = sizePixels;
    l.sizeLine = size;
    return l;
}

void Node::setShadow(const QColor &color)
{
    // Painting must not start another paint: the effect repaints on every change.
    if (!color.isValid()) {
        if (m_shadow->isEnabled())
            m_shadow->setEnabled(false);
        return;
    }
    QColor shadow = color;
    shadow.setAlpha(180);
    if (m_shadow->color() != shadow)
        m_shadow->setColor(shadow);
    if (!m_shadow->isEnabled())
        m_shadow->setEnabled(true);
}

QPen Node::outlinePen(QPen pen) const
{
    pen.setJoinStyle(Qt::MiterJoin);
    if (isSelected()) {
        pen.setColor(sceneSelectionColor(this));
        pen.setWidthF(selectedPenWidth());
    } else {
        pen.setColor(borderColor(true));
        pen.setWidthF(m_highlighted ? highlightPenWidth() : m_hovered ? hoverPenWidth() : penWidth());
    }
    return pen;
}

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setShadow(sceneColor(this, ColorRoleShadow, true));

    const QPen pen = outlinePen(painter->pen());
    painter->setPen(pen);
    const QRectF b = boundingRect();
    const double half = pen.widthF() / 2.0;
    const QRectF box = b.adjusted(half, half, -half, -half);

    const int state = status();
    const QColor fill = boxColor(state != Stale);
    painter->setBrush(boxBrush(fill, gradientEffect(), box));
    const int shape = shapeKind();
    const double radius = shape == 0 ? box.width() / 6.0 : box.width() / 24.0;
    if (shape == 0 || shape == 1)
        painter->drawRoundedRect(box, radius, radius, Qt::AbsoluteSize);

    if ((shape == 0 || shape == 1) && (m_highlighted || isSelected())) {
        QColor tint = sceneSelectionColor(this);
        const bool light = isLightColor(fill);
        tint.setAlpha(isSelected() ? (light ? 128 : 64) : (light ? 64 : 32));
        painter->setBrush(tint);
        painter->drawRoundedRect(box, radius, radius, Qt::AbsoluteSize);
    }

    const Labels &text = labels(box.height());
    QPen textPen = painter->pen();
    textPen.setColor(textColor(state != Stale));
    painter->setPen(textPen);
    const QFont nameFont = fontOfPixelSize(text.namePixelSize);
    painter->setFont(nameFont);
    painter->drawText(upperRect(), Qt::AlignCenter, text.nameLines);

    if (text.commentShown) {
        painter->setFont(fontOfPixelSize(text.commentPixelSize));
        painter->drawText(middleBandRect(), Qt::AlignCenter, text.commentLine);
    } else if (!m_comment.trimmed().isEmpty()) {
        const double a = QFontMetricsF(nameFont).horizontalAdvance(QLatin1Char('*'));
        painter->drawText(QPointF(b.x() + b.width() - 2.0 * a, b.y() + 2.0 * a), QStringLiteral("*"));
    }

    if (state == Processing) {
        QRectF bar = lowerTextRect(text.commentShown);
        painter->setPen(QPen(QBrush(Qt::lightGray), 0.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(Qt::lightGray);
        painter->drawRect(bar);
        const double fraction = std::isfinite(m_progressFraction) ? qBound(0.0, m_progressFraction, 1.0) : 0.0;
        bar.setWidth(bar.width() * fraction);
        painter->setBrush(Qt::green);
        painter->drawRect(bar);
    } else if (state == UpToDate || state == Error) {
        painter->setFont(fontOfPixelSize(text.sizePixelSize));
        painter->drawText(lowerRect(text.commentShown), Qt::AlignCenter, text.sizeLine);
    }

    paintStatusIcon(painter, markerRect(), statusIconType());
    painter->restore();
}

void Node::showConnectToOverlay()
{
    if (m_connectToOverlay)
        return;
    m_connectToOverlay = new ConnectToNodeOverlayItem(this);
    const QRectF b = boundingRect();
    const QRectF o = m_connectToOverlay->boundingRect();
    m_connectToOverlay->setPos(b.x() - o.width() / 2.0, b.y() + b.height() / 2.0 - o.height() / 2.0);
    m_connectToOverlay->show();
}

void Node::removeConnectFromOverlay()
{
    delete m_connectFromOverlay;
    m_connectFromOverlay = nullptr;
    update();
}

void Node::removeConnectToOverlay()
{
    delete m_connectToOverlay;
    m_connectToOverlay = nullptr;
    update();
}

void Node::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    const NodeScene *host = nodeSceneOf(this);
    if (!(host && host->isConnecting()) && !m_connectFromOverlay && canAddOutputConnection()) {
        m_connectFromOverlay = new ConnectFromNodeOverlayItem(this);
        const QRectF b = boundingRect();
        const QRectF o = m_connectFromOverlay->boundingRect();
        m_connectFromOverlay->setPos(b.x() + b.width() - o.width() / 2.0,
                                     b.y() + b.height() / 2.0 - o.height() / 2.0);
        m_connectFromOverlay->show();
    }
    m_hovered = true;
    for (Connection *c : qAsConst(m_connections)) {
        c->setHovered(true);
        c->update();
    }
    update();
}

void Node::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    removeConnectFromOverlay();
    m_hovered = false;
    for (Connection *c : qAsConst(m_connections)) {
        c->setHovered(false);
        c->update();
    }
    update();
}

void Node::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pressedAt = event->screenPos();
    pointerDragging = false;
    QGraphicsObject::mousePressEvent(event);
    // A press starts a new drag: positions set by the program since the last drag
    // (placing, snapping) must not stand for one.
    for (Node *node : selectedNodesOf(scene()))
        node->setMoved(false);
    setMoved(false);
    removeConnectFromOverlay();
}

void Node::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A drag is the pointer's own move on the screen. The view changing under a
    // still pointer (the item pane coming, the view zooming to fit or scrolling)
    // moves the pointer over the diagram, and Qt's dragging would take that for a
    // move of the item: the items follow the pointer's move since the press as the
    // view shows it now, once it is far enough to be no slip of a click.
    if (const QGraphicsView *view = viewOf(event); view && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = event->screenPos() - pressedAt;
        if (!pointerDragging && moved.manhattanLength() < QApplication::startDragDistance())
            return;
        pointerDragging = true;
        event->setButtonDownScenePos(Qt::LeftButton, event->scenePos() - sceneDistance(view, moved));
    }
    QGraphicsObject::mouseMoveEvent(event);
}

void Node::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Not dragged, a release is the end of a click wherever the view has moved the
    // pointer over the diagram: a click on one of several chosen items chooses it
    // alone.
    if (!pointerDragging && viewOf(event))
        event->setButtonDownScenePos(Qt::LeftButton, event->scenePos());
    pointerDragging = false;
    QGraphicsObject::mouseReleaseEvent(event);
    if (m_moved) {
        NodeScene *host = nodeSceneOf(this);
        if (host && host->snapToGrid()) {
            const QList<Node *> selected = selectedNodesOf(scene());
            host->snapNodesToGrid(selected);
            updateConnectionPaths(selected);
        }
    }
    endDragStep();
    if (m_moved)
        emit nodePosChanged(this);
}

bool Node::sceneEvent(QEvent *event)
{
    if (event->type() == QEvent::UngrabMouse)
        endDragStep();
    return QGraphicsObject::sceneEvent(event);
}

void Node::endDragStep()
{
    if (dragStepOpen) {
        dragStepOpen = false;
        UndoGuard::end();
    }
}

QVariant Node::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (scene()) {
        switch (change) {
        case ItemSelectedChange:
            if (value.toBool()) {
                nodeSelectionZ += 0.001;
                setZValue(nodeSelectionZ);
                for (Connection *c : qAsConst(m_connections))
                    c->setZValue(Connection::zValueFor(nodeSelectionZ));
            }
            break;
        case ItemPositionChange:
            // Only the pointer's drag of the selection is a step of its own, from the
            // first move to the release. The program's moves (placing, snapping)
            // belong to the step of the command that makes them.
            if (!m_moved && isSelected() && !dragStepOpen && scene()->mouseGrabberItem()) {
                dragStepOpen = true;
                UndoGuard::begin(QStringLiteral("move item(s)"));
            }
            m_moved = true;
            break;
        case ItemPositionHasChanged:
            // Routed once the node stands at its new place, so that no arrow lags
            // behind the box.
            updateConnectionPaths({this});
            break;
        default:
            break;
        }
    }
    return QGraphicsObject::itemChange(change, value);
}
