/*
 * Each zoom made here ends in scale() or fitInView() and then emits zoomButtonClicked. Manual
 * steps and fits to the selection clear m_autoZoom, while onZoomToFit sets it, so resizes and node
 * changes refit the diagram only until the next manual zoom. Shift switches the view to
 * non-interactive hand dragging, and the wheel, key, drop, tip and pinch handlers test that state.
 * The lens is painted over the finished view at the last mouse position, so whatever moves the
 * pointer or the contents must also invalidate the viewport.
 */
#include "graph/graphpane.h"

#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "graph/connection.h"
#include "graph/graphpanemenus.h"
#include "graph/graphpanetooltip.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeordering.h"
#include "settings/settings.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPinchGesture>
#include <QPixmapCache>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr double MaxZoom = 3.0;
constexpr double MinZoom = 0.1;
// The steps are reciprocal, 1.25 x 0.8 = 1, so one step in and one step out give the former scale
// again.
constexpr double ZoomInStep = 1.25;
constexpr double ZoomOutStep = 0.8;
// The smallest scene area a fit shows, so that a lone node is not blown up.
constexpr double MinFitWidth = 658.8;
constexpr double MinFitHeight = 329.4;
constexpr qint64 CopyQuestionValues = 1000000;
// QPixmapCache counts in KiB: 65536 KiB are 64 MiB.
constexpr int PictureCacheKiB = 64 * 1024;

// Connections are plain graphics items, for which toGraphicsObject gives null, so they do not
// count.
bool hasAnyNode(const QGraphicsScene *scene)
{
    if (!scene)
        return false;
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        QGraphicsObject *object = item->toGraphicsObject();
        if (object && qobject_cast<Node *>(object))
            return true;
    }
    return false;
}

// The fallback applies when there is no settings object.
int settingOr(int (Settings::*getter)() const, int fallback)
{
    const Settings *store = settings();
    return store ? (store->*getter)() : fallback;
}

bool hasRange(const QScrollBar *bar)
{
    return bar && bar->maximum() != bar->minimum();
}
} // namespace

GraphPane::GraphPane(QWidget *parent)
    : QGraphicsView(parent), m_menus(new GraphPaneMenus(this)), m_paneToolTip(std::make_unique<GraphPaneToolTip>(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Steps keep the view's centre in place; wheelEvent changes the anchor for its own step and
    // puts this one back.
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::RubberBandDrag);
    setMouseTracking(true);
    viewport()->grabGesture(Qt::PinchGesture);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Room for the pictures of all the nodes of a large diagram, which their
    // shadows draw from: redrawn on every repaint, each would blur its shadow again.
    if (QPixmapCache::cacheLimit() < PictureCacheKiB)
        QPixmapCache::setCacheLimit(PictureCacheKiB);
}

// Defined here, where GraphPaneToolTip is a complete type, as the unique_ptr needs to delete it.
GraphPane::~GraphPane() = default;

GraphScene *GraphPane::graphScene() const
{
    return qobject_cast<GraphScene *>(scene());
}

bool GraphPane::canZoomIn() const
{
    return currentScale() < MaxZoom;
}

bool GraphPane::canZoomOut() const
{
    return currentScale() > MinZoom;
}

// m11 is the horizontal factor; it stands for the whole zoom only while the view is neither
// rotated nor sheared.
double GraphPane::currentScale() const
{
    return transform().m11();
}

// Switching on fits at once; switching off leaves the present zoom as it is.
void GraphPane::setAutoZoom(bool on)
{
    m_autoZoom = on;
    onAutoZoom();
}

void GraphPane::hideToolTip()
{
    QToolTip::hideText();
    m_paneToolTip->clear();
}

QString GraphPane::emptyHint()
{
    return QStringLiteral("ADD YOUR DATA\ndrag files here; or\nclick [%1] or [%2] buttons")
        .arg(QStringLiteral("From File"), QStringLiteral("From Clipboard"));
}

void GraphPane::zoomBy(double factor)
{
    // Cleared before scaling: a new scale can show or hide scroll bars, and the resize that
    // follows would refit the diagram and undo the step.
    m_autoZoom = false;
    scale(factor, factor);
    emit zoomButtonClicked();
}

// Leaves m_autoZoom to the callers, which set or clear it before the fit. MinZoom and MaxZoom do
// not bound a fit.
void GraphPane::fitRect(const QRectF &rect)
{
    fitInView(rect, Qt::KeepAspectRatio);
    emit zoomButtonClicked();
}

void GraphPane::onZoomIn()
{
    zoomBy(ZoomInStep);
}

void GraphPane::onZoomOut()
{
    zoomBy(ZoomOutStep);
}

void GraphPane::onZoomToFit()
{
    m_autoZoom = true;
    QRectF rect = sceneRect();
    if (rect.width() < MinFitWidth) {
        // Half of the missing width goes to each side, which keeps the diagram centred: a scene
        // 400 wide grows by (658.8 - 400) / 2 = 129.4 left and right.
        const double grow = (MinFitWidth - rect.width()) / 2.0;
        rect.adjust(-grow, 0.0, grow, 0.0);
    }
    if (rect.height() < MinFitHeight) {
        const double grow = (MinFitHeight - rect.height()) / 2.0;
        rect.adjust(0.0, -grow, 0.0, grow);
    }
    fitRect(rect);
}

void GraphPane::onAutoZoom()
{
    if (m_autoZoom)
        onZoomToFit();
}

void GraphPane::zoomToSelected()
{
    const QList<Node *> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    m_autoZoom = false;
    QRectF rect;
    for (const Node *node : selected)
        rect |= node->sceneBoundingRect();
    // The margin is cut at the scene's edge: with a scene starting at x = 0, a node from 10 to 110
    // gives -80 to 200, clipped to 0 to 200.
    fitRect(rect.adjusted(-90.0, -45.0, 90.0, 45.0).intersected(sceneRect()));
}

// Twice the margin of zoomToSelected, and not clipped, so the view may show ground outside the
// scene rectangle.
void GraphPane::zoomToSelectedWithMargin()
{
    QRectF rect;
    for (const Node *node : selectedNodes())
        rect |= node->sceneBoundingRect();
    // Without a selection the rectangle is still null; returning here leaves the automatic fit on.
    if (rect.width() <= 0.0 || rect.height() <= 0.0)
        return;
    m_autoZoom = false;
    fitRect(rect.adjusted(-180.0, -90.0, 180.0, 90.0));
}

// A null node means there is no neighbour in that direction; the selection then stays.
void GraphPane::stepTo(Node *node)
{
    if (!node || !scene())
        return;
    // setSelected only adds to the selection, so the old one has to go first.
    scene()->clearSelection();
    node->setSelected(true);
    ensureVisible(node, 50, 50);
    QToolTip::hideText();
}

// Takes the list by value, so sorting reorders only this copy.
void GraphPane::stepToFirstOf(QList<Node *> nodes)
{
    if (nodes.isEmpty())
        return;
    sortNodesByYThenX(nodes);
    stepTo(nodes.first());
}

// Empty when the scene is not a diagram, so a non-empty result also proves that graphScene() is
// not null. The stepping methods rely on this.
QList<Node *> GraphPane::selectedNodes() const
{
    const GraphScene *diagram = graphScene();
    return diagram ? diagram->nodes(true) : QList<Node *>();
}

void GraphPane::selectNextNode()
{
    const QList<Node *> selected = selectedNodes();
    if (!selected.isEmpty())
        stepTo(graphScene()->nextNode(selected.first()));
}

void GraphPane::selectPreviousNode()
{
    const QList<Node *> selected = selectedNodes();
    if (!selected.isEmpty())
        stepTo(graphScene()->previousNode(selected.first()));
}

void GraphPane::selectUpstreamNode()
{
    const QList<Node *> selected = selectedNodes();
    if (!selected.isEmpty())
        stepToFirstOf(selected.first()->upstreamNodes());
}

void GraphPane::selectDownstreamNode()
{
    const QList<Node *> selected = selectedNodes();
    if (!selected.isEmpty())
        stepToFirstOf(selected.first()->downstreamNodes());
}

void GraphPane::onNodesAdded()
{
    // Fit first, then scroll: a fit recentres the view and would undo the scrolling. With the
    // automatic fit off, the scrolling alone brings the new node into view.
    onAutoZoom();
    const QList<Node *> selected = selectedNodes();
    if (!selected.isEmpty())
        ensureVisible(selected.first(), 50, 50);
    viewport()->update();
}

void GraphPane::onNodesDeleted()
{
    // The item whose tip was shown last may be gone.
    m_paneToolTip->clear();
    onAutoZoom();
    viewport()->update();
}

void GraphPane::onCopyDataSelected()
{
    const QList<Node *> selected = selectedNodes();
    if (selected.size() != 1)
        return;
    const Dataset *table = selected.first()->dataset();
    // 64 bits, as the product can exceed an int: 100000 rows x 30000 columns are 3000000000
    // values.
    const qint64 rows = table->rowCount();
    const qint64 columns = table->columnCount();
    if (rows * columns >= CopyQuestionValues) {
        const QString question = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                     .arg(rows)
                                     .arg(columns);
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(table->toMimeData(settingOr(&Settings::copyDataAs, 0)),
                                              QClipboard::Clipboard);
}

void GraphPane::onMagnifyUnderCursor(bool on)
{
    // Dropped on each call, so no buffers are held while the lens is off; paintLens makes them
    // again when needed.
    m_lensMask = QBitmap();
    m_lensPixmap = QPixmap();
    if (on != m_magnifierOn) {
        m_magnifierOn = on;
        viewport()->update();
    }
}

// The full-size lens with one spare pixel on each side. Both corners belong to the rectangle, so
// it measures 452 x 227 around a lens of 450 x 225.
QRect GraphPane::lensArea() const
{
    const QPoint p = m_lastMousePos;
    return QRect(QPoint(p.x() - 226, p.y() - 113), QPoint(p.x() + 225, p.y() + 113));
}

void GraphPane::updateLensArea()
{
    if (m_magnifierOn)
        viewport()->update(lensArea());
}

void GraphPane::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    QGraphicsView::mousePressEvent(event);
    updateLensArea();
}

void GraphPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    QGraphicsView::mouseReleaseEvent(event);
    // GraphPaneMenus runs its menu inside this emit, so the base class must have finished the
    // release first, and the line below waits until the menu closes.
    if (event->button() == Qt::RightButton)
        emit contextMenuRequested(event->pos());
    updateLensArea();
}

void GraphPane::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    // Taken before the position changes: the place the lens leaves needs a repaint too, or its old
    // picture would stay there.
    const QRect before = lensArea();
    m_lastMousePos = event->pos();
    if (m_magnifierOn) {
        viewport()->update(before);
        viewport()->update(lensArea());
    }
}

// Behaviour 0 scrolls, 1 zooms in on turning the wheel forward, 2 zooms in on turning it back.
// Ctrl or the middle button swaps the roles: 0 then zooms as 1 does, while 1 and 2 scroll. Other
// values accept the event and do nothing.
void GraphPane::wheelEvent(QWheelEvent *event)
{
    if (!isInteractive())
        return;
    int behaviour = settingOr(&Settings::mouseWheelBehaviour, 0);
    const bool swap = (event->modifiers() & Qt::ControlModifier) || (event->buttons() & Qt::MiddleButton);
    if ((behaviour == 0 && !swap) || ((behaviour == 1 || behaviour == 2) && swap)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    if (behaviour == 0)
        behaviour = 1;
    event->accept();
    if (behaviour != 1 && behaviour != 2)
        return;

    // Negative means zoom in: with behaviour 1 a forward notch of 120 becomes -120. A purely
    // sideways turn gives 0 and matches neither branch below.
    const int delta = behaviour == 2 ? event->angleDelta().y() : -event->angleDelta().y();
    // Only for this step, so that the point under the pointer keeps its place.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    bool zoomed = false;
    if (delta < 0 && currentScale() < MaxZoom) {
        m_autoZoom = false;
        scale(ZoomInStep, ZoomInStep);
        zoomed = true;
    } else if (delta > 0 && currentScale() > MinZoom) {
        m_autoZoom = false;
        scale(ZoomOutStep, ZoomOutStep);
        zoomed = true;
    }
    if (zoomed)
        emit zoomButtonClicked();
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
}

void GraphPane::keyPressEvent(QKeyEvent *event)
{
    if (!isInteractive())
        return;
    // Shift is not in this list, so a capital letter opens the transform menu as well.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    GraphScene *diagram = graphScene();
    if ((key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z)) && diagram) {
        const QList<Node *> nodes = diagram->nodes(true);
        const QList<Connection *> connections = diagram->connections(true);
        // The menu opens at the first selected node, or at the first selected connection when no
        // node is selected. Without either, the key only goes to the base class.
        QPointF centre;
        bool open = true;
        if (!nodes.isEmpty())
            centre = nodes.first()->centerPos();
        else if (!connections.isEmpty())
            centre = connections.first()->sceneBoundingRect().center();
        else
            open = false;
        if (open)
            emit transformMenuRequested(event->text(), viewport()->mapToGlobal(mapFromScene(centre)));
    } else if (key == Qt::Key_Shift) {
        // Hand dragging starts only if there is something to scroll and no button is down, so that
        // a rubber band or item drag in progress is not cut off.
        if ((hasRange(horizontalScrollBar()) || hasRange(verticalScrollBar()))
            && QGuiApplication::mouseButtons() == Qt::NoButton) {
            // Non-interactive, so that dragging pans without selecting or moving items;
            // keyReleaseEvent restores both settings.
            setInteractive(false);
            setDragMode(QGraphicsView::ScrollHandDrag);
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphPane::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
    // Tests the state and not the key, so the release of any key ends hand dragging.
    if (!isInteractive() && dragMode() == QGraphicsView::ScrollHandDrag) {
        setDragMode(QGraphicsView::RubberBandDrag);
        setInteractive(true);
        return;
    }
    if (isInteractive() && event->key() == Qt::Key_Menu) {
        const QList<Node *> selected = selectedNodes();
        if (!selected.isEmpty())
            emit contextMenuRequested(mapFromScene(selected.first()->centerPos()));
    }
}

void GraphPane::enterEvent(QEvent *event)
{
    QGraphicsView::enterEvent(event);
    m_mouseInside = true;
    updateLensArea();
}

void GraphPane::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    m_mouseInside = false;
    // With the flag down, paintEvent leaves the lens out, and this repaint erases it.
    updateLensArea();
}

void GraphPane::paintEvent(QPaintEvent *event)
{
    // The base class must finish first: the lens and the hint open their own painters on the
    // viewport and lie above the items.
    QGraphicsView::paintEvent(event);
    if (m_magnifierOn && m_mouseInside)
        paintLens();
    if (!hasAnyNode(scene()))
        drawPlaceholderText(viewport(), emptyHint(), false);
}

// Renders the scene around the pointer into a pixmap, cuts it to a rounded shape by a mask and
// draws it centred on the pointer.
void GraphPane::paintLens()
{
    const QSize area = viewport()->size();
    int width = 450;
    int height = 225;
    if (area.height() < height)
        height = area.height();
    // A narrow view sets both sides, replacing the height found above: 300 x 400 gives a lens of
    // 300 x 150.
    if (area.width() < 450) {
        width = area.width();
        height = int(width * 0.5);
    }
    if (width <= 0 || height <= 0)
        return;
    const QPoint p = m_lastMousePos;
    const QRect target(p.x() - width / 2, p.y() - height / 2, width, height);

    // Below zoom 1 the lens magnifies more, but it never goes under 3. Full size gives 225 / 247.5
    // = 0.909. At zoom 0.5 that becomes 1.82, raised to 3, and the source is 150 x 75; at zoom
    // 0.25 it is 3.64, and the source is 124 x 62.
    double magnification = height / 247.50000000000003;
    const double zoom = currentScale();
    if (zoom < 1.0 && zoom > 0.001)
        magnification /= zoom;
    magnification = qMax(magnification, 3.0);
    const int sourceWidth = qRound(width / magnification);
    const int sourceHeight = qRound(height / magnification);
    const QRect source(p.x() - sourceWidth / 2, p.y() - sourceHeight / 2, sourceWidth, sourceHeight);
    const int radius = int(height / 20.0);

    // Both buffers in device pixels, so that the lens is sharp on scaled screens.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize pixels(qRound(width * ratio), qRound(height * ratio));
    // The mask is kept between paints and drawn again only when the size changes. Pixels in color1
    // show, those in color0 are cut away.
    if (m_lensMask.isNull() || m_lensMask.size() != pixels) {
        m_lensMask = QBitmap(pixels);
        m_lensMask.fill(Qt::color0);
        QPainter mask(&m_lensMask);
        mask.setPen(Qt::NoPen);
        mask.setBrush(Qt::color1);
        mask.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), radius * ratio, radius * ratio);
    }
    if (m_lensPixmap.isNull() || m_lensPixmap.size() != pixels)
        m_lensPixmap = QPixmap(pixels);
    // The pixmap is reused and still carries the ratio set at the end of the last paint; render()
    // below counts in device pixels.
    m_lensPixmap.setDevicePixelRatio(1.0);
    m_lensPixmap.fill(scene() ? scene()->backgroundBrush().color() : palette().color(QPalette::Base));
    {
        // The block ends this painter before setMask, which must not run while the pixmap is being
        // painted on.
        QPainter lens(&m_lensPixmap);
        lens.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Draws the scene anew at the larger scale instead of stretching screen pixels. It does
        // not pass through paintEvent, so the lens does not draw itself.
        render(&lens, QRectF(QPointF(0, 0), QSizeF(pixels)), source, Qt::KeepAspectRatio);
    }
    m_lensPixmap.setMask(m_lensMask);
    m_lensPixmap.setDevicePixelRatio(ratio);

    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(target.topLeft(), m_lensPixmap);
    painter.setPen(QColor(Qt::gray));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so that the outline covers whole pixels.
    painter.drawRoundedRect(QRectF(target).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void GraphPane::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    onAutoZoom();
}

void GraphPane::dragEnterEvent(QDragEnterEvent *event)
{
    // The base class lets the scene's items decide; the pane's own answer has to come after it to
    // count.
    QGraphicsView::dragEnterEvent(event);
    const QMimeData *data = event->mimeData();
    if (data && (data->hasUrls() || data->hasText()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GraphPane::dragMoveEvent(QDragMoveEvent *event)
{
    // Accepted again on each move, since the base class answers for the items under the pointer
    // and would refuse a drop on empty ground.
    QGraphicsView::dragMoveEvent(event);
    event->acceptProposedAction();
}

void GraphPane::dropEvent(QDropEvent *event)
{
    if (!isInteractive())
        return;
    QGraphicsView::dropEvent(event);
    const QMimeData *data = event->mimeData();
    if (!data)
        return;
    const QPointF scenePos = mapToScene(event->pos());
    // Dragged files may carry text too, so URLs are tested first and a drop emits one signal at
    // most.
    if (data->hasUrls()) {
        event->acceptProposedAction();
        emit filesDropped(data->urls(), scenePos);
    } else if (data->hasText()) {
        event->acceptProposedAction();
        emit textDropped(mimeDataText(data), scenePos);
    }
}

bool GraphPane::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isInteractive()) {
        // 0 leaves the event to the base class, 2 (also the fallback) passes true to the tip,
        // other values pass false.
        const int tips = settingOr(&Settings::showCenterPaneTips, 2);
        if (tips != 0) {
            // The scene's own tip handling would hide this tip again at once.
            const auto *help = static_cast<QHelpEvent *>(event);
            m_paneToolTip->show(help->pos(), help->globalPos(), tips == 2);
            return true;
        }
    }
    if (event->type() == QEvent::Gesture && isInteractive()) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture));
        if (pinch && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) {
            // Only the direction counts: a factor of 1.1 gives one step of 1.25, a factor of 0.9
            // one step of 0.8.
            const double factor = pinch->property("scaleFactor").toReal();
            if (factor > 1.0 ? canZoomIn() : canZoomOut())
                zoomBy(factor > 1.0 ? ZoomInStep : ZoomOutStep);
        }
    }
    return QGraphicsView::viewportEvent(event);
}

// Scrolling shifts the pixels already on the viewport, the lens among them, while the lens belongs
// at the pointer; hence the full repaint.
void GraphPane::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (m_magnifierOn)
        viewport()->update();
}
