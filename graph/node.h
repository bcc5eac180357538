#pragma once

#include "core/dataset.h"
#include "core/positions.h"
#include "graph/nodeinfo.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>

class ConnectFromNodeOverlayItem;
class ConnectToNodeOverlayItem;
class Connection;
class QGraphicsDropShadowEffect;
class QGraphicsScene;
class QPen;
class TimingBar;

// Item types of the node kinds (QGraphicsItem::type), stored nowhere but compared
// everywhere the kind matters.
enum NodeItemType : int {
    InputNodeType = QGraphicsItem::UserType + 1,
    TransformNodeType = QGraphicsItem::UserType + 2,
    OutputNodeType = QGraphicsItem::UserType + 3,
    NoteNodeType = QGraphicsItem::UserType + 4,
};

// The icon a node shows for its state (Node::statusIconType).
enum NodeStatusIcon : int {
    StatusIconEmpty = 0,
    StatusIconProcessing,
    StatusIconUpToDate,
    StatusIconWarnings,
    StatusIconError,
    StatusIconNeedsUpdate,
};

// Set by the Stop action, cleared by whoever starts a run; every process() call
// returns at once while it is set. GUI thread only.
extern bool stopProcessingRequested;

// Base of every item of the flow diagram. Each node owns the table it produced or
// holds; transforms read their inputs only through dataset() and its neighbours.
// A node keeps the connections that start or end at it (not owned); all navigation
// of the graph is derived from them. The kinds add their options and processing.
class Node : public QGraphicsObject
{
    Q_OBJECT

public:
    // 0 stale, 1 processing, 2 up to date, 3 error.
    enum NodeState { Stale = 0, Processing = 1, UpToDate = 2, Error = 3 };
    // Directions of connections() and deleteConnections().
    enum ConnectionDirection { Outgoing = 0, Incoming = 1, AllConnections = 2 };

    // An id of ~0 (-1) takes the next id of the counter; documents and clones pass
    // the stored id.
    explicit Node(uint id = ~0u, const QString &comment = QString(), const QString &alias = QString());
    // Leaves the connections alone: whoever deletes a node detaches them first
    // (deleteWithConnections, deleteConnections).
    ~Node() override;

    // The next id to hand out; document readers raise it past the loaded ids.
    static int nodeIdCounter;

    // A new node of the same kind with the same id, comment and options at the same
    // position; stale, without data or connections. The caller owns it.
    virtual Node *clone() const = 0;
    // A copy to stand beside this node in the same diagram (a duplicated branch):
    // clone() with a new id. Kinds that read or write files override it;
    // aliasFor gives an alias no node of the diagram has for a path.
    virtual Node *duplicate(const std::function<QString(const QString &)> &aliasFor) const;
    // Takes over what other (a clone of this node) computed: its table, shared
    // without a copy, its status, messages and timing. Undo snapshots keep results.
    virtual void shareResultOf(const Node &other);
    // False when what this node wrote from its result (an output's file) has been
    // written over since, by a later state of the diagram: after an undo or redo the
    // result then no longer stands for the file, and the node must run again.
    virtual bool writtenResultIsCurrent() const { return true; }
    // The canvas tool tip: toolTipHtml(true, detailed); empty for a preview node.
    virtual QString toolTip(bool detailed) const;
    virtual void setId(int id);
    virtual int id() const { return m_id; }
    virtual QString comment() const { return m_comment; }
    virtual void setComment(const QString &comment) { m_comment = comment; }
    virtual QPointF centerPos() const;
    virtual void setCenterPos(const QPointF &p);
    virtual QString displayName() const = 0;
    virtual QString name() const { return displayName(); }
    // "Input", "Transform", "Output" or "Note" by the item type.
    virtual QString kindName() const;
    // The log line of a node that ended processing.
    virtual QString processedLogLine() const;
    // The node's information rows as an HTML table; brief for the canvas tool tip,
    // else the item pane's table.
    virtual QString toolTipHtml(bool brief, bool detailed) const;
    virtual QString messageName() const { return displayName(); }
    virtual QString displayNameWithId() const;
    virtual QColor borderColor(bool active) const = 0;
    virtual QColor boxColor(bool active) const = 0;
    virtual QColor textColor(bool active) const = 0;
    // The scene's shading of boxes, 0 (flat) to maxGradientEffect.
    virtual int gradientEffect() const;
    // Where a connection attaches, in node coordinates: side 0 the right edge
    // (outgoing), 1 the left edge (incoming); gap moves the point outwards.
    virtual QPointF connectionPoint(int side, double yOffset, double gap) const;
    virtual double selectedPenWidth() const { return 6.0; }
    virtual double penWidth() const { return 2.0; }
    virtual double hoverPenWidth() const { return 4.0; }
    virtual double highlightPenWidth() const { return 3.0; }

    // Connections. A null connection is ignored; adding twice lists it twice.
    virtual void addConnection(Connection *connection);
    virtual QList<Connection *> connections(int direction) const;
    // Every occurrence leaves the list; the connection is not deleted.
    virtual void removeConnection(Connection *connection);
    // Detaches and deletes the connections of that direction; no status changes.
    virtual void deleteConnections(int direction);
    // Detaches and deletes every connection (downstream nodes become stale), then
    // deletes the node itself.
    virtual void deleteWithConnections();
    virtual void setMoved(bool moved) { m_moved = moved; }

    // With propagate every node downstream receives the same status, whether or not
    // this node changed.
    virtual void setStatus(int status, bool propagate);
    virtual int status() const;
    virtual bool isProcessed() const { return m_status == UpToDate || m_status == Error; }
    // Whether the warnings and infos are those of its last run, to be shown: those of
    // an item that ran, and of one whose run Stop ended where its messages say what
    // it did before.
    virtual bool hasRunMessages() const { return isProcessed(); }
    // "3 cols x 1,200 rows", and the compact form "3 cols x 1.2k rows".
    virtual QString sizeText() const;
    virtual QString shortSizeText() const;
    // Every direct upstream node is processed (up to date or in error).
    virtual bool inputsProcessed() const;
    // 0 a box with rounded corners, 1 the transform outline.
    virtual int shapeKind() const { return 0; }

    virtual Dataset *dataset() { return &m_dataset; }
    virtual const Dataset *dataset() const { return &m_dataset; }
    virtual Dataset *displayDataset() { return &m_dataset; }
    virtual QStringList columnNames() const { return m_dataset.columnNames(); }
    virtual QStringList columnExamples(int maxRows, int maxLength) const;
    virtual int columnCount() const { return m_dataset.columnCount(); }
    virtual QList<ColumnNumber> columnNumbers() const;
    virtual bool hasHeader() const { return m_dataset.hasHeader(); }
    virtual int maxInputs() const = 0;
    virtual int maxOutputs() const = 0;

    // Navigation, in connection order; every list holds each node once unless noted.
    virtual QList<Node *> upstreamNodes() const;
    virtual QList<Node *> downstreamNodes() const;
    // The other nodes fed by this node's upstream nodes.
    virtual QList<Node *> siblingNodes(bool includeSelf) const;
    // Neighbours among the siblings ordered top to bottom; null at either end.
    virtual Node *previousSibling() const;
    virtual Node *nextSibling() const;
    // Deeper ancestors come before nearer ones; the node itself last.
    virtual QList<Node *> allUpstreamNodes(bool includeSelf) const;
    // The node itself first, then its direct downstream nodes, then deeper ones.
    virtual QList<Node *> allDownstreamNodes(bool includeSelf) const;
    virtual QList<Node *> allUpstreamNodesOfType(int itemType) const;
    virtual QList<Node *> allDownstreamNodesOfType(int itemType) const;
    virtual bool isUpstreamOf(const Node *other) const;
    // Some outgoing connection of other ends at this node.
    virtual bool hasInputFrom(const Node *other) const;

    virtual void setProgressFraction(double fraction) { m_progressFraction = fraction; }
    // Computes the node when it is stale and every upstream node is up to date,
    // then, when it is up to date and processDownstream is set, asks its downstream
    // nodes in connection order. Returns at once while stopProcessingRequested is set.
    virtual void process(bool processDownstream, bool batch) = 0;
    virtual QString alias() const { return m_alias; }
    virtual void setAlias(const QString &alias) { m_alias = alias.trimmed(); }
    // Connects the position, processing and status signals to the scene's slots of
    // the same names (onPosChanged, onProcessingStart, onProcessed, onProcessingEnd,
    // onStatusChanged); a slot the scene lacks is left unconnected.
    virtual void connectToScene(QGraphicsScene *scene);
    // A free output and at least one node of the scene that may take it.
    virtual bool canAddOutputConnection() const;
    // 0 without upstream nodes, else one more than the deepest upstream node.
    virtual int depth() const;
    // Reports done / total of a task as a share of the range from..to, for every
    // every-th item only.
    virtual void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to);

    virtual bool hasWarnings() const { return !m_warnings.isEmpty(); }
    virtual QString warningsText(bool dropEmpty) const;
    virtual bool hasInfo() const { return !m_infos.isEmpty(); }
    virtual QString infoText(bool dropEmpty) const;
    // id, alias, comment, connection count, status; each kind appends its options.
    // Two snapshots of a scene are compared with these lists.
    virtual QVariantList toVariantList() const;
    // "No data" for a node without columns that is not in error, else resultSummary().
    virtual QString statusText() const;
    virtual int statusIconType() const;
    virtual QString description() const = 0;
    virtual QString helpTopic() const = 0;
    virtual bool isDataNode() const { return true; }
    // The bar above the node showing its share of the processing time.
    virtual void showTimingBar(double fraction);
    virtual void removeTimingBar();
    virtual qint64 processingTime() const { return m_processingTime; }
    // Whether its last computation read the document's path (a relative file name
    // resolved against the document's folder, or the path itself written out):
    // once the document is saved elsewhere, it may give another result.
    bool readDocumentPath() const { return m_readDocumentPath; }
    // The values of optionSummary(), in order (what find searches).
    virtual QStringList optionValues() const;
    // Called by process() before the work, and by an upstream transform node once it
    // is up to date, so that stored option texts are parsed against fresh inputs.
    virtual void prepareProcessing() = 0;
    virtual QSet<Node *> upstreamNodeSet() const;
    // Where the box's parts are drawn, in the node's coordinates. The body lies
    // inside the widest outline and between the status mark and the change marks;
    // its upper 60% holds the name, the band from 60% to 80% the comment, and the
    // lower part (below 80% when the comment is shown) the size text or the
    // progress bar.
    virtual QRectF bodyRect() const;
    virtual QRectF upperRect() const;
    virtual QRectF lowerTextRect(bool commentShown) const;
    virtual QRectF middleBandRect() const;
    virtual QRectF lowerRect(bool commentShown) const;
    // The square of the status mark at the left edge, vertically centred.
    virtual QRectF markerRect() const;
    // The places of the change marks at the right edge: 0 upper, 1 middle, 2 lower,
    // any other value the whole block.
    virtual QRectF bandRect(int which) const;
    // Identity and table rows.
    virtual InfoRows generalInfoRows(bool brief, bool detailed) const;
    virtual InfoRows specificInfoRows(bool brief, bool detailed) const = 0;
    // Comment, messages and timing rows.
    virtual InfoRows commentAndTimingInfoRows(bool brief, bool detailed) const;
    // Location, access, size and times of a file.
    virtual InfoRows fileInfoRows(const QString &path, bool readable, bool writable) const;
    virtual InfoRows optionSummary() const = 0;
    virtual QString resultSummary() const = 0;

    // The connect-to button on the middle of the left edge, while a connection being
    // drawn may end here.
    virtual void showConnectToOverlay();
    virtual void removeConnectFromOverlay();
    virtual void removeConnectToOverlay();

    QRectF boundingRect() const override;
    // The box in the kind's colours (the lighter ones while stale), outlined by
    // selection, highlight or hover; the name, the comment, the size of the table or
    // the progress bar, and the status mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    bool isHovered() const { return m_hovered; }
    bool isMoved() const { return m_moved; }
    ConnectFromNodeOverlayItem *connectFromOverlay() const { return m_connectFromOverlay; }
    ConnectToNodeOverlayItem *connectToOverlay() const { return m_connectToOverlay; }
    TimingBar *timingBar() const { return m_timingBar; }
    double progressFraction() const { return m_progressFraction; }

    // The z value given to the node selected last, so that it is drawn above every
    // node selected before it.
    static double nodeSelectionZ;

    bool isPreview() const { return m_preview; }
    void setPreview(bool preview) { m_preview = preview; }
    bool isHighlighted() const { return m_highlighted; }
    // The caller repaints.
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    void clearDataset() { m_dataset.clear(); }
    // Gives every column without a reference one owned by this node.
    void assignColumnRefs() { m_dataset.assignColumnRefs(m_id); }
    // Batch runs: empties the tables of upstream nodes that no stale node still reads.
    void releaseUpstreamData();
    // Every direct upstream node is up to date: the node may be computed.
    bool inputsUpToDate() const;
    // Puts the node in error without computing it, the reason its one warning.
    void failUnprocessed(const QString &reason);

signals:
    void nodePosChanged(Node *node);
    void processingStart(Node *node);
    void processingEnd(Node *node);
    // The status changed (setStatus with another value).
    void statusChanged(Node *node);
    void processed(Node *node, double fraction);
    // First thing in the destructor: whoever shows or reads the node's table lets go
    // of it now. The kind's own parts are gone already; receivers must not call node.
    void aboutToBeDeleted(Node *node);

public slots:
    // Progress of the work, 0.0 to 1.0: guards the process memory against the
    // preference max_memory_usage (may throw MaxMemoryException), then shows the
    // report unless it comes within 250 ms of the last one or moved less than 0.02
    // (the start and the end are always shown).
    virtual void onProcessed(double fractionProcessed);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    // Drags the selected nodes by the pointer's move on the screen, not by a change
    // of the view under it.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    // After a drag: snaps the selected nodes when the scene snaps, closes the
    // "move item(s)" undo step and reports the new position.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // A drag cut short (the grab taken by a popup) ends its step all the same.
    bool sceneEvent(QEvent *event) override;
    // Raises a newly selected node; the first move of a drag opens the undo step.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    QString joinedMessages(const QStringList &lines, bool dropEmpty) const;
    // The box's outline: the selection colour and width when selected, else the
    // border colour, thicker when highlighted or hovered.
    QPen outlinePen(QPen pen) const;
    // The drop shadow in that colour, off for an invalid one; changes nothing
    // (so starts no repaint) when it is so already.
    void setShadow(const QColor &color);

    Dataset m_dataset;
    int m_status = Stale;
    qint64 m_processingTime = 0; // milliseconds of the last processing
    QDateTime m_lastProcessed;
    bool m_readDocumentPath = false;
    QStringList m_warnings;
    QStringList m_infos;
    QGraphicsDropShadowEffect *m_shadow = nullptr; // owned by the item
    bool m_hovered = false;
    bool m_highlighted = false;
    QString m_alias;
    QList<Connection *> m_connections; // not owned
    int m_id = -1;
    bool m_moved = false;
    ConnectFromNodeOverlayItem *m_connectFromOverlay = nullptr; // child item
    ConnectToNodeOverlayItem *m_connectToOverlay = nullptr;     // child item
    QString m_comment;
    double m_progressFraction = 0.0;
    bool m_preview = false;
    QDateTime m_lastProgressTime;
    TimingBar *m_timingBar = nullptr; // child item

private:
    // Closes the "move item(s)" step a drag opened, if one is open.
    static void endDragStep();

    // The texts paint() draws and their sizes, worked out again only when what
    // they come from changes (dragging one node repaints many).
    struct Labels
    {
        QString name;
        QString comment;
        QString size;
        bool showComments = false;
        double boxHeight = 0.0;

        bool commentShown = false;
        int namePixelSize = 0;
        QString nameLines;
        int commentPixelSize = 0;
        QString commentLine;
        int sizePixelSize = 0;
        QString sizeLine;
    };
    const Labels &labels(double boxHeight) const;

    mutable Labels m_labels;
};
