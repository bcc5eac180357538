#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class ActionButton;
class ActionPaneWidgets;
class Connection;
class GraphScene;
class Node;
class Transform;

// The left-hand pane of the main window, from which inputs, transforms and outputs
// are added: a scroll area over the pane's controls, repeating their signals. It
// holds no model data and changes nothing itself: the window adds the item a signal
// asks for (a transform item gets a clone of the prototype the signal carries).
class ActionPane : public QScrollArea
{
    Q_OBJECT

public:
    ActionPane(QWidget *parent, const QList<Transform *> &prototypes);

    ActionPaneWidgets *content() const { return m_widgets; }
    ActionButton *outputButton() const;
    void resetFilter();
    void focusFilter();
    void showInputButtonTip();
    void updateColors();
    void updateStyle();
    void updateForNodes(const QList<Node *> &nodes);
    void enableButtonsForSelection(const QList<Node *> &selectedNodes,
                                   const QList<Connection *> &selectedConnections);

    // Follows the scene: its items (updateForNodes) and its selection
    // (enableButtonsForSelection), each once the change is over. Null follows
    // nothing.
    void setScene(GraphScene *scene);

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    void highlightTransformNodes(bool on, int transformType);

public slots:
    void onScrollSoVisible(QWidget *w);

private:
    void followSceneItems();
    void followSceneSelection();

    ActionPaneWidgets *m_widgets;
    QPointer<GraphScene> m_scene;
    QTimer m_itemsTimer;
    QTimer m_selectionTimer;
};
