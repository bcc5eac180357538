// Where the diagram puts new items, the grid, and what the user does directly on
// the canvas: drawing connections, double clicks, Escape, selecting and finding.
#include "graph/graphscene.h"

#include "core/colorutils.h"
#include "core/options.h"
#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/node.h"
#include "graph/nodeoverlayitem.h"
#include "graph/nodeordering.h"
#include "graph/notenode.h"
#include "graph/scenegrid.h"
#include "graph/transformnode.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVector>

#include <cmath>

namespace {


// The area the free-place search stays in.
struct Bounds
{
    double minX;
    double maxX;
    double minY;
    double maxY;
};

// The least centre x and the greatest centre y of the nodes; (0, 0) for none.
QPointF leftAndBottom(const QList<Node *> &nodes)
{
    // Returning early here also keeps first() below off an empty list. Callers that add a grid
    // step test for emptiness themselves, so an empty diagram gives (0, 0) and not a shifted
    // point.
    if (nodes.isEmpty())
        return QPointF(0.0, 0.0);
    // The two coordinates may come from different nodes: centres (0, 40) and (300, 200) give (0,
    // 200). Scene y grows downwards, so the greatest y is the lowest node.
    QPointF result = nodes.first()->centerPos();
    for (const Node *node : nodes) {
        result.rx() = qMin(result.x(), node->centerPos().x());
        result.ry() = qMax(result.y(), node->centerPos().y());
    }
    return result;
}

} // namespace

// Starts a new row under the whole diagram, in line with its leftmost node. The vertical gap is a
// GridColumn, while the Ctrl case in positionForNewNode uses a GridRow.
QPointF GraphScene::defaultInputPosition() const
{
    const QList<Node *> all = nodes(false);
    return all.isEmpty() ? QPointF(0.0, 0.0) : leftAndBottom(all) + QPointF(0.0, GridColumn);
}

// Only proposes a centre; nothing here checks whether the place is free. That is the job of
// placeWithoutOverlap, once the node is in the scene.
QPointF GraphScene::positionForNewNode() const
{
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        const QList<Node *> all = nodes(false);
        return all.isEmpty() ? QPointF(0.0, 0.0) : leftAndBottom(all) + QPointF(0.0, GridRow);
    }
    // Selected nodes decide the place; failing those, the nodes that selected connections start
    // from. A node that starts two of them is listed twice, which does no harm because only minima
    // and maxima are taken.
    QList<Node *> basis = nodes(true);
    if (basis.isEmpty()) {
        for (const Connection *connection : connections(true)) {
            if (Node *start = connection->startNode())
                basis.append(start);
        }
    }
    if (basis.isEmpty())
        return defaultInputPosition();
    double maxX = basis.first()->centerPos().x();
    double minY = basis.first()->centerPos().y();
    double maxY = minY;
    for (const Node *node : qAsConst(basis)) {
        const QPointF c = node->centerPos();
        maxX = qMax(maxX, c.x());
        minY = qMin(minY, c.y());
        maxY = qMax(maxY, c.y());
    }
    // One column right of the rightmost basis node, halfway between the highest and the lowest.
    // Centres (100, 0) and (300, 200) give (300 + GridColumn, 100).
    return QPointF(maxX + GridColumn, (minY + maxY) / 2.0);
}

// Tests the node where it stands now, so callers move it first and then ask. Nodes in the ignored
// list may be overlapped freely.
bool GraphScene::overlapsOtherNode(Node *node, const QList<Node *> &ignored) const
{
    const QList<Node *> colliding = collidingNodes(node);
    return std::any_of(colliding.cbegin(), colliding.cend(),
                       [&](Node *other) { return !ignored.contains(other); });
}

// Takes the node's current centre as the wished place and tries it first, so a node that overlaps
// nothing stays put. Otherwise it searches that column up and down, then the columns to the right,
// never to the left. The node really moves at each try and is left at the first free place.
void GraphScene::placeWithoutOverlap(Node *node, const QList<Node *> &ignored)
{
    if (!node || node->scene() != this)
        return;
    const QPointF c = node->centerPos();
    // Starting one grid step out on every side gives the search some room even when the node is
    // alone.
    Bounds b{c.x() - GridColumn, c.x() + GridColumn, c.y() - GridRow, c.y() + GridRow};
    const QList<Node *> all = nodes(false);
    for (const Node *other : all) {
        if (other == node)
            continue;
        const QPointF o = other->centerPos();
        b.minX = qMin(b.minX, o.x());
        b.maxX = qMax(b.maxX, o.x());
        b.minY = qMin(b.minY, o.y());
        b.maxY = qMax(b.maxY, o.y());
    }
    // A wide diagram is searched as deep as a third of its width on each side.
    const double width = b.maxX - b.minX;
    const double height = b.maxY - b.minY;
    if (all.size() > 1 && width > 1.5 * height) {
        // Half of the missing height goes on each side. With width 900 and height 300, grow is
        // (600 - 300) / 2 = 150, which makes the height 600.
        const double grow = (width / 1.5 - height) / 2.0;
        b.minY -= grow;
        b.maxY += grow;
    }
    // Limits and candidates are both rounded to whole units, so tiny floating point differences
    // can't shut out a row lying exactly on a limit.
    const int low = qRound(b.minY);
    const int high = qRound(b.maxY);

    // A column right of every node overlaps none, so the search ends.
    for (double x = c.x();; x += GridColumn) {
        double y = c.y();
        bool lowDone = false;
        bool highDone = false;
        for (int k = 0; !(lowDone && highDone); ++k) {
            // The steps add up to a zigzag around the wished row: +1, then -2, then +3 rows put y
            // at +1, -1 and +2 rows from the start.
            if (k > 0)
                y += (k % 2 == 1 ? k : -k) * GridRow;
            const int rounded = qRound(y);
            if (rounded > high) {
                highDone = true;
                // The loop goes on past a limit because k must keep alternating for y to return to
                // the side that still has rows. The column is finished only when both limits have
                // been passed.
                continue;
            }
            if (rounded < low) {
                lowDone = true;
                continue;
            }
            node->setCenterPos(QPointF(x, y));
            if (!overlapsOtherNode(node, ignored))
                return;
        }
    }
}

// Moves a note lying on a node to a free neighbouring place and turns its arrow towards that node.
// Only the first covered node counts. If all four places are taken, the note goes back to where it
// was and keeps its arrow.
void GraphScene::placeNoteBesideNode(NoteNode *note)
{
    const QList<Node *> covered = collidingNodes(note);
    if (covered.isEmpty())
        return;
    const Node *node = covered.first();
    struct Place
    {
        QPointF offset;
        int arrow; // pointing back at the node
    };
    const Place below{{0.0, GridRow}, ArrowUp};
    const Place left{{-GridColumn, 0.0}, ArrowRight};
    const Place above{{0.0, -GridRow}, ArrowDown};
    const Place right{{GridColumn, 0.0}, ArrowLeft};
    QVector<Place> places;
    // The order is the preference. For an input the right side comes last, which is where
    // positionForNewNode puts a node that follows it; for an output the left side comes last.
    if (node->type() == InputNodeType)
        places = {left, above, below, right};
    else if (node->type() == OutputNodeType)
        places = {right, above, below, left};
    else
        places = {above, below, left, right};

    const QPointF original = note->centerPos();
    const QPointF centre = node->centerPos();
    for (const Place &place : qAsConst(places)) {
        note->setCenterPos(centre + place.offset);
        // Nothing is ignored here, so the node the note was covering counts as an obstacle too.
        if (!overlapsOtherNode(note, {})) {
            note->setArrow(place.arrow);
            return;
        }
    }
    note->setCenterPos(original);
}

// A note belongs to a node by geometry alone: its centre must be near, and its arrow must point
// from its own side towards the node. Moving the note or turning its arrow can therefore change
// the result.
QList<NoteNode *> GraphScene::attachedNotes(Node *node) const
{
    QList<NoteNode *> result;
    if (!node)
        return result;
    const QPointF c = node->centerPos();
    // The rectangle is centred on the node: 251.37 to each side and 125.685 up and down.
    const QRectF near(c.x() - 251.37, c.y() - 125.685, 502.74, 251.37);
    for (NoteNode *note : noteNodes(false)) {
        const QPointF n = note->centerPos();
        // The node asked about may itself be a note, which must not count as attached to itself.
        if (note == node || !near.contains(n))
            continue;
        const double dx = n.x() - c.x();
        const double dy = n.y() - c.y();
        bool pointsAtNode = false;
        // An upward arrow needs the note below the node, so with dx = 0 and dy = 60 ArrowUp
        // matches and ArrowDown does not. Sideways arrows allow only half a GridRow of
        // misalignment, vertical ones a whole one. Any other arrow value attaches to nothing.
        switch (note->arrow()) {
        case ArrowUp:
            pointsAtNode = dy > 0.0 && std::abs(dx) < GridRow;
            break;
        case ArrowRight:
            pointsAtNode = dx < 0.0 && std::abs(dy) < GridRow / 2.0;
            break;
        case ArrowDown:
            pointsAtNode = dy < 0.0 && std::abs(dx) < GridRow;
            break;
        case ArrowLeft:
            pointsAtNode = dx > 0.0 && std::abs(dy) < GridRow / 2.0;
            break;
        default:
            break;
        }
        if (pointsAtNode)
            result.append(note);
    }
    return result;
}

void GraphScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!m_snapToGrid || nodes(false).isEmpty())
        return;
    painter->save();
    const QColor dot = isLightColor(backgroundBrush().color()) ? QColor(Qt::lightGray) : QColor(Qt::darkGray);
    painter->setPen(dot);
    painter->setBrush(dot);
    // Dots sit on multiples of the grid step, so they keep their places whichever part is
    // repainted. Rounding to the nearest multiple can land outside the rectangle, and the loops
    // below correct that: with a step of 100 and a left edge of 130, 100 becomes 200.
    double startX = qRound(rect.left() / GridColumn) * GridColumn;
    double startY = qRound(rect.top() / GridRow) * GridRow;
    while (startX < rect.left())
        startX += GridColumn;
    while (startY < rect.top())
        startY += GridRow;
    QVector<QRect> dots;
    for (double x = startX; x <= rect.right(); x += GridColumn) {
        for (double y = startY; y <= rect.bottom(); y += GridRow)
            dots.append(QRect(QPoint(int(x - 1.5), int(y - 1.5)), QPoint(int(x - 1.5) + 2, int(y - 1.5) + 2)));
    }
    painter->drawRects(dots);
    painter->restore();
}

void GraphScene::keyPressEvent(QKeyEvent *event)
{
    // The event still goes on to the base class, so a focused item receives Escape as well.
    if (event->key() == Qt::Key_Escape)
        endConnecting();
    QGraphicsScene::keyPressEvent(event);
}

void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QList<QGraphicsItem *> under = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (isConnecting()) {
        // The button stands over the arrow head of the node's incoming connection:
        // a press on it only connects, it selects nothing.
        for (QGraphicsItem *item : under) {
            if (auto *button = dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
                event->accept();
                connectDraggedTo(button->node());
                endConnecting();
                return;
            }
        }
    }
    QGraphicsScene::mousePressEvent(event);
    if (isConnecting()) {
        // A press anywhere else cancels.
        endConnecting();
        // Returning here keeps the press that cancels one connection from starting another when it
        // lands on a connect button.
        return;
    }
    for (QGraphicsItem *item : under) {
        if (auto *button = dynamic_cast<ConnectFromNodeOverlayItem *>(item)) {
            startConnecting(button->node());
            return;
        }
    }
}

void GraphScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The guide's start point stays fixed and its end follows the mouse. Without a guide the cast
    // yields null and the move is handled as usual.
    if (auto *guide = static_cast<ConnectionGuide *>(m_connectionGuide))
        guide->updatePath(QLineF(guide->line().p1(), event->scenePos()));
    QGraphicsScene::mouseMoveEvent(event);
}

void GraphScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    // A connection dragged from the connect button ends where the button is let go;
    // a click on the button leaves the next press to end it.
    if (isConnecting() && event->button() == Qt::LeftButton) {
        const QList<QGraphicsItem *> under = items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder);
        for (QGraphicsItem *item : under) {
            if (auto *button = dynamic_cast<ConnectToNodeOverlayItem *>(item)) {
                connectDraggedTo(button->node());
                break;
            }
        }
    }
    if (m_doubleClicked) {
        // The flag is cleared before the signal goes out, so a slot that runs its own event loop
        // doesn't find it still set. With several nodes selected, or none, the double click is
        // dropped.
        m_doubleClicked = false;
        if (nodes(true).size() == 1)
            emit doubleClickNode();
    }
}

void GraphScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    // Only noted here; mouseReleaseEvent emits the signal once the button is up. Qt delivers the
    // second press of a double click to this handler instead of mousePressEvent.
    m_doubleClicked = true;
}

void GraphScene::selectAll()
{
    // One change for the lot: item by item, the window would build the pane of the
    // first item selected only to drop it at the second.
    bool changed = false;
    {
        const QSignalBlocker quiet(this);
        for (Node *node : nodes(false)) {
            // Must be read before setSelected, which would hide the difference. If everything was
            // selected already, or there are no nodes, no signal follows.
            changed = changed || !node->isSelected();
            node->setSelected(true);
        }
    }
    // The blocker's scope has to end before this point, or the scene's own signal would be
    // swallowed too.
    if (changed)
        emit selectionChanged();
}

// The index counts from 0 in reading order after sorting, and only the first ten nodes can be
// reached. An index out of range leaves the selection as it is. The list is a copy, so sorting it
// doesn't touch the caller's.
void GraphScene::selectByIndex(QList<Node *> list, int index)
{
    if (index < 0 || index > 9 || index >= list.size())
        return;
    sortNodesByYThenX(list);
    clearSelection();
    Node *node = list.at(index);
    node->setSelected(true);
    if (QGraphicsView *view = graphView())
        view->ensureVisible(node, 50, 50);
}

void GraphScene::selectInputByIndex(int index)
{
    selectByIndex(inputNodes(false), index);
}

void GraphScene::selectOutputByIndex(int index)
{
    selectByIndex(outputNodes(false), index);
}

QList<Node *> GraphScene::findNodes(const QStringList &words, bool matchAll, bool inName, bool inComment,
                                    bool inOptions, bool inId, bool inColumnNames, bool inData, bool inputs,
                                    bool transforms, bool outputs, bool notes, Qt::CaseSensitivity cs) const
{
    QList<Node *> found;
    for (Node *node : nodes(false)) {
        const int kind = node->type();
        if (!((inputs && kind == InputNodeType) || (transforms && kind == TransformNodeType)
              || (outputs && kind == OutputNodeType) || (notes && kind == NoteNodeType)))
            continue;
        // Tells whether one word occurs in any of the chosen fields, as a part of the text: "12"
        // finds id 312. The data is searched last, only when no other field has matched.
        const auto contains = [&](const QString &word) {
            if (inName && node->displayName().indexOf(word, 0, cs) >= 0)
                return true;
            if (inId && QString::number(node->id()).indexOf(word, 0, Qt::CaseSensitive) >= 0)
                return true;
            if (inComment && node->comment().indexOf(word, 0, cs) >= 0)
                return true;
            if (inOptions) {
                for (const QString &value : node->optionValues()) {
                    if (value.indexOf(word, 0, cs) >= 0)
                        return true;
                }
            }
            if (inColumnNames && node->dataset()->columnNamesContain(word, cs))
                return true;
            return inData && node->dataset()->containsText(word, cs);
        };
        // With matchAll, each word may be found in a different field. An empty word list passes
        // every node of the chosen kinds with matchAll and none without it.
        const bool passes = matchAll ? std::all_of(words.cbegin(), words.cend(), contains)
                                     : std::any_of(words.cbegin(), words.cend(), contains);
        if (passes)
            found.append(node);
    }
    sortNodesByYThenX(found);
    return found;
}
