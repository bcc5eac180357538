#pragma once

#include <QBitmap>
#include <QGraphicsView>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QUrl>

#include <memory>

class GraphPaneMenus;
class GraphPaneToolTip;
class GraphScene;
class Node;

// The view of the diagram: zooming (steps, wheel, pinch, fit, zoom to the
// selection, automatic fit), a magnifying lens under the mouse, stepping through
// the nodes by keyboard, the hint on an empty diagram, the diagram's tool tips,
// copying the selected node's table, and its menus (GraphPaneMenus). What it
// cannot do itself (adding inputs for dropped files or text) it asks for by its
// signals.
class GraphPane : public QGraphicsView
{
    Q_OBJECT

public:
    explicit GraphPane(QWidget *parent = nullptr);
    ~GraphPane() override;

    // The scene shown, or null when it is not a diagram.
    GraphScene *graphScene() const;
    // The context menu and the transform menu, opened on the signals below.
    GraphPaneMenus *menus() const { return m_menus; }

    // The zoom limits: steps stop at 3.0 and 0.1.
    bool canZoomIn() const;
    bool canZoomOut() const;
    // The zoom factor (the pane only ever scales uniformly).
    double currentScale() const;
    bool isAutoZoom() const { return m_autoZoom; }
    // Keeps the whole diagram fitted in the view after every change while on.
    void setAutoZoom(bool on);
    bool isMagnifierOn() const { return m_magnifierOn; }

    void hideToolTip();
    // Fits the selected nodes with a margin; nothing without a selection.
    void zoomToSelected();
    void zoomToSelectedWithMargin();
    // Moves the selection from the first selected node to its next or previous
    // sibling (or root), or to its first upstream or downstream node.
    void selectNextNode();
    void selectPreviousNode();
    void selectUpstreamNode();
    void selectDownstreamNode();

    // The empty diagram's hint.
    static QString emptyHint();

signals:
    // After every change of the zoom the pane makes itself.
    void zoomButtonClicked();
    // Dropped files and dropped text, with the drop position in the scene: they
    // become inputs placed there.
    void filesDropped(const QList<QUrl> &urls, const QPointF &scenePos);
    void textDropped(const QString &text, const QPointF &scenePos);
    // The right button was released or the Menu key pressed: the diagram's context
    // menu opens at this viewport position.
    void contextMenuRequested(const QPoint &viewPos);
    // A letter or Space was typed over a selection: the menu of the transforms
    // that apply opens at this screen position, filtered by the text.
    void transformMenuRequested(const QString &typed, const QPoint &globalPos);

public slots:
    void onNodesAdded();
    void onNodesDeleted();
    void onAutoZoom();
    void onZoomToFit();
    void onZoomIn();
    void onZoomOut();
    // Copies the single selected node's table to the clipboard, asking first when
    // it holds a million values or more.
    void onCopyDataSelected();
    void onMagnifyUnderCursor(bool on);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Pinch gestures zoom; tool-tip events show the diagram's tips.
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void zoomBy(double factor);
    void fitRect(const QRectF &rect);
    // Clears the selection, selects the node and scrolls to it.
    void stepTo(Node *node);
    // stepTo the first of the nodes in position order.
    void stepToFirstOf(QList<Node *> nodes);
    QList<Node *> selectedNodes() const;
    QRect lensArea() const;
    void updateLensArea();
    void paintLens();

    GraphPaneMenus *m_menus; // child
    bool m_autoZoom = true;
    std::unique_ptr<GraphPaneToolTip> m_paneToolTip;
    bool m_magnifierOn = false;
    QPoint m_lastMousePos;
    bool m_mouseInside = true;
    QBitmap m_lensMask;
    QPixmap m_lensPixmap;
};
