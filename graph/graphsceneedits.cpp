// The edits of the diagram that need nothing above the graph: notes, transforms,
// connections, deleting, disconnecting and duplicating.
#include "graph/graphscene.h"

#include "core/options.h"
#include "core/ui/balloontip.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/graphpane.h"
#include "graph/node.h"
#include "graph/nodeordering.h"
#include "graph/notenode.h"
#include "graph/scenegrid.h"
#include "graph/transformnode.h"
#include "graph/undoguard.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QAction>
#include <QFileInfo>
#include <QGraphicsView>

namespace {

// A transform whose maximum input count equals this value has no upper limit; here it matters for
// the wording alone ("at least 2 ..." instead of a range).
constexpr int UnlimitedInputCount = 0x7fffffff;

QString counted(int count, const char *singular, const char *plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

// Where a note that points at its node stands, relative to the node's position.
QPointF noteOffset(int arrow)
{
    // Scene y grows downwards, so a note whose arrow points up stands one grid row below its node,
    // and one whose arrow points right stands one column to its left. Other arrow values give a
    // zero offset, which would put the note on top of the node, so the caller tests the range
    // first.
    switch (arrow) {
    case ArrowUp:
        return {0.0, GridRow};
    case ArrowRight:
        return {-GridColumn, 0.0};
    case ArrowDown:
        return {0.0, -GridRow};
    case ArrowLeft:
        return {GridColumn, 0.0};
    default:
        return {};
    }
}

} // namespace

// Counts afresh from the current selection at each call, so callers must ask before they clear or
// change it. A node of a type outside the four cases is left out of the counts.
GraphScene::SelectionCounts GraphScene::selectionCounts() const
{
    SelectionCounts counts;
    for (const Node *node : nodes(true)) {
        switch (node->type()) {
        case InputNodeType:
            ++counts.inputs;
            break;
        case TransformNodeType:
            ++counts.transforms;
            break;
        case OutputNodeType:
            ++counts.outputs;
            break;
        case NoteNodeType:
            ++counts.notes;
            break;
        default:
            break;
        }
    }
    counts.connections = connections(true).size();
    return counts;
}

// Collects the aliases of all nodes, then tries numbers from 1 upwards until one is free.
// QFileInfo::baseName() ends at the first dot, so "sales.north.csv" gives "sales"; with "sales"
// and "sales1" taken the result is "sales2". The number is added after the cut to 30 characters,
// so the result can be longer than that. The comparison is case-sensitive.
QString GraphScene::uniqueAlias(const QString &path) const
{
    QSet<QString> taken;
    for (const Node *node : nodes(false))
        taken.insert(node->alias());
    const QString base = QFileInfo(path).baseName().left(30);
    QString alias = base;
    for (int n = 1; taken.contains(alias); ++n)
        alias = QStringLiteral("%1%2").arg(base).arg(n);
    return alias;
}

// The node must be in the scene before it is snapped, because snapping looks at the other nodes
// there. This method adds to the existing selection instead of replacing it, and does not itself
// open an undo step, emit nodesAdded() or start a run.
void GraphScene::addNodeAt(Node *node, const QPointF &centre)
{
    if (!node)
        return;
    addItem(node);
    node->setCenterPos(centre);
    if (m_snapToGrid)
        snapNodeToGrid(node);
    node->setSelected(true);
    updateSceneRect();
    node->connectToScene(this);
    markTipShown(QStringLiteral("tip_input_button"));
}

NoteNode *GraphScene::addNote(const QPointF &pos)
{
    UndoGuard guard(QStringLiteral("add note"));
    clearSelection();
    auto *note = new NoteNode;
    addItem(note);
    note->setCenterPos(pos);
    note->connectToScene(this);
    if (m_snapToGrid)
        snapNodeToGrid(note);
    // Comes after the snap, since it judges from the note's final grid place whether a node is
    // covered.
    placeNoteBesideNode(note);
    note->setSelected(true);
    updateSceneRect();
    emit nodesAdded();
    return note;
}

// Leaves the decision to canApplyTransform() and builds the text only after a refusal, so
// addTransform() can test for an empty string. A null prototype also gives an empty string, which
// is why addTransform() checks for null before it asks.
QString GraphScene::addTransformRefusal(const Transform *prototype) const
{
    if (!prototype)
        return QString();
    const SelectionCounts counts = selectionCounts();
    if (canApplyTransform(prototype, counts.inputs, counts.transforms, counts.outputs, counts.notes,
                          counts.connections))
        return QString();

    // Transforms are named as possible inputs only when the diagram has some; otherwise the
    // message speaks of inputs alone.
    const bool hasTransforms = !transformNodes(false).isEmpty();
    const QString items = hasTransforms ? QStringLiteral("input or transform") : QStringLiteral("input");
    const int min = prototype->minInputs();
    const int max = prototype->maxInputs();
    QString requirement;
    // The order of the cases matters: a fixed count other than one, exactly one, no upper limit,
    // then a true range. With no transforms in the diagram, limits 2 and 2 give "2 input items",
    // and 1 and 3 give "1 to 3 input items".
    if (min == max && min != 1) {
        requirement = QStringLiteral("%1 %2 %3").arg(min).arg(items, QStringLiteral("items"));
    } else if (min == 1 && max == 1) {
        requirement = QStringLiteral("%1 %2 %3")
                          .arg(1)
                          .arg(hasTransforms ? QStringLiteral("input, transform or connection") : QStringLiteral("input"),
                               QStringLiteral("item"));
    } else if (max == UnlimitedInputCount) {
        requirement = QStringLiteral("at least %1 %2 %3")
                          .arg(min)
                          .arg(items, min == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    } else {
        requirement = QStringLiteral("%1 to %2 %3 items").arg(min).arg(max).arg(items);
    }

    QStringList selected;
    if (counts.connections > 0)
        selected << counted(counts.connections, "connection", "connections");
    if (counts.inputs > 0)
        selected << counted(counts.inputs, "input", "inputs");
    if (counts.transforms > 0)
        selected << counted(counts.transforms, "transform", "transforms");
    if (counts.outputs > 0)
        selected << counted(counts.outputs, "output", "outputs");
    const QString start = selected.isEmpty() ? QStringLiteral("No items selected.")
                                             : QStringLiteral("Selected: %1.").arg(selected.join(QLatin1String(", ")));
    // QString::arg() fills the lowest-numbered markers present, so %2 takes the name and %3 the
    // requirement although there is no %1. Passing both in one call also keeps a percent marker
    // inside the name from being replaced by the second text.
    return start
           + QStringLiteral("\nTo add a '%2' transform you need to first select %3 in the Center pane.")
                 .arg(prototype->displayName(), requirement);
}

// Works in a fixed order: read the selection, make room, place the new node, connect it, then
// announce and run. The refusal is tested before the undo guard exists, so a selection that does
// not fit opens no undo step.
TransformNode *GraphScene::addTransform(const Transform *prototype)
{
    if (!prototype)
        return nullptr;
    const QString refusal = addTransformRefusal(prototype);
    if (!refusal.isEmpty()) {
        emit showWarningMessage(refusal);
        return nullptr;
    }

    WaitCursor waitCursor;
    UndoGuard guard(QStringLiteral("add '%1'").arg(prototype->displayName()));
    // Must be asked while the old selection stands, because the place is derived from the selected
    // items; clearSelection() follows further down.
    const QPointF position = positionForNewNode();
    QList<Node *> inputs;
    for (Node *node : nodes(true)) {
        if (node->type() == InputNodeType || node->type() == TransformNodeType)
            inputs.append(node);
    }
    // Top to bottom order decides both the order in which the parameters see the inputs and the
    // order in which the connections are made.
    sortNodesByY(inputs);
    // Gathers the nodes whose connection lines must be redrawn at the end: the inputs, whatever is
    // moved aside, and the new node.
    QList<Node *> rerouted = inputs;

    // Inserted into the one selected connection: what it fed moves on to the new
    // node, and one column right when the new node's place is taken.
    Node *end = nullptr;
    QList<Node *> moved;
    QList<QPair<NoteNode *, Node *>> carriedNotes;
    if (inputs.isEmpty()) {
        // Reached when no input or transform is selected. It relies on addTransformRefusal()
        // having accepted a single selected connection, so the first one is used without a null
        // test. Both ends are read before remove(), as the connection is not to be used after it.
        Connection *connection = connections(true).value(0);
        Node *start = connection->startNode();
        end = connection->endNode();
        inputs.append(start);
        rerouted.append(start);
        end->setStatus(Node::Stale, true);
        connection->remove();
        // Looked up after the old connection is removed, so that its line does not make the place
        // count as taken. Notes do not count either, but any other item does, including another
        // connection crossing the spot.
        const QList<QGraphicsItem *> atPlace = items(position, Qt::IntersectsItemShape, Qt::DescendingOrder);
        const bool taken = std::any_of(atPlace.cbegin(), atPlace.cend(), [](QGraphicsItem *item) {
            return item->type() != NoteNodeType;
        });
        if (taken) {
            QSet<NoteNode *> carried;
            for (Node *node : end->allDownstreamNodes(true)) {
                // The attached notes are asked for before the node moves, since a note belongs to
                // a node by standing beside it. The set keeps a note that points at two moved
                // nodes from being carried twice; it goes with the first one found.
                for (NoteNode *note : attachedNotes(node)) {
                    if (!carried.contains(note)) {
                        carried.insert(note);
                        carriedNotes.append({note, node});
                    }
                }
                node->setPos(node->pos() + QPointF(GridColumn, 0.0));
                moved.append(node);
                rerouted.append(node);
            }
        }
    }

    clearSelection();
    Transform *transform = prototype->clone();
    // The inputs are passed in explicitly because the connections that would tell the node of them
    // are made later.
    transform->createParameters(inputs, true);
    auto *node = new TransformNode(transform);
    addItem(node);
    node->setCenterPos(position);
    // The new node comes first so that it gets its place before the moved nodes look for theirs
    // around it.
    const QList<Node *> toPlace = QList<Node *>{node} + moved;
    rerouted.append(node);

    // The carried notes still stand at their old places and are set beside their nodes afterwards,
    // so they must not push anything aside here.
    QList<Node *> notesIgnored;
    for (const auto &carried : qAsConst(carriedNotes))
        notesIgnored.append(carried.first);
    for (Node *placed : toPlace)
        placeWithoutOverlap(placed, notesIgnored);
    // Each carried note is placed from its node's position after the overlap search, which may
    // have shifted the node further than the one column. A note with an arrow pointing right lands
    // one GridColumn left of its node.
    for (const auto &carried : qAsConst(carriedNotes)) {
        const int arrow = carried.first->arrow();
        if (arrow >= ArrowUp && arrow <= ArrowLeft)
            carried.first->setPos(carried.second->pos() + noteOffset(arrow));
    }
    if (m_snapToGrid) {
        snapNodesToGrid(toPlace);
        // Beside items off the grid (a stored document keeps them so) the grid point
        // can cover one: look again from there, in steps that stay on the grid.
        for (Node *placed : toPlace) {
            if (overlapsOtherNode(placed, notesIgnored))
                placeWithoutOverlap(placed, notesIgnored);
        }
    }

    // One connection for each input, in the sorted order. For an insertion the list holds just the
    // start node, so start to end becomes start to new node to end.
    for (Node *input : qAsConst(inputs))
        addItem(new Connection(input, node));
    if (end) {
        addItem(new Connection(node, end));
        if (auto *endTransform = qobject_cast<TransformNode *>(end))
            endTransform->onInputsChanged(false);
    }

    updateConnectionPaths(rerouted);
    node->setSelected(true);
    updateSceneRect();
    node->connectToScene(this);
    emit nodesAdded();
    // No turn of the event loop for the new item to show: the run's first turn
    // paints it, under the window's lock.
    autoRun();

    if (GraphPane *pane = graphPane()) {
        // The new node is already counted, so the tip can first appear when the sixth transform is
        // added.
        if (transformNodes(false).size() >= 6) {
            showTipOnce(pane, nullptr, QStringLiteral("tip_transform_shortcut"), QStringLiteral("Keyboard shortcut"),
                        QStringLiteral("Add a new transform quickly by typing a few letters of it's name."), QString(),
                        20000, true, true, false);
        }
        pane->setFocus(Qt::OtherFocusReason);
    }
    return node;
}

// Called directly instead of through a QAction, sender() gives no action and nothing happens; an
// action without a stored prototype does nothing either.
void GraphScene::onAddedTransformFromRightClick()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    if (const auto *prototype = static_cast<const Transform *>(action->data().value<void *>()))
        addTransform(prototype);
}

// Any connection being drawn is ended first, so there is one guide at a time and the former start
// node becomes movable again. The node must belong to this scene, because the guide is added here
// in scene coordinates.
void GraphScene::startConnecting(Node *from)
{
    if (!from || from->scene() != this)
        return;
    endConnecting();
    const QPointF start = from->mapToScene(from->connectionPoint(0, 0.0, 0.0));
    // The guide begins with zero length, both ends on the connection point.
    auto *guide = new ConnectionGuide(QLineF(start, start), color(ColorRoleArrow, true));
    addItem(guide);
    m_connectionGuide = guide;
    m_connectFromNode = from;
    // Otherwise dragging the pointer from the node could move the node along with the guide;
    // endConnecting() sets the flag back.
    from->setFlag(QGraphicsItem::ItemIsMovable, false);
    clearSelection();
    for (Node *target : connectionTargets(from))
        target->showConnectToOverlay();
    update();
}

// May be called when nothing is being drawn: each half tests its own pointer. The start node is
// held by a QPointer, so if it was destroyed meanwhile the second half is skipped. Once the guide
// pointer is null, isConnecting() is false.
void GraphScene::endConnecting()
{
    if (m_connectionGuide) {
        delete m_connectionGuide;
        m_connectionGuide = nullptr;
        for (Node *node : nodes(false))
            node->removeConnectToOverlay();
    }
    if (m_connectFromNode) {
        m_connectFromNode->setFlag(QGraphicsItem::ItemIsMovable, true);
        m_connectFromNode = nullptr;
    }
}

void GraphScene::onConnectFromSelected()
{
    const QList<Node *> selected = nodes(true);
    if (selected.size() == 1)
        startConnecting(selected.first());
}

void GraphScene::connectDraggedTo(Node *target)
{
    // A local copy, because endConnecting() clears the member while the method still has work to
    // do.
    Node *from = m_connectFromNode;
    if (!from || !target)
        return;
    WaitCursor waitCursor;
    if (m_connectionGuide)
        m_connectionGuide->hide();
    // Tested before the undo guard is made, so a refused target ends the drawing without an undo
    // step.
    if (!canConnect(from, target)) {
        endConnecting();
        return;
    }
    UndoGuard guard(QStringLiteral("add connection"));
    addItem(new Connection(from, target));
    updateConnectionPaths({from, target});
    if (auto *transformTarget = qobject_cast<TransformNode *>(target)) {
        transformTarget->onInputsChanged(true);
        emit nodeParametersChanged(transformTarget);
    }
    // Ends the drawing before the run starts, so the guide and the connect-to buttons are gone by
    // the time the run turns the event loop.
    endConnecting();
    target->setStatus(Node::Stale, true);
    autoRun();
}

// The selection, undo history and run are not dealt with here, and signals are blocked, so the
// caller has to bring whatever shows the diagram up to date.
void GraphScene::deleteAllItems()
{
    SignalBlockerList blocker(this);
    // The guide is a scene item and is deleted in the loop below; a pointer kept to it would make
    // a later endConnecting() delete it a second time.
    m_connectionGuide = nullptr;
    m_connectFromNode = nullptr;
    // Children (a node's buttons and bars) die with their parents.
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    // Topmost first, a child stacked above its parent is reached before the parent is deleted, so
    // parentItem() is asked while the child still exists. In ascending order the parent would
    // already have freed it.
    for (QGraphicsItem *item : all) {
        if (!item->parentItem())
            delete item;
    }
    if (GraphPane *pane = graphPane())
        pane->hideToolTip();
    update();
}

void GraphScene::deleteSelected()
{
    if (m_running) {
        // The run below on the stack may be using these nodes: it is stopped, and
        // they go once it has ended.
        m_deleteAfterRun = true;
        // A second request during the same run replaces the first. Nodes are held by QPointer and
        // connections by their two ends, so an item that disappears before the run ends is skipped
        // in deleteAfterRun() instead of being touched.
        m_nodesToDelete.clear();
        m_connectionsToDelete.clear();
        for (Node *node : nodes(true))
            m_nodesToDelete.append(node);
        for (Connection *connection : connections(true))
            m_connectionsToDelete.append(
                qMakePair(QPointer<Node>(connection->startNode()), QPointer<Node>(connection->endNode())));
        stopProcessingRequested = true;
        return;
    }
    WaitCursor waitCursor;
    UndoGuard guard(QStringLiteral("delete"));
    const QList<Connection *> selectedConnections = connections(true);
    const QList<Node *> selectedNodes = nodes(true);
    const bool onlyConnections = !selectedConnections.isEmpty() && selectedNodes.isEmpty();
    // Whatever follows the selection lets go of these items once, before any is
    // freed: an item deselected by its own destruction would hand the selection on
    // to the next one going, whose pane would be built for a moment.
    clearSelection();

    // Connections go before the nodes are looked at, so the search for chains below sees the
    // diagram without them.
    for (Connection *connection : selectedConnections) {
        if (Node *end = connection->endNode())
            end->setStatus(Node::Stale, true);
        connection->remove();
    }

    // A transform taken out of a chain: its input feeds what it fed, and the
    // column options that read its columns read the input's.
    const QSet<Node *> selected(selectedNodes.cbegin(), selectedNodes.cend());
    for (Node *node : selectedNodes) {
        if (node->type() != TransformNodeType)
            continue;
        const QList<Connection *> incoming = node->connections(Node::Incoming);
        const QList<Connection *> outgoing = node->connections(Node::Outgoing);
        // A join needs exactly one input, since with several it would be unclear which should feed
        // the nodes downstream, and something to feed. An upstream node that is itself selected is
        // about to go and cannot take over.
        if (incoming.size() != 1 || outgoing.isEmpty())
            continue;
        Node *upstream = incoming.first()->node(0);
        if (!upstream || selected.contains(upstream))
            continue;
        // Marked while the outgoing connections still stand, so that the mark can run down the
        // branch. Take A feeding T, and T feeding B and C: deleting T leaves A feeding B and A
        // feeding C.
        node->setStatus(Node::Stale, true);
        incoming.first()->remove();
        for (Connection *out : outgoing) {
            Node *downstream = out->endNode();
            if (!downstream || selected.contains(downstream))
                continue;
            auto *downstreamTransform = qobject_cast<TransformNode *>(downstream);
            // The options that read this node's columns are collected before the connection is
            // removed, because a disconnection resets column options; once the new connection
            // exists they are pointed at the upstream node.
            const QList<Parameter *> rebound = downstreamTransform
                                                   ? downstreamTransform->transform()->parametersForNode(node)
                                                   : QList<Parameter *>();
            out->remove();
            addItem(new Connection(upstream, downstream));
            for (Parameter *parameter : rebound)
                parameter->setSourceNode(upstream, false);
        }
    }

    for (Node *node : selectedNodes)
        node->deleteWithConnections();
    // Joining can double a connection: if A feeds B both directly and through a deleted T, the
    // join adds a second one from A to B.
    removeDuplicateConnections();

    updateConnectionPaths(nodes(false));
    updateSceneRect();
    autoRun();
    emit nodesDeleted();
    if (onlyConnections) {
        if (GraphPane *pane = graphPane()) {
            showTipOnce(pane, nullptr, QStringLiteral("tip_delete_connection"), QStringLiteral("Deleting connections"),
                        QStringLiteral("You can delete/insert transforms without deleting connections. See "
                                       "'Reference>Connections' in the help."),
                        QString(), 20000, true, true, false);
        }
    }
}

// Must run when m_running is false again, or deleteSelected() would merely note the request once
// more. It rebuilds the selection as it was at the request, dropping what was selected since, and
// hands over to deleteSelected().
void GraphScene::deleteAfterRun()
{
    if (!m_deleteAfterRun)
        return;
    m_deleteAfterRun = false;
    clearSelection();
    for (const QPointer<Node> &node : qAsConst(m_nodesToDelete)) {
        if (node)
            node->setSelected(true);
    }
    for (const auto &ends : qAsConst(m_connectionsToDelete)) {
        if (!ends.first || !ends.second)
            continue;
        for (Connection *connection : ends.first->connections(Node::Outgoing)) {
            if (connection->endNode() == ends.second)
                connection->setSelected(true);
        }
    }
    // Cleared before deleteSelected(), whose automatic run may take a new deletion request into
    // these same lists; clearing afterwards would lose it.
    m_nodesToDelete.clear();
    m_connectionsToDelete.clear();
    deleteSelected();
}

// Keeps the first connection found for each ordered pair of ends and removes the others after the
// search. A to B and B to A count as different pairs.
void GraphScene::removeDuplicateConnections()
{
    QSet<QPair<Node *, Node *>> seen;
    QList<Connection *> extra;
    for (Connection *connection : connections(false)) {
        const QPair<Node *, Node *> ends(connection->startNode(), connection->endNode());
        if (seen.contains(ends))
            extra.append(connection);
        else
            seen.insert(ends);
    }
    for (Connection *connection : qAsConst(extra))
        connection->remove();
}

void GraphScene::disconnectSelected(int direction)
{
    for (Node *node : nodes(true)) {
        const bool hasIncoming = !node->connections(Node::Incoming).isEmpty();
        // With an input to lose, the node itself goes stale and the mark reaches what lies below
        // it. Otherwise, when outputs are cut, the nodes directly downstream are marked, as the
        // node's own result still holds. Both happen before deleteConnections(), after which the
        // downstream nodes could no longer be found.
        if ((direction == Node::Incoming || direction == Node::AllConnections) && hasIncoming) {
            node->setStatus(Node::Stale, true);
        } else if (direction == Node::Outgoing || direction == Node::AllConnections) {
            for (Node *down : node->downstreamNodes())
                down->setStatus(Node::Stale, true);
        }
        if (!node->connections(Node::AllConnections).isEmpty())
            node->deleteConnections(direction);
    }
    updateConnectionPaths(nodes(false));
    autoRun();
}

int GraphScene::columnOptionsResetByDisconnect(bool includeSelected) const
{
    // Each transform is listed once, however many paths lead to it, so its options are not counted
    // twice. If a selected connection ends at B with 2 column options and C below it has 3, the
    // result is 5; with C selected and includeSelected false it is 2.
    QList<TransformNode *> reset;
    const auto join = [&](Node *node) {
        auto *transformNode = qobject_cast<TransformNode *>(node);
        if (transformNode && (includeSelected || !transformNode->isSelected()) && !reset.contains(transformNode))
            reset.append(transformNode);
    };
    for (Connection *connection : connections(true)) {
        auto *end = qobject_cast<TransformNode *>(connection->endNode());
        if (!end)
            continue;
        join(end);
        for (TransformNode *down : downstreamNodeList(end, true))
            join(down);
    }
    for (Node *node : nodes(true)) {
        for (Node *down : node->allDownstreamNodes(includeSelected))
            join(down);
    }
    int count = 0;
    for (const TransformNode *node : qAsConst(reset))
        count += node->columnParameterCount();
    return count;
}

Node *GraphScene::selectedBranchRoot() const
{
    QList<Node *> members = nodes(true);
    // A selected connection stands for the node it feeds, so selecting the link into a branch is
    // enough to name the branch.
    for (Connection *connection : connections(true)) {
        Node *end = connection->endNode();
        if (end && !members.contains(end))
            members.append(end);
    }
    if (members.isEmpty())
        return nullptr;
    // The first pass climbs: whenever a member lies upstream of the candidate it takes its place.
    // If one member is upstream of all others, a single pass ends on it, as nothing can replace it
    // afterwards. The second pass checks that this holds; two unrelated inputs, for example, give
    // null.
    Node *candidate = members.first();
    for (Node *member : qAsConst(members)) {
        if (member != candidate && !candidate->isUpstreamOf(member) && member->isUpstreamOf(candidate))
            candidate = member;
    }
    for (Node *member : qAsConst(members)) {
        if (member != candidate && !candidate->isUpstreamOf(member))
            return nullptr;
    }
    return candidate;
}

// Copies one level, then recurses into what each node feeds. The hash also serves as the record of
// visited nodes, so a node reached by two paths is copied once. No connections are made here;
// onDuplicateBranch() makes them from the finished hash.
void GraphScene::copyNodesAndDownstream(const QList<Node *> &nodesToCopy, QHash<Node *, Node *> &copies)
{
    const auto aliasFor = [this](const QString &path) { return uniqueAlias(path); };
    for (Node *node : nodesToCopy) {
        if (copies.contains(node))
            continue;
        Node *copy = node->duplicate(aliasFor);
        if (!copy)
            continue;
        // Added at once, because uniqueAlias() looks at the scene's nodes: the next copy must find
        // this one's alias taken.
        addItem(copy);
        copy->connectToScene(this);
        copies.insert(node, copy);
    }
    for (Node *node : nodesToCopy) {
        QList<Node *> next;
        for (Node *down : node->downstreamNodes()) {
            if (!copies.contains(down) && !next.contains(down))
                next.append(down);
        }
        if (!next.isEmpty())
            copyNodesAndDownstream(next, copies);
    }
}

void GraphScene::onDuplicateBranch()
{
    // The run below on the stack reads the diagram as it was.
    if (m_running)
        return;
    Node *root = selectedBranchRoot();
    if (!root)
        return;
    WaitCursor waitCursor;
    UndoGuard guard(QStringLiteral("duplicate branch"));
    clearSelection();
    // Measured before copying, so that the offset below is reckoned from the original diagram
    // alone.
    const QRectF bounds = nodesBoundingRect();
    QHash<Node *, Node *> copies;
    copyNodesAndDownstream({root}, copies);

    // In diagram order, so that the copies' connections come in a steady order.
    QList<Node *> originals = copies.keys();
    sortNodesByXThenY(originals);
    QList<Node *> copied;
    for (Node *original : qAsConst(originals)) {
        Node *copy = copies.value(original);
        copied.append(copy);
        // An upstream node inside the branch is replaced by its copy, one outside it is used as it
        // is. With X feeding R and R feeding S, duplicating R gives X to the copy of R, and that
        // copy to the copy of S.
        for (Node *up : original->upstreamNodes())
            addItem(new Connection(copies.value(up, up), copy));
    }

    const double y = root->centerPos().y();
    double minY = copied.first()->centerPos().y();
    double maxY = minY;
    for (const Node *copy : qAsConst(copied)) {
        minY = qMin(minY, copy->centerPos().y());
        maxY = qMax(maxY, copy->centerPos().y());
    }
    // The copies go beyond the edge of the diagram nearer to the root, downwards when both are
    // equally near. With top 0, bottom 900, root at 300 and lowest copy at 500, the offset is
    // -(300 + 200 + GridRow), which puts the lowest copy's centre one GridRow above the top.
    const double offset = std::abs(bounds.top() - y) < std::abs(bounds.bottom() - y)
                              ? -(std::abs(bounds.top() - y) + std::abs(maxY - y) + GridRow)
                              : std::abs(bounds.bottom() - y) + std::abs(minY - y) + GridRow;
    for (Node *copy : qAsConst(copied)) {
        copy->setCenterPos(copy->centerPos() + QPointF(0.0, offset));
        if (m_snapToGrid)
            snapNodeToGrid(copy);
        copy->setSelected(true);
        for (Connection *connection : copy->connections(Node::AllConnections))
            connection->setSelected(true);
    }

    // The copies make their columns under their own ids: options within the branch
    // name those, as the originals name the originals'.
    QHash<int, int> copiedIds;
    for (auto it = copies.constBegin(); it != copies.constEnd(); ++it)
        copiedIds.insert(it.key()->id(), it.value()->id());
    for (Node *copy : qAsConst(copied)) {
        auto *transformCopy = qobject_cast<TransformNode *>(copy);
        if (!transformCopy)
            continue;
        for (Parameter *parameter : transformCopy->transform()->parameters()) {
            // A source outside the branch is left alone, since the copy is fed by that same node.
            Node *source = parameter->sourceNode();
            if (source && copies.contains(source))
                parameter->setSourceNode(copies.value(source), false);
            parameter->renumberColumnOrigins(copiedIds);
        }
    }

    updateConnectionPaths(copied);
    updateSceneRect();
    emit nodesAdded();
    autoRun();
}

void GraphScene::onCompareDatasets()
{
    if (canCompareHeaders())
        emit compareDatasetsRequested(nodes(true));
}

void GraphScene::onCompareHeaders()
{
    if (canCompareHeaders())
        emit compareHeadersRequested(nodes(true));
}

// Sets the highlight on every transform node, not just those of the given kind, so moving from one
// kind to another clears the earlier one, and on = false clears them all whatever the kind.
void GraphScene::onHighlightTransformNodes(bool on, int transformType)
{
    for (TransformNode *node : transformNodes(false)) {
        node->setHighlighted(on && node->transform()->typeId() == transformType);
        node->update();
    }
    update();
}

// Null when no connection is being drawn, and also when the start node has been destroyed
// meanwhile.
Node *GraphScene::connectFromNode() const
{
    return m_connectFromNode.data();
}
