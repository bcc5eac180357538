/*
 * Runs one transform on the tables of the upstream nodes and keeps the resulting table in the
 * node. process() decides whether the node may run, compute() does the run between processingStart
 * and processingEnd, and a node that is up to date passes the request on to the nodes below it.
 * Inputs are sorted by height before they are bound, computed or compared, so these steps agree on
 * which input comes first. Messages live in two places, the node's own lists and the transform's,
 * and are joined when they are read.
 */
#include "graph/transformnode.h"

#include "core/colorutils.h"
#include "core/datasetrelease.h"
#include "core/numbertext.h"
#include "core/ui/uihelpers.h"
#include "graph/connection.h"
#include "graph/nodeordering.h"
#include "graph/scenecolors.h"
#include "settings/settings.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/framework/transformcatalogue.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSet>

namespace {

// The two strokes of a mark inside its band, whose inner rectangle leaves 20% of
// the band's width and height on every side.
QPolygonF changeMarkStrokes(TransformNode::ChangeMark mark, const QRectF &band)
{
    const QRectF r = band.adjusted(0.2 * band.width(), 0.2 * band.height(), -0.2 * band.width(),
                                   -0.2 * band.height());
    const double l = r.x();
    const double t = r.y();
    const double w = r.width();
    const double h = r.height();
    // Scene y grows downwards, so t is the upper edge. More rows is a chevron pointing up, fewer
    // rows points down, more columns points right and fewer columns left.
    switch (mark) {
    case TransformNode::MoreRows:
        return QPolygonF({{l + w, t + h}, {l + w / 2, t}, {l, t + h}});
    case TransformNode::FewerRows:
        return QPolygonF({{l, t}, {l + w / 2, t + h}, {l + w, t}});
    case TransformNode::FewerColumns:
        return QPolygonF({{l + w, t}, {l, t + h / 2}, {l + w, t + h}});
    case TransformNode::MoreColumns:
        return QPolygonF({{l, t}, {l + w, t + h / 2}, {l, t + h}});
    }
    return QPolygonF();
}

// Works on its own copy of the list, so the caller's list keeps its order. A list of one or none
// needs no sorting.
QList<Node *> sortedByY(QList<Node *> nodes)
{
    if (nodes.size() > 1)
        sortNodesByY(nodes);
    return nodes;
}

} // namespace

TransformNode::TransformNode(uint id, const QString &comment, Transform *transform)
    : Node(id, comment, QString()), m_transform(transform)
{
    connect(m_transform, &Transform::processed, this, &Node::onProcessed);
}

TransformNode::TransformNode(Transform *transform) : TransformNode(~0u, QString(), transform)
{
}

TransformNode::~TransformNode()
{
    // The node is the owner, so two nodes must never hold the same transform; clone() therefore
    // gives the copy a cloned one.
    delete m_transform;
    m_transform = nullptr;
}

int TransformNode::minInputs() const
{
    return m_transform->minInputs();
}

void TransformNode::onInputsChanged(bool applyDefaults)
{
    m_transform->setSourceNodes(sortedByY(upstreamNodes()), applyDefaults);
}

bool TransformNode::supportsCompareChanges() const
{
    return m_transform->supportsCompareChanges();
}

bool TransformNode::supportsVerifyFails() const
{
    return m_transform->supportsVerifyFails();
}

bool TransformNode::usesDateFormats() const
{
    return m_transform->usesDateFormats();
}

int TransformNode::columnParameterCount() const
{
    int count = 0;
    for (const Parameter *p : m_transform->parameters()) {
        if (p->isColumnKind())
            ++count;
    }
    return count;
}

bool TransformNode::updateInputOrder()
{
    return m_transform->updateInputOrder(sortedByY(upstreamNodes()));
}

bool TransformNode::hasMultipleInputs() const
{
    return connections(Incoming).size() >= 2;
}

QList<TransformNode::ChangeMark> TransformNode::changeMarks() const
{
    QList<ChangeMark> marks;
    if (status() != UpToDate || !settings() || !settings()->showChanges())
        return marks;
    const QList<Node *> inputs = sortedByY(upstreamNodes());
    if (inputs.isEmpty())
        return marks;
    const Dataset *reference = inputs.first()->dataset();
    // Each dimension adds at most one mark, so the list holds two at the most, which
    // paintChangeMarks() relies on. A result of 3 columns and 100 rows against an input of 5
    // columns and 100 rows gives FewerColumns alone.
    if (m_dataset.columnCount() != reference->columnCount())
        marks.append(m_dataset.columnCount() > reference->columnCount() ? MoreColumns : FewerColumns);
    if (m_dataset.rowCount() != reference->rowCount())
        marks.append(m_dataset.rowCount() > reference->rowCount() ? MoreRows : FewerRows);
    return marks;
}

Node *TransformNode::clone() const
{
    // The copy keeps the id, comment and position. Nothing here hands over the connections or the
    // result.
    auto *copy = new TransformNode(uint(m_id), m_comment, m_transform->clone());
    copy->setPos(pos());
    return copy;
}

void TransformNode::shareResultOf(const Node &other)
{
    Node::shareResultOf(other);
    // The cast gives null for another kind of node, which has no transform to take messages from.
    if (const auto *node = qobject_cast<const TransformNode *>(&other))
        m_transform->copyMessagesFrom(*node->m_transform);
}

QString TransformNode::displayName() const
{
    return m_transform->displayName();
}

QString TransformNode::name() const
{
    return m_transform->typeName();
}

QColor TransformNode::borderColor(bool active) const
{
    return sceneColor(this, ColorRoleTransformBorder, active);
}

QColor TransformNode::boxColor(bool active) const
{
    return sceneColor(this, ColorRoleTransformBox, active);
}

QColor TransformNode::textColor(bool active) const
{
    return sceneColor(this, ColorRoleTransformText, active);
}

void TransformNode::removeConnection(Connection *connection)
{
    // Only a removed input matters: on an outgoing connection this node is the start, and its
    // options stay bound. The connection's ends are read before the base class handles the
    // removal.
    if (connection && connection->endNode() == this) {
        for (Parameter *p : m_transform->parameters()) {
            if (p->sourceNode() == connection->startNode())
                p->clearSourceNode();
        }
    }
    Node::removeConnection(connection);
}

int TransformNode::maxInputs() const
{
    return m_transform->maxInputs();
}

void TransformNode::process(bool processDownstream, bool batch)
{
    // Checked at every node, so a stop asked for during one computation also ends the walk to the
    // nodes below.
    if (stopProcessingRequested)
        return;
    // Computed only when every input is up to date: a stale or failed input, wherever
    // it stands in the list, holds the node back. A node already computing (asked
    // again while the event loop runs) is left to finish.
    if (status() != UpToDate && status() != Processing && inputsUpToDate())
        compute(batch);
    // The status is read again because compute() may just have changed it: a failed node ends the
    // walk here, while one that was already up to date passes it on without computing. Where A
    // feeds B and C and both feed D, the visit through B leaves D alone while C is stale, and the
    // visit through C then computes it.
    if (status() == UpToDate && processDownstream) {
        for (Node *down : downstreamNodes())
            down->process(true, batch);
    }
}

void TransformNode::compute(bool batch)
{
    // Often the last copy of the large table of the last run.
    releaseDataset(m_dataset);
    m_warnings.clear();
    m_infos.clear();
    // From here until the final status is set, process() finds Processing and does not enter
    // compute() a second time.
    setStatus(Processing, false);
    emit processingStart(this);
    // Option texts still waiting must be parsed before the column check and execute() read the
    // options.
    prepareProcessing();

    const QList<Node *> inputs = sortedByY(upstreamNodes());
    QElapsedTimer timer;
    timer.start();
    setProgressFraction(0.0);
    // Cleared before the checks, because the transform's messages are shown joined with the node's
    // own: old ones would appear beside the new result.
    m_transform->clearMessages();
    const quint64 pathReads = documentPathReads();

    bool failed = false;
    if (inputs.size() < m_transform->minInputs()) {
        // Not run on too few inputs: an error keeps what lies downstream (an output
        // overwriting its file) from receiving an empty or partial table.
        m_warnings.append(tooFewInputsText());
        failed = true;
    } else if (!m_transform->checkBoundColumns()) {
        // Not run either: an option whose column is gone would otherwise quietly
        // read no column, or fall back to another.
        failed = true;
    } else {
        // The returned table is kept even when execute() sets failed; only the status Error then
        // tells it from a good result and holds back the nodes below.
        m_dataset = m_transform->execute(inputs, &failed);
        // Drilldown data and verify failures stay only if this transform supports them, so that
        // none carried along in the returned table passes for its own.
        if (!m_transform->supportsDrilldown())
            m_dataset.clearDrilldown();
        if (!m_transform->supportsVerifyFails())
            m_dataset.clearVerifyFailures();
        assignColumnRefs();
        m_transform->reportUnsetOptions();
    }

    // The count was taken just before the checks; if it has moved, the document path was read
    // during this run.
    m_readDocumentPath = documentPathReads() != pathReads;
    m_processingTime = timer.elapsed();
    m_lastProcessed = QDateTime::currentDateTime();
    // Set after the time and date and before processingEnd, so whoever receives that signal sees
    // the finished state.
    setStatus(failed ? Error : UpToDate, false);
    // Option texts of downstream transforms waiting for this table can be read now,
    // before the end is told: their editors then show what was read.
    for (Node *down : downstreamNodes())
        down->prepareProcessing();
    emit processingEnd(this);

    m_dataset.clearStringPools();
    // Failed runs count too, with the rows m_dataset holds at this point. Without a settings store
    // nothing is counted.
    if (Settings *store = settings())
        store->setTotalRowsProcessed(store->totalRowsProcessed() + qulonglong(m_dataset.rowCount()));
    update();
    // The inputs can be let go only now that execute() has finished with them.
    if (batch)
        releaseUpstreamData();
}

QString TransformNode::tooFewInputsText() const
{
    // With a minimum and maximum of 2 the text is "2 upstream connections expected"; with a larger
    // maximum it is "At least 2 upstream connections expected".
    const int minimum = m_transform->minInputs();
    if (minimum == m_transform->maxInputs()) {
        return QStringLiteral("%1 upstream %2 expected")
            .arg(minimum)
            .arg(minimum <= 1 ? QStringLiteral("connection") : QStringLiteral("connections"));
    }
    return QStringLiteral("At least %1 upstream connections expected").arg(minimum);
}

bool TransformNode::hasWarnings() const
{
    return !m_warnings.isEmpty() || m_transform->hasWarnings();
}

QString TransformNode::warningsText(bool dropEmpty) const
{
    return joinedMessages(m_warnings + m_transform->warnings(), dropEmpty);
}

bool TransformNode::hasInfo() const
{
    return !m_infos.isEmpty() || m_transform->hasInfos();
}

QString TransformNode::infoText(bool dropEmpty) const
{
    return joinedMessages(m_infos + m_transform->infos(), dropEmpty);
}

QVariantList TransformNode::toVariantList() const
{
    // The values go in without their keys, so only their position tells them apart: the base
    // entries first, then the options in the order of parameters().
    QVariantList list = Node::toVariantList();
    for (const Parameter *p : m_transform->parameters())
        list.append(p->value());
    return list;
}

QString TransformNode::description() const
{
    return m_transform->description();
}

QString TransformNode::helpTopic() const
{
    return m_transform->typeName();
}

void TransformNode::prepareProcessing()
{
    // Reached from this node's own compute() and also from that of each node feeding it, so it has
    // to bear being called repeatedly.
    for (Parameter *p : m_transform->parameters())
        p->applyPendingText();
}

InfoRows TransformNode::specificInfoRows(bool brief, bool detailed) const
{
    InfoRows rows;
    if (!brief) {
        rows.append(makeInfoRow(QStringLiteral("Connections in"), intToString(connections(Incoming).size(), true),
                                false, true));
        rows.append(makeInfoRow(QStringLiteral("Connections out"), intToString(connections(Outgoing).size(), true),
                                false, true));
        rows.append(makeInfoRow(QStringLiteral("Transform type"),
                                transformCategoryName(m_transform->category(), false), false, true));
        rows.append(makeInfoRow(QStringLiteral("Description"), m_transform->description(), false, true));
    }
    // The two flags are independent: brief drops the four general rows above, detailed adds the
    // options, and the result row depends on neither.
    if (detailed)
        rows.append(optionSummary());
    if (isProcessed())
        rows.append(makeInfoRow(QStringLiteral("Result"), statusText(), false, true));
    return rows;
}

InfoRows TransformNode::optionSummary() const
{
    // Holds the keys of disabled options. It stays empty, and every option is listed, unless the
    // transform asks for disabled ones to be hidden.
    QSet<QString> hidden;
    if (m_transform->hidesDisabledParameters()) {
        for (const auto &state : m_transform->parameterStates()) {
            if (!state.second)
                hidden.insert(state.first);
        }
    }
    InfoRows rows;
    for (const Parameter *p : m_transform->parameters()) {
        if (!hidden.contains(p->key()))
            rows.append(makeInfoRow(p->label(), p->summaryText(), false, true));
    }
    return rows;
}

QString TransformNode::resultSummary() const
{
    return m_transform->summary();
}

void TransformNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The box is painted first, as the marks lie on top of it.
    Node::paint(painter, option, widget);
    paintChangeMarks(painter);
}

void TransformNode::paintChangeMarks(QPainter *painter)
{
    const QList<ChangeMark> marks = changeMarks();
    if (marks.isEmpty())
        return;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Judged by the active box colour, so the marks keep their colours when the box is drawn
    // inactive.
    const bool light = isLightColor(boxColor(true));
    for (int i = 0; i < marks.size(); ++i) {
        const ChangeMark mark = marks.at(i);
        // A single mark takes band 1. Of two, the column mark takes band 0 and the row mark band
        // 2, leaving band 1 empty.
        const int band = marks.size() == 1 ? 1 : (i == 0 ? 0 : 2);
        const bool more = mark == MoreColumns || mark == MoreRows;
        QColor color;
        if (more)
            color = light ? QColor(Qt::darkCyan) : QColor(QStringLiteral("#00aaaa"));
        else
            color = light ? QColor(Qt::darkMagenta) : QColor(QStringLiteral("#aa00aa"));
        QPen pen = painter->pen();
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidthF(1.5);
        pen.setColor(color);
        painter->setPen(pen);
        painter->drawPolyline(changeMarkStrokes(mark, bandRect(band)));
    }
    painter->restore();
}

QList<TransformNode *> upstreamTransformNodes(const Node *node)
{
    QList<TransformNode *> result;
    if (!node)
        return result;
    for (Node *up : node->upstreamNodes()) {
        if (auto *transformNode = qobject_cast<TransformNode *>(up))
            result.append(transformNode);
    }
    return result;
}

QList<TransformNode *> downstreamNodeList(const Node *node, bool recursive)
{
    QList<TransformNode *> result;
    if (!node)
        return result;
    // Depth first, each node before those it feeds: where A feeds B and C and both feed D, the
    // recursive list from A is B, D, C, D. The recursion ends only if the connections form no
    // cycle, since visited nodes are not remembered.
    for (Node *down : node->downstreamNodes()) {
        if (auto *transformNode = qobject_cast<TransformNode *>(down)) {
            result.append(transformNode);
            if (recursive)
                result.append(downstreamNodeList(transformNode, true));
        }
    }
    return result;
}
