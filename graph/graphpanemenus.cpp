/*
 * Builds two menus afresh at each request of the pane and runs them modally. The context menu
 * first brings the selection in line with the item under the pointer, then enables its entries by
 * what is selected; the transform menu lists only transforms that apply. Entries that the scene or
 * the pane can carry out are connected straight to their slots, and the others leave as signals,
 * some with the clicked position or a direction. The shared actions belong to others and are
 * merely shown here.
 */
#include "graph/graphpanemenus.h"

#include "core/ui/balloontip.h"
#include "core/ui/typeablemenu.h"
#include "core/ui/uihelpers.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeinfotexts.h"
#include "transforms/framework/transform.h"
#include "transforms/framework/transformcatalogue.h"

#include <QAction>
#include <QGraphicsItem>
#include <QMenu>

namespace {

// Bounds the loop over the category numbers 0 to 6 in contextMenu, which makes one submenu for
// each.
constexpr int CategoryCount = 7;

QAction *addEntry(QMenu *menu, const QString &text, const QString &statusTip, bool enabled)
{
    QAction *action = menu->addAction(text);
    action->setStatusTip(statusTip);
    action->setEnabled(enabled);
    return action;
}

// The pointer turns null when its action is destroyed, and the entry is then left out. Adding an
// existing action does not give the menu ownership, so it outlives the temporary menu.
void addShared(QMenu *menu, const QPointer<QAction> &action)
{
    if (action)
        menu->addAction(action);
}

} // namespace

// As a child of the pane this object is deleted with it, so m_pane is used without a null check.
GraphPaneMenus::GraphPaneMenus(GraphPane *pane) : QObject(pane), m_pane(pane)
{
    connect(pane, &GraphPane::contextMenuRequested, this, &GraphPaneMenus::onContextMenuRequested);
    connect(pane, &GraphPane::transformMenuRequested, this, &GraphPaneMenus::onTransformMenuRequested);
}

GraphPaneMenus::~GraphPaneMenus() = default;

// Both menus build their transform entries here; the menu owns the new action.
QAction *GraphPaneMenus::transformAction(Transform *prototype, QMenu *menu, bool enabled)
{
    QAction *action = addEntry(menu, prototype->displayName(), prototype->description(), enabled);
    // Stored as void *, so a reader must take out a void * and cast it back to exactly Transform
    // *.
    action->setData(QVariant::fromValue(static_cast<void *>(prototype)));
    if (GraphScene *scene = m_pane->graphScene())
        connect(action, &QAction::triggered, scene, &GraphScene::onAddedTransformFromRightClick);
    return action;
}

// Changes the selection as a side effect, even if no entry is chosen afterwards. Null when the
// pane shows no diagram.
std::unique_ptr<QMenu> GraphPaneMenus::contextMenu(const QPoint &viewPos)
{
    GraphScene *scene = m_pane->graphScene();
    if (!scene)
        return nullptr;
    const QPointF scenePos = m_pane->mapToScene(viewPos);
    // The view's transform lets the scene find items that ignore the zoom.
    QGraphicsItem *clicked = scene->itemAt(scenePos, m_pane->transform());
    // A button on a node stands for the node.
    while (clicked && clicked->parentItem())
        clicked = clicked->parentItem();
    // Empty ground clears the selection and an unselected item replaces it. A click on one of
    // several selected items keeps them all, so that the menu acts on the group.
    if (!clicked) {
        scene->clearSelection();
    } else if (!clicked->isSelected()) {
        scene->clearSelection();
        clicked->setSelected(true);
    }

    // Read only after the selection has been settled above, because the entries below are enabled
    // by these values.
    const GraphScene::SelectionCounts counts = scene->selectionCounts();
    const QList<Node *> selected = scene->nodes(true);
    bool anyConnection = false;
    bool anyIncoming = false;
    bool anyOutgoing = false;
    for (const Node *node : selected) {
        anyIncoming = anyIncoming || !node->connections(Node::Incoming).isEmpty();
        anyOutgoing = anyOutgoing || !node->connections(Node::Outgoing).isEmpty();
    }
    anyConnection = anyIncoming || anyOutgoing;
    const bool oneNode = selected.size() == 1;

    auto menu = std::make_unique<QMenu>();
    QAction *fullscreen = addEntry(menu.get(), QStringLiteral("Show fullscreen"),
                                   QStringLiteral("Show selected item fullscreen."), oneNode);
    fullscreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullscreen, &QAction::triggered, this, &GraphPaneMenus::showFullscreenRequested);
    menu->addSeparator();
    QAction *help = menu->addAction(themedIcon(QStringLiteral("help-button@2x.png")), QStringLiteral("Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &GraphPaneMenus::helpRequested);
    menu->addSeparator();

    QMenu *inputs = menu->addMenu(itemTypeName(InputNodeType, true));
    const QString inputFormats =
        QStringLiteral("\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats are supported.");
    QAction *fromFile = addEntry(inputs, QStringLiteral("From File"),
                                 QStringLiteral("Input a dataset from a file. (%1)").arg(QStringLiteral("Alt+I"))
                                     + inputFormats,
                                 true);
    fromFile->setData(scenePos);
    // The position is captured by value: the entry is triggered after this method has returned and
    // its locals are gone.
    connect(fromFile, &QAction::triggered, this, [this, scenePos] { emit inputFromFileRequested(scenePos); });
    QAction *fromClipboard =
        addEntry(inputs, QStringLiteral("From Clipboard"),
                 QStringLiteral("Input a dataset from the clipboard. (%1)").arg(QStringLiteral("Alt+Shift+I"))
                     + inputFormats,
                 true);
    fromClipboard->setData(scenePos);
    connect(fromClipboard, &QAction::triggered, this, [this, scenePos] { emit inputFromClipboardRequested(scenePos); });

    QMenu *transforms = menu->addMenu(itemTypeName(TransformNodeType, true));
    // Transforms that do not apply stay visible but greyed. A submenu is greyed when none of its
    // entries applies, and the whole transforms menu when that holds for each submenu.
    bool anyTransform = false;
    for (int category = 0; category < CategoryCount; ++category) {
        QMenu *sub = transforms->addMenu(
            QStringLiteral("%1 transforms").arg(transformCategoryName(category, true)));
        bool anyInCategory = false;
        for (Transform *prototype : qAsConst(m_prototypes)) {
            // AllCategories takes every prototype, so one prototype can have an action in more
            // than one submenu.
            if (category != AllCategories && prototype->category() != category)
                continue;
            const bool applies = canApplyTransform(prototype, counts.inputs, counts.transforms, counts.outputs,
                                                   counts.notes, counts.connections);
            transformAction(prototype, sub, applies);
            anyInCategory = anyInCategory || applies;
        }
        sub->setEnabled(anyInCategory);
        anyTransform = anyTransform || anyInCategory;
    }
    transforms->setEnabled(anyTransform);

    QMenu *outputs = menu->addMenu(itemTypeName(OutputNodeType, true));
    outputs->setEnabled(canAddOutput(counts.inputs, counts.transforms, counts.outputs));
    QAction *toFile = addEntry(
        outputs, QStringLiteral("To File"),
        QStringLiteral("Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain text/TSV/vCard/XML/YAML "
                       "formats are supported.\n\nSelect 1 input/transform item in the center pane and then click "
                       "this button to add an output.")
            .arg(QStringLiteral("Alt+O")),
        true);
    connect(toFile, &QAction::triggered, this, &GraphPaneMenus::outputToFileRequested);

    QAction *note = addEntry(menu.get(), QStringLiteral("&Note"), QStringLiteral("Add a note item to the current position."),
                             true);
    note->setData(scenePos);
    connect(note, &QAction::triggered, this, [this, scenePos] { emit noteRequested(scenePos); });

    // The run entries make sense only while changes are not run automatically.
    if (!isAutoRunOn()) {
        menu->addSeparator();
        addShared(menu.get(), m_shared.runChanged);
        addShared(menu.get(), m_shared.runSelected);
    }

    menu->addSeparator();
    // Null unless exactly one node is selected. The conditions using it test it first, and the
    // table is looked at only once the node is processed.
    const Node *only = oneNode ? selected.first() : nullptr;
    QAction *copyData =
        addEntry(menu.get(), QStringLiteral("Cop&y Data"), QStringLiteral("Copy data from selected item to the clipboard."),
                 only && only->isProcessed() && only->dataset()->columnCount() >= 1);
    connect(copyData, &QAction::triggered, m_pane, &GraphPane::onCopyDataSelected);

    menu->addSeparator();
    QAction *duplicate = addEntry(menu.get(), QStringLiteral("Duplicate &Branch"),
                                  QStringLiteral("Duplicate the selected branch."), scene->selectedBranchRoot() != nullptr);
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(duplicate, &QAction::triggered, scene, &GraphScene::onDuplicateBranch);

    menu->addSeparator();
    addShared(menu.get(), m_shared.zoomSelected);
    menu->addSeparator();
    addShared(menu.get(), m_shared.compareHeaders);
    addShared(menu.get(), m_shared.compareData);

    menu->addSeparator();
    QAction *connectFrom = addEntry(menu.get(), QStringLiteral("&Connect..."), QStringLiteral("Connect from the selected item."),
                                    only && only->canAddOutputConnection());
    connect(connectFrom, &QAction::triggered, scene, &GraphScene::onConnectFromSelected);
    // One row for each entry. With a selected node that has incoming connections only, the first
    // two entries are enabled and the third is greyed.
    const struct
    {
        const char *text;
        const char *tip;
        bool enabled;
        int direction;
    } disconnections[] = {
        {"Di&sconnect", "Disconnect selected items.", anyConnection, Node::AllConnections},
        {"Disconnect &Upstream", "Disconnect connections to selected items.", anyIncoming, Node::Incoming},
        {"Disconnect Do&wnstream", "Disconnect connections from selected items.", anyOutgoing, Node::Outgoing},
    };
    for (const auto &entry : disconnections) {
        QAction *action = addEntry(menu.get(), QString::fromLatin1(entry.text), QString::fromLatin1(entry.tip),
                                   entry.enabled);
        // A copy for the lambda, since the table is a local that ends with this method.
        const int direction = entry.direction;
        connect(action, &QAction::triggered, this, [this, direction] { emit disconnectRequested(direction); });
    }

    menu->addSeparator();
    addShared(menu.get(), m_shared.deleteSelected);
    return menu;
}

// Null when there is nothing to offer, so the caller shows no empty menu.
std::unique_ptr<TypeableMenu> GraphPaneMenus::transformMenu(const QString &typed, const QPoint &globalPos)
{
    GraphScene *scene = m_pane->graphScene();
    if (!scene)
        return nullptr;
    const GraphScene::SelectionCounts counts = scene->selectionCounts();
    // A selected output rules out the menu, and at least one input, transform or connection is
    // needed; notes alone do not open it.
    if (counts.outputs > 0 || counts.inputs + counts.transforms + counts.connections < 1)
        return nullptr;
    auto menu = std::make_unique<TypeableMenu>(globalPos, QString(), nullptr, typed);
    for (Transform *prototype : qAsConst(m_prototypes)) {
        // Outputs are passed as 0, since any other count has returned above.
        if (canApplyTransform(prototype, counts.inputs, counts.transforms, 0, counts.notes, counts.connections))
            transformAction(prototype, menu.get(), true);
    }
    // Tested before the filter: an empty menu here means that no transform applies, not that none
    // matches the typed text.
    if (menu->actions().isEmpty())
        return nullptr;
    menu->filterActions();
    return menu;
}

// exec returns once the menu is closed; the menu is then deleted together with the actions it
// owns. The position is relative to the viewport, so the viewport maps it to the screen.
void GraphPaneMenus::onContextMenuRequested(const QPoint &viewPos)
{
    const std::unique_ptr<QMenu> menu = contextMenu(viewPos);
    if (menu)
        menu->exec(m_pane->viewport()->mapToGlobal(viewPos));
}

void GraphPaneMenus::onTransformMenuRequested(const QString &typed, const QPoint &globalPos)
{
    const std::unique_ptr<TypeableMenu> menu = transformMenu(typed, globalPos);
    if (!menu)
        return;
    menu->exec(globalPos);
    // Reached also when the menu is closed without a choice, but not when no menu could be built.
    markTipShown(QStringLiteral("tip_transform_shortcut"));
}
