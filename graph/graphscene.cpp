#include "graph/graphscene.h"

#include "core/colorutils.h"
#include "core/datetext.h"
#include "core/paths.h"
#include "core/ui/uihelpers.h"
#include "graph/connection.h"
#include "core/ui/waitcursor.h"
#include "graph/graphpane.h"
#include "graph/maxmemoryexception.h"
#include "graph/node.h"
#include "graph/nodeordering.h"
#include "graph/nodeprogress.h"
#include "graph/notenode.h"
#include "graph/scenegrid.h"
#include "graph/transformnode.h"
#include "settings/colors.h"
#include "settings/settings.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A centre this close to its grid point is left where it is.
constexpr double SnapTolerance = 0.2394;
// Two centres closer than this in x and in y hide one another.
constexpr double StackedDistance = 11.8503;
constexpr double StackStep = 11.97;
// Twenty steps on from a grid point is a grid point again (one column, two rows).
constexpr int StackStepsPerColumn = 20;

// Rounded as qRound rounds, halves up on both sides of zero, so that a place midway
// between two grid points snaps the same way wherever it lies; but in doubles, as
// far-off places do not fit in an int.
double roundedToGrid(double value, double spacing)
{
    return std::floor(value / spacing + 0.5) * spacing;
}

QPointF nearestGridPoint(const QPointF &centre)
{
    return {roundedToGrid(centre.x(), GridColumn), roundedToGrid(centre.y(), GridRow)};
}

bool isNear(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) <= SnapTolerance && std::abs(a.y() - b.y()) <= SnapTolerance;
}

// Where snapping leaves a node: a grid point, or a point some diagonal steps on
// from one, where it moved past nodes stacked on that grid point.
bool isStackPlace(const QPointF &centre)
{
    for (int step = 0; step < StackStepsPerColumn; ++step) {
        const QPointF base = centre - QPointF(step * StackStep, step * StackStep);
        if (isNear(base, nearestGridPoint(base)))
            return true;
    }
    return false;
}

// Time of the last progress report that let the event loop run, for the whole
// process; -1 until the first.
qint64 g_lastEventLoopTurn = -1;
// Short enough that Stop, pressed at any moment, ends a run within a quarter second.
constexpr qint64 EventLoopIntervalMs = 100;

// Sets the flag for a scope; an exception leaving the run still clears it.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

Node *nodeOf(QGraphicsItem *item)
{
    QGraphicsObject *object = item->toGraphicsObject();
    return object ? qobject_cast<Node *>(object) : nullptr;
}

// What cast makes of each node, nulls left out, in list order.
template <class Kind, class Cast>
QList<Kind *> nodesOf(const QList<Node *> &nodes, Cast cast)
{
    QList<Kind *> result;
    for (Node *node : nodes) {
        if (Kind *kind = cast(node))
            result.append(kind);
    }
    return result;
}

// How much of the diagram a run covers: a queued request that covers more wins.
int runScope(int mode)
{
    switch (mode) {
    case 0:
    case 3:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}

bool hasStaleInput(const Node *node)
{
    const QList<Node *> upstream = node->upstreamNodes();
    return std::any_of(upstream.cbegin(), upstream.cend(),
                       [](const Node *up) { return up->status() == Node::Stale; });
}

// Every ancestor once, each after its own ancestors; linear in the size of the
// diagram however many paths join.
void appendAncestors(Node *node, QList<Node *> &out, QSet<Node *> &seen)
{
    struct Frame
    {
        Node *node;
        QList<Node *> upstream;
        int next;
    };
    QList<Frame> stack{{node, node->upstreamNodes(), 0}};
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.next < top.upstream.size()) {
            Node *up = top.upstream.at(top.next++);
            if (!seen.contains(up)) {
                seen.insert(up);
                stack.append({up, up->upstreamNodes(), 0});
            }
            continue;
        }
        Node *done = top.node;
        stack.removeLast();
        if (done != node)
            out.append(done);
    }
}

// A state list (Node::toVariantList) with the status left out.
QVariantList withoutStatus(QVariantList list)
{
    constexpr int StatusIndex = 4;
    if (list.size() > StatusIndex)
        list[StatusIndex] = QVariant();
    return list;
}

} // namespace

GraphScene::GraphScene(QObject *parent) : QGraphicsScene(parent) {}

GraphScene::~GraphScene() = default;

QList<Node *> GraphScene::nodes(bool selectedOnly) const
{
    QList<Node *> result;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (selectedOnly && !item->isSelected())
            continue;
        if (Node *node = nodeOf(item))
            result.append(node);
    }
    return result;
}

QList<Node *> GraphScene::inputNodes(bool selectedOnly) const
{
    return nodesOf<Node>(nodes(selectedOnly),
                         [](Node *node) { return node->type() == InputNodeType ? node : nullptr; });
}

QList<TransformNode *> GraphScene::transformNodes(bool selectedOnly) const
{
    return nodesOf<TransformNode>(nodes(selectedOnly), [](Node *node) { return qobject_cast<TransformNode *>(node); });
}

QList<Node *> GraphScene::outputNodes(bool selectedOnly) const
{
    return nodesOf<Node>(nodes(selectedOnly),
                         [](Node *node) { return node->type() == OutputNodeType ? node : nullptr; });
}

QList<NoteNode *> GraphScene::noteNodes(bool selectedOnly) const
{
    return nodesOf<NoteNode>(nodes(selectedOnly), [](Node *node) { return qobject_cast<NoteNode *>(node); });
}

QList<Connection *> GraphScene::connections(bool selectedOnly) const
{
    QList<Connection *> result;
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (selectedOnly && !item->isSelected())
            continue;
        if (auto *connection = dynamic_cast<Connection *>(item))
            result.append(connection);
    }
    return result;
}

QList<Node *> GraphScene::nodesWithStatus(int status, bool selectedOnly) const
{
    return nodesOf<Node>(nodes(selectedOnly),
                         [status](Node *node) { return node->status() == status ? node : nullptr; });
}

QList<Node *> GraphScene::rootNodes() const
{
    return nodesOf<Node>(nodes(false), [](Node *node) { return node->upstreamNodes().isEmpty() ? node : nullptr; });
}

QList<Node *> GraphScene::inputNodesWithAlias(const QString &alias) const
{
    QList<Node *> result;
    for (Node *node : inputNodes(false)) {
        if (node->alias() == alias)
            result.append(node);
    }
    return result;
}

Node *GraphScene::outputNodeById(int id) const
{
    for (Node *node : outputNodes(false)) {
        if (node->id() == id)
            return node;
    }
    return nullptr;
}

QList<Node *> GraphScene::collidingNodes(Node *node) const
{
    QList<Node *> result;
    if (!node || node->scene() != this)
        return result;
    const QList<QGraphicsItem *> colliding = collidingItems(node, Qt::IntersectsItemShape);
    for (QGraphicsItem *item : colliding) {
        if (Node *other = nodeOf(item))
            result.append(other);
    }
    return result;
}

QList<Node *> GraphScene::connectionTargets(Node *from) const
{
    QList<Node *> result;
    if (!from)
        return result;
    const QSet<Node *> upstreamOfFrom = from->upstreamNodeSet();
    for (Node *node : nodes(false)) {
        if (node == from || upstreamOfFrom.contains(node) || node->hasInputFrom(from))
            continue;
        if (node->connections(Node::Incoming).size() < node->maxInputs())
            result.append(node);
    }
    return result;
}

QRectF GraphScene::nodesBoundingRect() const
{
    QRectF rect;
    for (Node *node : nodes(false))
        rect |= node->mapToScene(node->boundingRect()).boundingRect();
    return rect;
}

QGraphicsView *GraphScene::graphView() const
{
    const QList<QGraphicsView *> all = views();
    return all.isEmpty() ? nullptr : all.first();
}

GraphPane *GraphScene::graphPane() const
{
    return qobject_cast<GraphPane *>(graphView());
}

void GraphScene::snapNodesToGrid(const QList<Node *> &nodes)
{
    snapNodes(nodes, false);
}

void GraphScene::settleNodesOnGrid(const QList<Node *> &nodes)
{
    snapNodes(nodes, true);
}

void GraphScene::snapNodes(const QList<Node *> &nodes, bool keepStackPlaces)
{
    for (Node *node : nodes) {
        const QPointF centre = node->centerPos();
        if (keepStackPlaces && isStackPlace(centre))
            continue;
        const QPointF target = nearestGridPoint(centre);
        if (!isNear(centre, target))
            node->setCenterPos(target);
    }
    // Nodes landing on one another move on diagonally until each shows.
    for (Node *node : nodes) {
        for (;;) {
            const QPointF centre = node->centerPos();
            const QList<Node *> others = collidingNodes(node);
            const bool stacked = std::any_of(others.cbegin(), others.cend(), [&](const Node *other) {
                const QPointF d = other->centerPos() - centre;
                return std::abs(d.x()) < StackedDistance && std::abs(d.y()) < StackedDistance;
            });
            if (!stacked)
                break;
            node->moveBy(StackStep, StackStep);
        }
        node->update();
    }
}

void GraphScene::snapNodeToGrid(Node *node)
{
    if (node)
        snapNodesToGrid({node});
}

Node *GraphScene::steppedNode(Node *node, int step) const
{
    if (!node)
        return nullptr;
    if (!node->upstreamNodes().isEmpty())
        return step < 0 ? node->previousSibling() : node->nextSibling();
    QList<Node *> roots = rootNodes();
    if (roots.size() < 2)
        return nullptr;
    sortNodesByYThenX(roots);
    const int index = roots.indexOf(node);
    if (index < 0)
        return nullptr;
    const int next = index + step;
    return next >= 0 && next < roots.size() ? roots.at(next) : nullptr;
}

Node *GraphScene::previousNode(Node *node) const
{
    return steppedNode(node, -1);
}

Node *GraphScene::nextNode(Node *node) const
{
    return steppedNode(node, 1);
}

void GraphScene::onPosChanged(Node *node)
{
    if (!node)
        return;
    bool reordered = false;
    for (TransformNode *down : downstreamNodeList(node, false)) {
        if (down->hasMultipleInputs() && down->updateInputOrder()) {
            emit nodeParametersChanged(down);
            down->setStatus(Node::Stale, true);
            reordered = true;
        }
    }
    if (reordered && isAutoRunOn())
        run(1, false);
    updateSceneRect();
    emit nodePosChanged(node);
}

bool GraphScene::canCompareDatasets() const
{
    const QList<Node *> selected = nodes(true);
    return selected.size() == 2 && selected.at(0)->status() == Node::UpToDate
           && selected.at(1)->status() == Node::UpToDate;
}

bool GraphScene::canCompareHeaders() const
{
    const QList<Node *> selected = nodes(true);
    return selected.size() >= 2 && std::all_of(selected.cbegin(), selected.cend(), [](const Node *node) {
               return node->status() == Node::UpToDate;
           });
}

QColor GraphScene::color(int role, bool active) const
{
    const QColor themed = m_colors ? m_colors->color(role) : Colors().color(role);
    return active || !themed.isValid() ? themed : lighterColor(themed);
}

QColor GraphScene::selectionColor() const
{
    const QColor selection = m_colors ? m_colors->color(ColorRoleSelection) : Colors().color(ColorRoleSelection);
    return selection.isValid() ? selection : highlightColor();
}

int GraphScene::gradientEffect() const
{
    return m_colors ? m_colors->gradientEffect() : Colors().gradientEffect();
}

void GraphScene::addClonedNode(Node *node)
{
    addItem(node);
    node->connectToScene(this);
}

GraphScene *GraphScene::clone(bool shareTables) const
{
    auto *copy = new GraphScene(parent());
    copy->m_snapToGrid = m_snapToGrid;
    copy->update();

    // Bottom first, so that the copy keeps the stacking order and every node keeps
    // the order of its connections (the order of a cascade).
    QList<Node *> sourceNodes = nodes(false);
    std::reverse(sourceNodes.begin(), sourceNodes.end());
    QHash<Node *, Node *> copies;
    for (Node *node : sourceNodes) {
        Node *nodeCopy = node->clone();
        if (!nodeCopy)
            continue;
        if (shareTables)
            nodeCopy->shareResultOf(*node);
        copy->addClonedNode(nodeCopy);
        copies.insert(node, nodeCopy);
    }
    copy->setInputWatchersActive(false);

    for (TransformNode *node : copy->transformNodes(false)) {
        const Transform *transform = node->transform();
        if (!transform)
            continue;
        for (Parameter *parameter : transform->parameters()) {
            Node *source = parameter->sourceNode();
            const auto found = copies.constFind(source);
            if (source && found != copies.constEnd())
                parameter->setSourceNode(found.value(), false);
        }
    }

    QList<Connection *> sourceConnections = connections(false);
    std::reverse(sourceConnections.begin(), sourceConnections.end());
    for (Connection *connection : sourceConnections) {
        Node *start = copies.value(connection->startNode());
        Node *end = copies.value(connection->endNode());
        if (start && end)
            copy->addItem(new Connection(start, end));
    }
    updateConnectionPaths(copy->nodes(false));
    copy->updateSceneRect();
    return copy;
}

bool GraphScene::isSameAs(const GraphScene *other) const
{
    if (!other)
        return false;
    const QList<Node *> mine = nodes(false);
    const QList<Node *> theirs = other->nodes(false);
    if (mine.size() != theirs.size())
        return false;
    QHash<int, Node *> mineById;
    QHash<int, Node *> theirsById;
    for (Node *node : mine)
        mineById.insert(node->id(), node);
    for (Node *node : theirs)
        theirsById.insert(node->id(), node);
    // Two nodes sharing an id would hide one another in the maps.
    if (mineById.size() != mine.size() || theirsById.size() != theirs.size())
        return false;
    for (auto it = mineById.cbegin(); it != mineById.cend(); ++it) {
        const Node *theirNode = theirsById.value(it.key());
        if (!theirNode)
            return false;
        const Node *myNode = it.value();
        if (myNode->pos() != theirNode->pos() || withoutStatus(myNode->toVariantList())
                                                     != withoutStatus(theirNode->toVariantList()))
            return false;
    }
    return true;
}

void GraphScene::setInputWatchersActive(bool active)
{
    // Input nodes live in io/, which builds on this library: reach them by name.
    for (Node *input : inputNodes()) {
        if (input->metaObject()->indexOfMethod("setWatcherActive(bool)") >= 0)
            QMetaObject::invokeMethod(input, "setWatcherActive", Qt::DirectConnection, Q_ARG(bool, active));
    }
}

void GraphScene::updateSceneRect()
{
    setSceneRect(nodesBoundingRect().adjusted(-45, -45, 45, 45));
}

void GraphScene::run(int mode, bool batch)
{
    if (m_running) {
        queueRun(mode, batch);
        return;
    }
    int nextMode = mode;
    bool nextBatch = batch;
    do {
        runOnce(nextMode, nextBatch);
    } while (takeFollowUp(nextMode, nextBatch));
    deleteAfterRun();
}

void GraphScene::autoRun()
{
    if (isAutoRunOn())
        run(1, false);
}

void GraphScene::queueRun(int mode, bool batch)
{
    if (m_followUpMode < 0 || runScope(mode) > runScope(m_followUpMode)) {
        m_followUpMode = mode;
        m_followUpBatch = batch;
    }
}

bool GraphScene::takeFollowUp(int &mode, bool &batch)
{
    const QList<QPointer<Node>> changed = m_changedDuringRun;
    m_changedDuringRun.clear();
    for (const QPointer<Node> &node : changed) {
        if (node)
            node->setStatus(Node::Stale, true);
    }
    const int queued = m_followUpMode;
    m_followUpMode = -1;
    // After Stop or the memory limit the user decides when to run again; what
    // changed stays stale.
    if (queued < 0 || m_stopLogged || m_lastRunFailed)
        return false;
    mode = queued;
    batch = m_followUpBatch;
    return true;
}

void GraphScene::runOnce(int mode, bool batch)
{
    FlagScope running(m_running);
    // A Stop pressed during an earlier run must not empty this one.
    stopProcessingRequested = false;
    m_stopLogged = false;
    m_lastRunFailed = false;
    m_processedInRun.clear();
    m_cascadedInRun.clear();
    std::optional<UnattendedRunScope> unattended;
    if (batch || mode == 3 || m_unattended)
        unattended.emplace();

    emit allowUserInteraction(false);
    WaitCursor waitCursor;
    letEventLoopRun();
    emit showLogMessage(
        QStringLiteral("Started run at: %1").arg(QDateTime::currentDateTime().toString(Qt::TextDate)));
    QElapsedTimer timer;
    timer.start();
    m_itemsToProcess = 0;
    m_itemsProcessed = 0;
    m_unfinishedInRun.clear();
    m_progressShown = 0;
    emit showProgress(0);

    try {
        if (mode == 2) {
            processSelected();
        } else {
            const QList<Node *> all = nodes(false);
            for (Node *node : all) {
                if (mode == 0 || mode == 3 || (mode == 1 && node->status() == Node::Error))
                    node->setStatus(Node::Stale, false);
            }
            failHeldBack(all);
            m_itemsToProcess = int(std::count_if(all.cbegin(), all.cend(), [](const Node *node) {
                return node->status() == Node::Stale;
            }));
            processFromRoots(mode == 3);
        }
    } catch (const MaxMemoryException &) {
        // In the window the user chose to leave the program: that is the
        // application's to handle.
        if (memoryGuardAsksUser())
            throw;
        m_lastRunFailed = true;
        emit showLogMessage(QStringLiteral("Maximum memory exceeded"));
    }

    const qint64 elapsed = timer.elapsed();
    // Also a Stop seen only inside the last node, after the run's own last test.
    if (stopProcessingRequested)
        logStopped();
    const QList<QPointer<Node>> unfinished = m_unfinishedInRun;
    m_unfinishedInRun.clear();
    for (const QPointer<Node> &node : unfinished) {
        if (node)
            emit nodeDataChanged(node);
    }
    if (Settings *store = settings())
        store->storePendingValues();
    emit showLogMessage(QStringLiteral("Ended run at: %1").arg(QDateTime::currentDateTime().toString(Qt::TextDate)));
    emit completedTransforms();
    emit showProgress(100);
    // A stopped run says where it left the items also when none of them finished,
    // as when the one item of the run was an output stopped while writing.
    if (m_itemsProcessed >= 1 || m_stopLogged)
        logRunSummary(elapsed);

    // A tip shown before the run tells of the old results.
    if (GraphPane *pane = graphPane())
        pane->hideToolTip();
    update();
    const Settings *store = settings();
    if (!batch && store && store->beepAfterProcessing() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    emit allowUserInteraction(true);
}

void GraphScene::holdBack(Node *node, const QString &reason)
{
    m_heldBack.insert(node->id(), reason);
}

bool GraphScene::isHeldBack(const Node *node) const
{
    return m_heldBack.contains(node->id());
}

void GraphScene::failHeldBack(const QList<Node *> &nodes)
{
    if (m_heldBack.isEmpty())
        return;
    for (Node *node : nodes) {
        const auto held = m_heldBack.constFind(node->id());
        if (held != m_heldBack.constEnd())
            node->failUnprocessed(*held);
    }
}

void GraphScene::logStopped()
{
    if (m_stopLogged)
        return;
    m_stopLogged = true;
    emit showLogMessage(QStringLiteral("  Stopped by user"));
}

void GraphScene::processFromRoots(bool batch)
{
    QList<Node *> ordered = nodes(false);
    sortNodesByXThenY(ordered);
    const QList<QPointer<Node>> guarded(ordered.cbegin(), ordered.cend());
    for (const QPointer<Node> &node : guarded) {
        if (node && node->upstreamNodes().isEmpty())
            cascadeFrom(node, batch);
        if (stopProcessingRequested) {
            logStopped();
            return;
        }
    }
}

void GraphScene::cascadeFrom(Node *root, bool batch)
{
    // Depth first in connection order, as a recursive walk would go, without
    // recursion. A node asked before all its inputs were ready is asked again from
    // the cascade of its last input; one that ended processing or has cascaded is
    // not asked again, so joins cost no repeated walks.
    QList<QPointer<Node>> pending{root};
    while (!pending.isEmpty()) {
        if (stopProcessingRequested)
            return;
        const QPointer<Node> node = pending.takeLast();
        if (!node || m_processedInRun.contains(node) || m_cascadedInRun.contains(node) || isHeldBack(node))
            continue;
        node->process(false, batch);
        if (!node || node->status() != Node::UpToDate || m_cascadedInRun.contains(node))
            continue;
        m_cascadedInRun.insert(node);
        const QList<Node *> downstream = node->downstreamNodes();
        for (auto it = downstream.crbegin(); it != downstream.crend(); ++it)
            pending.append(*it);
    }
}

void GraphScene::processSelected()
{
    const QList<Node *> selected = nodes(true);
    for (Node *node : selected)
        node->setStatus(Node::Stale, true);
    failHeldBack(nodes(false));

    QList<Node *> work;
    QSet<Node *> inWork;
    QSet<Node *> seenAncestors;
    for (Node *node : selected) {
        if (isHeldBack(node))
            continue;
        if (!inWork.contains(node)) {
            inWork.insert(node);
            work.append(node);
        }
        QList<Node *> ancestors;
        appendAncestors(node, ancestors, seenAncestors);
        for (Node *ancestor : ancestors) {
            const int status = ancestor->status();
            if ((status == Node::Stale || status == Node::Error) && !inWork.contains(ancestor)
                && !isHeldBack(ancestor)) {
                inWork.insert(ancestor);
                work.append(ancestor);
            }
        }
    }
    m_itemsToProcess = work.size();
    sortNodesByXThenY(work);

    QList<QPointer<Node>> remaining(work.cbegin(), work.cend());
    while (!remaining.isEmpty()) {
        if (stopProcessingRequested) {
            logStopped();
            return;
        }
        bool asked = false;
        const QList<QPointer<Node>> pass = remaining;
        for (const QPointer<Node> &node : pass) {
            if (stopProcessingRequested)
                break;
            if (node && hasStaleInput(node))
                continue;
            if (node) {
                node->process(false, false);
                asked = true;
            }
            remaining.removeAll(node);
        }
        // Every node left waits for an input that stayed stale (its own input
        // failed): no later pass would change that.
        if (!asked && !stopProcessingRequested)
            break;
    }
}

void GraphScene::logRunSummary(qint64 elapsedMs)
{
    const QString processed = QStringLiteral("%1 item(s) processed in %2")
                                  .arg(QString::number(m_itemsProcessed), elapsedSecondsText(elapsedMs));
    emit showTempMessage(processed);
    emit showLogMessage(processed);

    QStringList counts;
    for (int status : {int(Node::UpToDate), int(Node::Stale), int(Node::Error)})
        counts << QStringLiteral("%1: %2").arg(nodeStateName(status), QString::number(nodesWithStatus(status).size()));
    emit showLogMessage(counts.join(QLatin1String(", ")));

    // Every item with warnings, as their own lines say, in error or not: a failed
    // input's missing file is a warning worth counting.
    const QList<Node *> all = nodes(false);
    const auto withWarnings =
        std::count_if(all.cbegin(), all.cend(), [](const Node *node) { return node->hasWarnings(); });
    emit showLogMessage(QStringLiteral("%1 item(s) with warnings\n").arg(withWarnings));
}

void GraphScene::onSourceChanged(Node *node)
{
    if (!node)
        return;
    if (m_running) {
        // Made stale when the current run has ended, so that the node being read
        // now cannot overwrite the mark.
        m_changedDuringRun.append(node);
        if (isAutoRunOn())
            queueRun(1, false);
        return;
    }
    node->setStatus(Node::Stale, true);
    if (isAutoRunOn())
        run(1, false);
}

void GraphScene::onProcessingStart(Node *node)
{
    if (!node)
        return;
    if (m_running && !m_unfinishedInRun.contains(node))
        m_unfinishedInRun.append(node);
    emit nodeDataChanged(node);
    emit showStatusBarMessage(QStringLiteral("Processing '%1'").arg(node->displayName()));
}

void GraphScene::onProcessed(Node *, double fractionProcessed)
{
    if (std::isnan(fractionProcessed))
        return;
    const qint64 now = progressClockMsecs();
    const qint64 sinceLast = now - g_lastEventLoopTurn;
    // A clock set back counts as time passed.
    if (g_lastEventLoopTurn >= 0 && sinceLast >= 0 && sinceLast < EventLoopIntervalMs && fractionProcessed < 1.0
        && fractionProcessed != 0.0)
        return;
    g_lastEventLoopTurn = now;
    // The run's progress moves through a long item as well, not only from one item
    // to the next; the item's end shows the whole step.
    if (m_running && m_itemsToProcess > 0 && fractionProcessed > 0.0 && fractionProcessed < 1.0) {
        const double done = qMin(m_itemsProcessed, m_itemsToProcess) + fractionProcessed;
        const int percent = qMin(99, int(done * 100.0 / m_itemsToProcess));
        if (percent > m_progressShown) {
            m_progressShown = percent;
            emit showProgress(percent);
        }
    }
    letEventLoopRun();
}

void GraphScene::onProcessingEnd(Node *node)
{
    if (!node)
        return;
    m_processedInRun.insert(node);
    m_unfinishedInRun.removeAll(node);
    node->onProcessed(1.0);
    emit nodeDataChanged(node);
    ++m_itemsProcessed;
    int percent = 100;
    if (m_itemsToProcess > 0 && m_itemsProcessed <= m_itemsToProcess)
        percent = int(qint64(m_itemsProcessed) * 100 / m_itemsToProcess);
    m_progressShown = percent;
    emit showProgress(percent);
    emit showLogMessage(node->processedLogLine());
}

void GraphScene::onStatusChanged(Node *)
{
    if (m_statusChangePending)
        return;
    m_statusChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_statusChangePending = false;
            emit nodeStatusChanged();
        },
        Qt::QueuedConnection);
}

bool canAddOutput(int inputs, int transforms, int outputs)
{
    return inputs + transforms == 1 && outputs == 0;
}

bool canApplyTransform(const Transform *transform, int inputs, int transforms, int outputs, int notes,
                       int connections)
{
    if (!transform || notes > 0 || outputs != 0)
        return false;
    const int selectedNodes = inputs + transforms;
    if (connections == 0)
        return selectedNodes >= transform->minInputs() && selectedNodes <= transform->maxInputs();
    if (connections == 1)
        return selectedNodes == 0 && transform->maxInputs() >= 1;
    return false;
}
