#pragma once

#include "graph/nodescene.h"
#include "graph/scenecolors.h"

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class Colors;
class Connection;
class QKeyEvent;
class QPainter;
class GraphPane;
class Node;
class NoteNode;
class QGraphicsView;
class Transform;
class TransformNode;

// The document's diagram: holds every node and connection as scene items (and owns
// them), answers the queries the program asks about the diagram, copies itself for
// undo snapshots and batch runs, and runs the nodes in diagram order.
//
// Runs: run() is the single entry point. The event loop turns during a run (progress,
// the memory question), so a run may be asked for while one is going; it is then
// not started inside the current one but queued, and one follow-up run starts when
// the current one ends. A run processes each node at most once.
//
// What keeps a run safe while the loop turns: allowUserInteraction(false) comes
// before the first turn and true after the last, and the window locks itself in
// between (every edit disabled; Stop and the view live). So a key sent before the
// run began, delivered in one of its turns, meets the lock like any other: an
// undo, redo, duplicate or open is refused, a deletion waits until the run has
// ended. Objects deleted later during a turn go after the run (turnEventLoop).
// Nothing else here turns the loop: an edit that ends in a run lets no event
// through before the run begins (graph/undohistory.h).
class GraphScene : public QGraphicsScene, public SceneColors, public NodeScene
{
    Q_OBJECT

public:
    explicit GraphScene(QObject *parent = nullptr);
    ~GraphScene() override;

    // Queries. Items are taken topmost first; selectedOnly keeps selected items only.
    QList<Node *> nodes(bool selectedOnly = false) const;
    // The input and output nodes are told apart by their item types; io/ionode.h
    // gives them their own type (ioNodes).
    QList<Node *> inputNodes(bool selectedOnly = false) const;
    QList<TransformNode *> transformNodes(bool selectedOnly = false) const;
    QList<Node *> outputNodes(bool selectedOnly = false) const;
    QList<NoteNode *> noteNodes(bool selectedOnly = false) const;
    QList<Connection *> connections(bool selectedOnly = false) const;
    QList<Node *> nodesWithStatus(int status, bool selectedOnly = false) const;
    // The nodes without upstream nodes, notes included.
    QList<Node *> rootNodes() const;
    // Exact, case-sensitive match; an empty alias finds the inputs without one.
    QList<Node *> inputNodesWithAlias(const QString &alias) const;
    Node *outputNodeById(int id) const;
    QList<Node *> collidingNodes(Node *node) const;
    // The nodes a new connection from from may end at: a free input, no input from
    // from yet, and not upstream of it (no cycle, no duplicate).
    QList<Node *> connectionTargets(Node *from) const;
    // Empty without nodes.
    QRectF nodesBoundingRect() const;
    // The view showing the scene; null for undo snapshots and batch copies.
    QGraphicsView *graphView() const;
    GraphPane *graphPane() const;
    bool isConnecting() const override { return m_connectionGuide != nullptr; }
    // Exactly two selected nodes, both up to date.
    bool canCompareDatasets() const;
    // At least two selected nodes, all up to date.
    bool canCompareHeaders() const;
    // Counts of the selected nodes by kind and of the selected connections.
    struct SelectionCounts
    {
        int inputs = 0;
        int transforms = 0;
        int outputs = 0;
        int notes = 0;
        int connections = 0;
    };
    SelectionCounts selectionCounts() const;

    bool snapToGrid() const override { return m_snapToGrid; }
    // The grid shows, or no longer shows, at once; the caller snaps the nodes.
    void setSnapToGrid(bool on)
    {
        if (m_snapToGrid != on) {
            m_snapToGrid = on;
            update();
        }
    }
    // The edit that produced this scene when it is held as an undo snapshot.
    QString undoText() const { return m_undoText; }
    void setUndoText(const QString &text) { m_undoText = text; }
    // Not owned; null takes the application's colour theme.
    void setColors(Colors *colors) { m_colors = colors; }

    // Colours of the items: the scene's colour source, else the application's.
    QColor color(int role, bool active) const override;
    QColor selectionColor() const override;
    int gradientEffect() const override;

    // A copy of the diagram: the same nodes (ids, options, positions; a transform
    // node starts stale), the same connections, snap to grid; no undo text, colour
    // source or connecting state; file watching off. With shareTables (undo
    // snapshots) every node also keeps its table, shared without a copy, its status
    // and its messages. The caller owns it.
    GraphScene *clone(bool shareTables = false) const;
    // The same nodes (by id) at the same positions with equal state lists. Statuses
    // are not compared: a run alone is no edit.
    bool isSameAs(const GraphScene *other) const;
    // File watching of the inputs off and on around swapping undo snapshots, without
    // changing the nodes' watch option.
    void setInputWatchersActive(bool active);
    // The scene rectangle: the nodes' bounding rectangle grown by 45 on every side.
    void updateSceneRect();
    // Moves each node's centre to the nearest point of the grid (239.4 by 119.7);
    // a node landing on another one moves on diagonally until both show.
    void snapNodesToGrid(const QList<Node *> &nodes) override;
    void snapNodeToGrid(Node *node);
    // The same for the nodes of a diagram just read, except that a node standing
    // where a snap leaves one (moved on past nodes stacked on its grid point) stays:
    // a document opened and saved opens again with its nodes where they were. The
    // list's order decides which of the nodes stacked on one point move.
    void settleNodesOnGrid(const QList<Node *> &nodes);

    // The node before or after this one among its siblings, or among the roots
    // for a root, in position order; null at either end.
    virtual Node *previousNode(Node *node) const;
    virtual Node *nextNode(Node *node) const;

    // Adding. Each addition selects what it added, grows the scene rectangle, emits
    // nodesAdded() and runs what changed when automatic running is on (a note
    // never runs anything). Inputs and outputs are added from above (diagram/).

    // An alias no node has: the file's base name cut to 30 characters, else that
    // name followed by the first free number (sales, sales1, sales2).
    QString uniqueAlias(const QString &path) const;
    // Takes ownership of node: adds it centred at centre (snapped when the grid is
    // on), selects it and connects it to the scene.
    void addNodeAt(Node *node, const QPointF &centre);
    // Undo step "add note": a new note at pos, moved beside a node it would cover.
    NoteNode *addNote(const QPointF &pos);
    // Undo step "add '<name>'": a transform of the prototype's kind fed by the
    // selected inputs and transforms, or inserted into the one selected connection.
    // A selection that does not fit adds nothing and shows why
    // (showWarningMessage); null then.
    TransformNode *addTransform(const Transform *prototype);
    // Why a transform of that kind cannot be added to the selection; empty when it can.
    QString addTransformRefusal(const Transform *prototype) const;
    // Where a node added after the selection goes: one column right of the
    // selected nodes (or of the start nodes of the selected connections), at their
    // vertical middle; with Control held, below the whole diagram at its left edge.
    QPointF positionForNewNode() const;
    // Below the lowest node at the leftmost node's x; (0, 0) for an empty diagram.
    QPointF defaultInputPosition() const;
    // Moves the node down and up its column, then column by column to the right,
    // until it overlaps no node outside ignored.
    void placeWithoutOverlap(Node *node, const QList<Node *> &ignored);
    bool overlapsOtherNode(Node *node, const QList<Node *> &ignored) const;
    // A note covering a node moves beside it, its arrow pointing back at the node.
    void placeNoteBesideNode(NoteNode *note);
    // The notes beside the node whose arrows point at it.
    QList<NoteNode *> attachedNotes(Node *node) const;

    // Drawing a connection: from the node's right-hand edge to the pointer, ended by
    // a press on a connect-to button (a new connection), elsewhere or Escape.
    void startConnecting(Node *from);
    void endConnecting();
    Node *connectFromNode() const;
    // Undo step "add connection" from the node being connected to target.
    void connectDraggedTo(Node *target);

    // Deleting. Every item, without signals (a new or loaded document).
    void deleteAllItems();
    // Undo step "delete": the selected connections and nodes. A transform taken
    // out of a chain leaves its input connected to what it fed, with the column
    // options of those items kept. During a run the run is stopped and the
    // deletion waits until it has ended.
    void deleteSelected();
    // The connections of the selected nodes: Node::Outgoing, Incoming or
    // AllConnections. The caller opens the undo step ("disconnect").
    void disconnectSelected(int direction);
    // How many column options of the transforms downstream a disconnection of the
    // selection would reset (with those of the selected transforms when
    // includeSelected).
    int columnOptionsResetByDisconnect(bool includeSelected) const;
    // The node whose branch a duplicate would copy: the most upstream of the
    // selected nodes and the end nodes of the selected connections, when all the
    // others lie downstream of it; else null.
    Node *selectedBranchRoot() const;
    // Copies the nodes and everything downstream of them into the scene (new ids,
    // aliases of their own, outputs disabled); copies maps each node to its copy.
    void copyNodesAndDownstream(const QList<Node *> &nodes, QHash<Node *, Node *> &copies);

    // Selection and search.
    void selectAll();
    // The index-th input (output) top to bottom, for index 0 to 9; scrolled to.
    void selectInputByIndex(int index);
    void selectOutputByIndex(int index);
    QList<Node *> findNodes(const QStringList &words, bool matchAll, bool inName, bool inComment, bool inOptions,
                            bool inId, bool inColumnNames, bool inData, bool inputs, bool transforms, bool outputs,
                            bool notes, Qt::CaseSensitivity cs) const;

    // Runs the diagram. mode 0 everything, 1 what changed (also the automatic run),
    // 2 the selected items, 3 batch (everything). batch only silences the beep.
    // Results are the nodes' statuses, tables and messages and the log lines.
    void run(int mode, bool batch);
    // run(1, false) when automatic running is on.
    void autoRun();
    bool isRunning() const { return m_running; }
    // Command-line runs set it: the memory guard then never asks, it ends the run
    // as failed. Batch runs are always unattended.
    void setUnattended(bool on) { m_unattended = on; }
    bool isUnattended() const { return m_unattended; }
    // Keeps the node out of every later run: each run puts it in error, uncomputed,
    // with the reason as its warning, and what lies downstream of it waits as it
    // waits for any failed input. A command-line run holds back the items that
    // depend on an item the document could not make.
    void holdBack(Node *node, const QString &reason);
    // Whether the last run ended at the memory limit.
    bool lastRunFailed() const { return m_lastRunFailed; }
    // The progress denominator of the last run and the nodes that ended processing
    // in it.
    int itemsToProcess() const { return m_itemsToProcess; }
    int itemsProcessed() const { return m_itemsProcessed; }

signals:
    void nodesAdded();
    void nodesDeleted();
    void nodePosChanged(Node *node);
    void nodeDataChanged(Node *node);
    void nodeParametersChanged(TransformNode *node);
    void completedTransforms();
    void fileOpen(const QString &path);
    void showStatusBarMessage(const QString &message);
    void showWarningMessage(const QString &message);
    void showCriticalMessage(const QString &message);
    void showTempMessage(const QString &message);
    void showLogMessage(const QString &message);
    void showProgress(int percent);
    void allowUserInteraction(bool allowed);
    void doubleClickNode();
    // The window opens the comparison of these nodes.
    void compareDatasetsRequested(const QList<Node *> &nodes);
    void compareHeadersRequested(const QList<Node *> &nodes);
    // Some node's status changed: once for the changes made before the event loop
    // next turns (a stale mark runs down a whole branch at once).
    void nodeStatusChanged();

public slots:
    // The sender is a QAction whose data holds a prototype Transform (void*).
    void onAddedTransformFromRightClick();
    // Undo step "duplicate branch": copies the branch of selectedBranchRoot() and
    // feeds the copy from the same upstream nodes. Nothing during a run.
    void onDuplicateBranch();
    void onConnectFromSelected();
    void onCompareDatasets();
    void onCompareHeaders();
    // Highlights the transform nodes of one kind (the action pane's hover).
    void onHighlightTransformNodes(bool on, int transformType);

protected:
    // The grid dots while snapping is on.
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

protected slots:
    // A node was dragged: transforms whose inputs are taken top to bottom and now
    // come in another order become stale; the scene rectangle follows.
    void onPosChanged(Node *node);
    // An input whose watched file changed: stale with everything downstream, then
    // the automatic run. During a run both wait until it has ended.
    void onSourceChanged(Node *node);
    void onProcessingStart(Node *node);
    // Lets the event loop run, at most every 500 ms between a node's first and last
    // report, so that Stop can be pressed.
    void onProcessed(Node *node, double fractionProcessed);
    void onProcessingEnd(Node *node);
    void onStatusChanged(Node *node);

private:
    // keepStackPlaces: leave a node that stands where snapping would leave it.
    void snapNodes(const QList<Node *> &nodes, bool keepStackPlaces);
    void runOnce(int mode, bool batch);
    // Marks the nodes stale that were asked for during the run, and tells whether
    // the queued follow-up run should start.
    bool takeFollowUp(int &mode, bool &batch);
    void queueRun(int mode, bool batch);
    void processSelected();
    bool isHeldBack(const Node *node) const;
    void failHeldBack(const QList<Node *> &nodes);
    void processFromRoots(bool batch);
    // Asks the node, then each node downstream of it, depth first in connection
    // order; a node is computed at most once and cascades at most once.
    void cascadeFrom(Node *root, bool batch);
    void logRunSummary(qint64 elapsedMs);
    void logStopped();
    void addClonedNode(Node *node);
    Node *steppedNode(Node *node, int step) const;
    void selectByIndex(QList<Node *> nodes, int index);
    void removeDuplicateConnections();
    // The deletion asked for during a run, done once the run has ended.
    void deleteAfterRun();

    QGraphicsItem *m_connectionGuide = nullptr; // the guide while a connection is drawn
    QPointer<Node> m_connectFromNode; // the start node while a connection is drawn
    int m_itemsToProcess = 0;
    int m_itemsProcessed = 0;
    bool m_snapToGrid = true;
    QString m_undoText;
    Colors *m_colors = nullptr; // not owned
    bool m_doubleClicked = false;
    bool m_statusChangePending = false; // nodeStatusChanged is on its way

    bool m_unattended = false;
    bool m_running = false;
    bool m_stopLogged = false;
    bool m_lastRunFailed = false;
    // The follow-up run asked for during a run: -1 none, else its mode.
    int m_followUpMode = -1;
    bool m_followUpBatch = false;
    // Inputs whose files changed during a run; made stale when it has ended.
    QList<QPointer<Node>> m_changedDuringRun;
    // A deletion asked for during a run: the selection it was asked for, by ends
    // for the connections.
    bool m_deleteAfterRun = false;
    QList<QPointer<Node>> m_nodesToDelete;
    QList<QPair<QPointer<Node>, QPointer<Node>>> m_connectionsToDelete;
    // Nodes that ended processing in this run, and nodes that have cascaded.
    QSet<Node *> m_processedInRun;
    QSet<Node *> m_cascadedInRun;
    // Nodes that began processing in this run and have not ended it (stopped, or
    // left by an exception): their panes still tell of the processing.
    QList<QPointer<Node>> m_unfinishedInRun;
    // The run's progress last shown, in percent.
    int m_progressShown = 0;
    // Node id to the reason it is held back.
    QHash<int, QString> m_heldBack;
};

// Selection rules of the actions, from the numbers of selected items by kind.
// Adding an output needs exactly one input or transform and no output.
bool canAddOutput(int inputs, int transforms, int outputs);
// A transform applies to the selected inputs and transforms when their number fits
// its inputs, or to one selected connection alone (it is inserted into it).
bool canApplyTransform(const Transform *transform, int inputs, int transforms, int outputs, int notes,
                       int connections);
