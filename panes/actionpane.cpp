/*
 * Puts the pane's controls in a scroll area and keeps them in step with a scene. Signals from the
 * control widget go out again as the pane's own, while calls on the pane are handed down to the
 * widget. Scene changes do not reach the controls directly: each starts one of two single-shot
 * timers, and the timer's slot then reads the scene's nodes or its selection and passes them on. A
 * burst of changes within one event therefore costs one update per timer.
 */
#include "panes/actionpane.h"

#include "core/ui/updateblocker.h"
#include "graph/graphscene.h"
#include "panes/actionpanewidgets.h"
#include "transforms/framework/transform.h"

#include <QStyle>

ActionPane::ActionPane(QWidget *parent, const QList<Transform *> &prototypes) : QScrollArea(parent)
{
    UpdateBlocker blocker(this);
    setObjectName(QStringLiteral("ActionPane"));
    setWidgetResizable(true);
    // With the Minimum policy the size hint is the least width and the pane may still grow; a
    // stretch of 0 leaves spare width to neighbours that have a stretch.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    setSizePolicy(policy);
    m_widgets = new ActionPaneWidgets(this, prototypes);
    setWidget(m_widgets);
    // Nothing has been laid out yet, so the widget must take its size hint here for width() below
    // to mean anything.
    m_widgets->adjustSize();
    // Measured while every button shows, so that the widest fits beside a scroll bar.
    setMinimumWidth(m_widgets->width() + 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_widgets->enableButtonsForSelection({}, {});

    connect(m_widgets, &ActionPaneWidgets::addedTransform, this, &ActionPane::addedTransform);
    connect(m_widgets, &ActionPaneWidgets::inputFileClicked, this, &ActionPane::inputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::inputClipboardClicked, this, &ActionPane::inputClipboardClicked);
    connect(m_widgets, &ActionPaneWidgets::outputFileClicked, this, &ActionPane::outputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::highlightTransformNodes, this, &ActionPane::highlightTransformNodes);
    connect(m_widgets, &ActionPaneWidgets::scrollSoVisible, this, &ActionPane::onScrollSoVisible);

    // An interval of 0 fires once control is back in the event loop, and starting a timer that is
    // already waiting only restarts it, so repeated starts end in one timeout.
    for (QTimer *timer : {&m_itemsTimer, &m_selectionTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&m_itemsTimer, &QTimer::timeout, this, &ActionPane::followSceneItems);
    connect(&m_selectionTimer, &QTimer::timeout, this, &ActionPane::followSceneSelection);
}

ActionButton *ActionPane::outputButton() const
{
    return m_widgets->outputButton();
}

void ActionPane::resetFilter()
{
    m_widgets->resetFilter();
}

void ActionPane::focusFilter()
{
    m_widgets->focusFilter();
}

void ActionPane::showInputButtonTip()
{
    m_widgets->showInputButtonTip();
}

void ActionPane::updateColors()
{
    m_widgets->updateColors();
    repaint();
}

void ActionPane::updateStyle()
{
    m_widgets->updateStyle();
}

void ActionPane::updateForNodes(const QList<Node *> &nodes)
{
    m_widgets->updateForNodes(nodes);
}

void ActionPane::enableButtonsForSelection(const QList<Node *> &selectedNodes,
                                           const QList<Connection *> &selectedConnections)
{
    m_widgets->enableButtonsForSelection(selectedNodes, selectedConnections);
}

// Scrolls no further than needed to show the widget with a margin of 50 pixels on each side; null
// is ignored.
void ActionPane::onScrollSoVisible(QWidget *w)
{
    if (w)
        ensureWidgetVisible(w, 50, 50);
}

void ActionPane::setScene(GraphScene *scene)
{
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
    // A QPointer, so it turns null by itself when the scene is destroyed.
    m_scene = scene;
    if (!scene)
        return;
    // Items are counted and selections read once a change is over: while items are
    // being deleted they must not be asked their kind.
    connect(scene, &GraphScene::nodesAdded, &m_itemsTimer, QOverload<>::of(&QTimer::start));
    // Shares the timer with nodesAdded, so replacing nodes in one go leads to a single recount.
    connect(scene, &GraphScene::nodesDeleted, &m_itemsTimer, QOverload<>::of(&QTimer::start));
    connect(scene, &QGraphicsScene::selectionChanged, &m_selectionTimer, QOverload<>::of(&QTimer::start));
    // Called directly, not through the timers, so that the buttons match the new scene at once
    // instead of after its next change.
    followSceneItems();
    followSceneSelection();
}

void ActionPane::followSceneItems()
{
    // The scene may have been destroyed or set to null between the start of the timer and its
    // timeout.
    if (m_scene)
        updateForNodes(m_scene->nodes());
}

void ActionPane::followSceneSelection()
{
    if (m_scene)
        enableButtonsForSelection(m_scene->nodes(true), m_scene->connections(true));
}
