// View options, appearance and the keyboard shortcuts that have no action.
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/logpane.h"
#include "core/appearance.h"
#include "core/ui/balloontip.h"
#include "core/ui/popupkeys.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/undoguard.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace {
// The height the log pane is given when it is opened lower than this.
constexpr int LogPaneHeight = 200;
const QString DarkStyleSheet = QStringLiteral(":qdarkstyle/style.qss");
const QColor DarkLinkColor(0x8a, 0xb4, 0xf8);
const QColor DarkVisitedLinkColor(0xc5, 0x8a, 0xf9);
}

// Brings the menu in line with the stored settings. The toggle handlers below write back the value
// they are given, so a check set from here leaves the settings as they were.
void MainWindow::applyViewPreferences()
{
    const Settings *store = app()->settings();
    m_viewCommentsAction->setChecked(store->showComments());
    m_viewChangesAction->setChecked(store->showChanges());
    m_viewWarningsAction->setChecked(store->showWarnings());
    m_viewToggleThemeAction->setEnabled(isWindows10Version1809OrLater());
    switch (store->showCenterPaneTips()) {
    case 0:
        m_viewToolTipsOff->setChecked(true);
        break;
    case 1:
        m_viewToolTipsBrief->setChecked(true);
        break;
    // The menu stores 2 for this level, but any value other than 0 and 1 ends here too, so one of
    // the three is checked in every case.
    default:
        m_viewToolTipsDetailed->setChecked(true);
        break;
    }
}

void MainWindow::createShortcuts()
{
    // Application-wide, they would take the keys of an open drop-down list.
    PopupKeys::install();
    // The slot parameter is a template, so one helper takes both the member functions and the
    // lambdas below.
    const auto add = [this](const QKeySequence &keys, auto slot) {
        // The window must be the direct parent: onAllowUserInteraction() and noteKeyLockedByRun()
        // find these shortcuts among its direct children. One with another parent would keep
        // working during a run.
        auto *shortcut = new QShortcut(keys, this);
        // The item pane can be a window of its own in two-screen mode, and the keys have to work
        // there too.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
        return shortcut;
    };
    add(QKeySequence(Qt::CTRL + Qt::Key_D), &MainWindow::onDuplicateBranch);
    add(QKeySequence(Qt::ALT + Qt::Key_Left), &MainWindow::onCenterPaneFocus);
    add(QKeySequence(Qt::ALT + Qt::Key_Right), &MainWindow::onRightPaneFocus);
    add(QKeySequence(Qt::CTRL + Qt::Key_K), &MainWindow::onSetFocusToTransformFilter);
    add(QKeySequence(Qt::CTRL + Qt::Key_Left), [this] { m_graphPane->selectUpstreamNode(); });
    add(QKeySequence(Qt::CTRL + Qt::Key_Right), [this] { m_graphPane->selectDownstreamNode(); });
    add(QKeySequence(Qt::CTRL + Qt::Key_Up), [this] { m_graphPane->selectPreviousNode(); });
    add(QKeySequence(Qt::CTRL + Qt::Key_Down), [this] { m_graphPane->selectNextNode(); });
    for (int i = 0; i < 9; ++i) {
        // The digit keys have consecutive codes and the index starts at zero: Ctrl+1 selects input
        // 0 and Ctrl+9 input 8.
        add(QKeySequence(Qt::CTRL + Qt::Key_1 + i), [this, i] { m_scene->selectInputByIndex(i); });
        // Shift turns the digit keys into symbols on some layouts; the shortcut
        // is given by the digit's key.
        add(QKeySequence(Qt::SHIFT + Qt::CTRL + Qt::Key_1 + i), [this, i] { m_scene->selectOutputByIndex(i); });
    }
}

void MainWindow::onShowCommentsToggled(bool on)
{
    app()->settings()->setShowComments(on);
    for (Node *node : m_scene->nodes(false)) {
        // Nodes without a comment look the same either way, so they need no update of their own.
        if (!node->comment().isEmpty())
            node->update();
    }
    m_graphPane->viewport()->update();
}

void MainWindow::onShowChangesToggled(bool on)
{
    app()->settings()->setShowChanges(on);
    for (Node *node : m_scene->nodes(false))
        node->update();
    m_graphPane->viewport()->update();
}

void MainWindow::onShowWarningsToggled(bool on)
{
    app()->settings()->setShowWarnings(on);
    for (Node *node : m_scene->nodes(false)) {
        if (node->hasWarnings())
            node->update();
    }
    m_graphPane->viewport()->update();
    updateNodeStatusSummary();
}

// The exclusive group unchecks the level before: only the one checked acts.
void MainWindow::onShowCenterToolTipsOffToggled(bool on)
{
    if (on)
        setCenterPaneTipsLevel(0);
}

void MainWindow::onShowCenterToolTipsBriefToggled(bool on)
{
    if (on)
        setCenterPaneTipsLevel(1);
}

void MainWindow::onShowCenterToolTipsDetailedToggled(bool on)
{
    if (on)
        setCenterPaneTipsLevel(2);
}

void MainWindow::setCenterPaneTipsLevel(int level)
{
    // A tip on screen was made for the level before, so it is taken away first.
    m_graphPane->hideToolTip();
    app()->settings()->setShowCenterPaneTips(level);
}

void MainWindow::onToolBarVisibilityToggled(bool on)
{
    m_mainToolBar->setVisible(on);
}

// The way back from the toolbar to its menu entry. Signals are blocked so that setting the check
// does not set the toolbar's visibility again. isHidden() is used because isVisible() is also
// false while the window itself is not shown.
void MainWindow::onToolBarVisibilityChanged()
{
    const QSignalBlocker blocker(m_viewToolBarAction);
    m_viewToolBarAction->setChecked(!m_mainToolBar->isHidden());
}

void MainWindow::onLogVisibilityToggled(bool on)
{
    m_logPane->setVisible(on);
    // A pane that is already high enough keeps the size the user gave it.
    if (!on || m_logPane->height() >= LogPaneHeight)
        return;
    // The sizes are in splitter order: first the part above, then the log. With 700 and 0 the
    // total is 700, which becomes 500 and 200. If the total is no more than 200, the sizes stay,
    // as nothing would be left for the first part.
    const QList<int> sizes = m_centerSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > LogPaneHeight)
        m_centerSplitter->setSizes({total - LogPaneHeight, LogPaneHeight});
}

void MainWindow::onLogPaneSizeChanged()
{
    const QSignalBlocker blocker(m_viewLogAction);
    // A pane dragged down to no height counts as closed even though it was not hidden. The blocked
    // signals keep this from hiding or resizing the pane while the user is dragging.
    m_viewLogAction->setChecked(m_logPane->isVisible() && m_logPane->height() > 0);
}

void MainWindow::onZoomToFitToggled(bool on)
{
    m_graphPane->setAutoZoom(on);
    updateZoomActions();
}

void MainWindow::onZoomIn()
{
    // At the limit nothing is zoomed, but the zoom actions are refreshed all the same. onZoomOut()
    // works alike.
    if (m_graphPane->canZoomIn())
        m_graphPane->onZoomIn();
    updateZoomActions();
}

void MainWindow::onZoomOut()
{
    if (m_graphPane->canZoomOut())
        m_graphPane->onZoomOut();
    updateZoomActions();
}

void MainWindow::onZoomSelected()
{
    m_graphPane->zoomToSelected();
    updateZoomActions();
}

void MainWindow::onZoomButtonClicked()
{
    if (m_graphPane->currentScale() > 0)
        updateZoomActions();
}

void MainWindow::onMagnifyUnderCursor(bool on)
{
    m_graphPane->onMagnifyUnderCursor(on);
}

// Two passes are needed, because each bar shows a node's share of the total. Nodes that took 300
// and 100 get 0.75 and 0.25. Only data nodes that are up to date count; the others lose a bar from
// an earlier run.
void MainWindow::updateTimingProfile()
{
    const QList<Node *> nodes = m_scene->nodes(false);
    qint64 total = 0;
    for (const Node *node : nodes) {
        if (node->isDataNode() && node->status() == Node::UpToDate)
            total += node->processingTime();
    }
    for (Node *node : nodes) {
        // If the total is zero there is no share to show, and the test also prevents a division by
        // zero.
        if (total >= 1 && node->isDataNode() && node->status() == Node::UpToDate)
            node->showTimingBar(double(node->processingTime()) / double(total));
        else
            node->removeTimingBar();
    }
    m_graphPane->viewport()->update();
}

void MainWindow::onViewTimingProfileToggled(bool on)
{
    if (on) {
        updateTimingProfile();
        return;
    }
    // updateTimingProfile() repaints the view itself; this branch has to ask for it.
    removeTimingBars();
    m_graphPane->viewport()->update();
}

// Applies the effective theme to the whole application: 2 is dark, anything else light. The style
// sheet, link colours and icons change together, and the result is kept in m_appliedUiTheme for
// the two functions below.
void MainWindow::applyUiTheme()
{
    // Changing the style sheet and palette can itself announce an appearance change. While the
    // flag is set, onUpdateUITheme() returns at once and does not start a second change inside
    // this one.
    m_themeChanging = true;
    const int theme = effectiveUiTheme();
    // The style sheet does not colour the links of rich texts: the light links are
    // kept to come back to, the dark appearance gets a link colour of its own.
    static const QPalette lightLinks = QApplication::palette();
    QPalette palette = QApplication::palette();
    if (theme == 2) {
        QFile file(DarkStyleSheet);
        if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text))
            qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        else
            qWarning("Unable to set dark stylesheet, file not found");
        palette.setColor(QPalette::Link, DarkLinkColor);
        palette.setColor(QPalette::LinkVisited, DarkVisitedLinkColor);
    } else {
        qApp->setStyleSheet(QString());
        palette.setColor(QPalette::Link, lightLinks.color(QPalette::Link));
        palette.setColor(QPalette::LinkVisited, lightLinks.color(QPalette::LinkVisited));
    }
    QApplication::setPalette(palette);
    updateThemeIcons();
    // Reduced to 1 or 2, so that onToggleUITheme() can simply swap them.
    m_appliedUiTheme = theme == 2 ? 2 : 1;
    m_themeChanging = false;
}

void MainWindow::onToggleUITheme()
{
    // The swap starts from the theme in use, not from the stored setting, so the first click
    // changes the appearance whatever value was stored.
    app()->settings()->setUiTheme(m_appliedUiTheme == 2 ? 1 : 2);
    applyUiTheme();
    showTipOnce(this, nullptr, QStringLiteral("top_center_pane_colors"), tr("Center pane colors"),
                tr("You can change the Center pane colors in the 'Colors' tab of the 'Preferences' window."),
                QString(), 20000, true, true, false);
}

void MainWindow::onUpdateUITheme()
{
    // The theme is not changed under an open modal dialog.
    if (QApplication::activeModalWidget() || m_themeChanging)
        return;
    if (effectiveUiTheme() != m_appliedUiTheme)
        applyUiTheme();
}

// Whether the item pane has a parent tells the two states apart: with one it sits in the splitter,
// without one it is a separate window. A call that asks for the present state therefore moves
// nothing.
void MainWindow::onTwoScreenModeToggled(bool on)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    bool moved = false;
    if (on && m_itemPane->parent() && screens.size() >= 2) {
        // An item shown full screen stays where it is.
        if (m_itemPane->itemWidget() && m_itemPane->itemWidget()->isFullScreen())
            return;
        // The pane goes to a screen other than the window's: if the window is on the second, the
        // first is taken, and from any other screen the second.
        QScreen *target = screen() == screens.at(1) ? screens.at(0) : screens.at(1);
        m_itemPane->setParent(nullptr);
        // Placed before it is shown, so that it is maximized on the chosen screen.
        placeOnScreen(m_itemPane, target);
        m_itemPane->showMaximized();
        moved = true;
    } else if (!on && !m_itemPane->parent()) {
        m_itemPane->leaveItemFullscreen();
        // addWidget() makes the pane a child again and puts it at the end of the splitter.
        m_mainSplitter->addWidget(m_itemPane);
        m_itemPane->show();
        moved = true;
    }
    if (moved)
        m_itemPane->autoSizeDataColumns();
}

// Unlocking after a run calls this too, because enabling all actions would offer the mode with a
// single screen.
void MainWindow::onEnableTwoScreenMode()
{
    const bool twoScreens = QGuiApplication::screens().size() >= 2;
    if (!twoScreens)
        m_viewTwoScreensAction->setChecked(false);
    m_viewTwoScreensAction->setEnabled(twoScreens);
}

void MainWindow::onItemPaneClosed()
{
    // Closing the separate window means leaving the mode. Only the action changes here; putting
    // the pane back is the work of onTwoScreenModeToggled().
    m_viewTwoScreensAction->setChecked(false);
}

void MainWindow::onShowNodeFullscreen()
{
    if (m_itemPane)
        m_itemPane->showItemFullscreen();
}

void MainWindow::onSnapToGridToggled(bool on)
{
    // Without a real change there is neither an undo step nor a modified mark.
    if (m_scene->snapToGrid() == on)
        return;
    // The guard lives until the end of the function, so it spans the setting and the node moves
    // that follow from it. Switching off leaves the nodes where they are.
    const UndoGuard guard(on ? tr("snap on") : tr("snap off"));
    m_scene->setSnapToGrid(on);
    if (on) {
        const QList<Node *> nodes = m_scene->nodes(false);
        m_scene->snapNodesToGrid(nodes);
        // The paths depend on the node positions, so they are updated after the snapping.
        updateConnectionPaths(nodes);
        // The items moved: the scene and the fit follow them, as after a move.
        m_scene->updateSceneRect();
        m_graphPane->onAutoZoom();
    }
    setWindowModified(true);
}

void MainWindow::onSelectIconsOfType(int type)
{
    // The old selection is dropped first, so that only nodes with this status icon are selected
    // when the view zooms to them.
    m_scene->clearSelection();
    for (Node *node : m_scene->nodes(false)) {
        if (node->statusIconType() == type)
            node->setSelected(true);
    }
    m_graphPane->zoomToSelectedWithMargin();
}

void MainWindow::onMenuActionHovered(QAction *action)
{
    if (action && !action->statusTip().isEmpty())
        statusBar()->showMessage(action->statusTip(), 3000);
    else
        statusBar()->clearMessage();
}

void MainWindow::onCenterPaneFocus()
{
    m_graphPane->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onRightPaneFocus()
{
    m_itemPane->focusFirstOption();
}

void MainWindow::onSetFocusToTransformFilter()
{
    if (!m_actionPane)
        return;
    // The shortcut works throughout the application, so the separate item pane may be the active
    // window; the main window has to come forward before its filter can take the keys.
    activateWindow();
    m_actionPane->focusFilter();
}
