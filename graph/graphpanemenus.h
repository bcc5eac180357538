#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <memory>

class GraphPane;
class QAction;
class QMenu;
class Transform;
class TypeableMenu;

// The two menus over the diagram: the context menu with every action that applies
// to the selection, and the menu of the transforms that can follow the selection,
// filtered by the letters typed. Both are built from the selection each time they
// open and destroyed when they close. Transform entries add through the scene;
// what needs the window (files, the clipboard, full screen, help, disconnecting)
// is asked for by the signals below, and the window's own actions are shown as
// they are.
class GraphPaneMenus : public QObject
{
    Q_OBJECT

public:
    // The main window's actions that the context menu shows; any may be null.
    struct SharedActions
    {
        QPointer<QAction> runChanged;
        QPointer<QAction> runSelected;
        QPointer<QAction> zoomSelected;
        QPointer<QAction> compareHeaders;
        QPointer<QAction> compareData;
        QPointer<QAction> deleteSelected;
    };

    explicit GraphPaneMenus(GraphPane *pane);
    ~GraphPaneMenus() override;

    // Not owned; the application's prototypes, in menu order.
    void setTransformPrototypes(const QList<Transform *> &prototypes) { m_prototypes = prototypes; }
    void setSharedActions(const SharedActions &actions) { m_shared = actions; }

    // The context menu for a click at viewPos (viewport coordinates), the selection
    // first adjusted to the item clicked.
    std::unique_ptr<QMenu> contextMenu(const QPoint &viewPos);
    // The transforms that apply to the selection, filtered by typed; null when the
    // selection takes none (an output, or nothing selected).
    std::unique_ptr<TypeableMenu> transformMenu(const QString &typed, const QPoint &globalPos);

public slots:
    // Build the menu and run it.
    void onContextMenuRequested(const QPoint &viewPos);
    void onTransformMenuRequested(const QString &typed, const QPoint &globalPos);

signals:
    void showFullscreenRequested();
    void helpRequested();
    // Where the click was, so that the new input or note stands there.
    void inputFromFileRequested(const QPointF &scenePos);
    void inputFromClipboardRequested(const QPointF &scenePos);
    void outputToFileRequested();
    void noteRequested(const QPointF &scenePos);
    // Node::Outgoing, Incoming or AllConnections.
    void disconnectRequested(int direction);

private:
    QAction *transformAction(Transform *prototype, QMenu *menu, bool enabled);

    GraphPane *m_pane; // the parent
    QList<Transform *> m_prototypes;
    SharedActions m_shared;
};
