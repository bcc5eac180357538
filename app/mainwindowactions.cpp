// The main window's actions, menus, toolbar and status bar, and the routines that
// keep their states, icons, tool tips and the window title up to date.
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/finditemsdialog.h"
#include "app/howdoibutton.h"
#include "app/logpane.h"
#include "core/numbertext.h"
#include "core/systeminfo.h"
#include "core/ui/balloontip.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodestatuswidget.h"
#include "graph/transformnode.h"
#include "graph/undohistory.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "widgets/actionbutton.h"
#include "widgets/fittingstatusbar.h"
#include "widgets/labelwithellipsis.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {
// The statistics label's tool tip quotes this number, so its text follows when the limit is
// changed.
constexpr int DataCellsSummaryLimit = 100000;

// One row of the table in createActions(). Shortcut and icon are given as an empty string where an
// action has none, not as a null pointer, because the loop there reads their first character to
// tell.
struct ActionSpec
{
    // A pointer to a member, not to an action: it names the MainWindow field that is to receive
    // the new action, so a static table can serve before any action exists.
    QAction *MainWindow::*member;
    const char *name;
    const char *text;
    const char *shortcut; // portable text
    const char *toolTip;
    // A bare file name. It is kept on the action as a property and turned into an icon by
    // updateThemeIcons().
    const char *icon;
    bool app; // application-wide shortcut, else window-wide
};

// Stands for a separator in the lists of actions below, whose loops turn a null entry into
// addSeparator(). The return type matters: a bare nullptr among QAction pointers would stop a
// range-for over a braced list from compiling, as its elements must have one type.
QAction *separator()
{
    return nullptr;
}

// Where the hint on merging points: at a dataset item of the diagram, the first in
// view in reading order (top to bottom, then left to right), in the pane's
// coordinates; none while no dataset item is in view. Asked again as the diagram
// moves, so no item is held.
BalloonSpot datasetItemSpot(GraphPane *pane)
{
    // The lambda may be called long after this function has returned. The QPointer turns null when
    // the pane is destroyed, so a late call gives no spot instead of reaching a dead pane.
    return [guarded = QPointer<GraphPane>(pane)]() -> std::optional<QPoint> {
        // qobject_cast gives null for a null scene as well as for a scene of another class, so the
        // one test below covers a destroyed pane, a pane without a scene and a foreign scene.
        auto *scene = guarded ? qobject_cast<GraphScene *>(guarded->scene()) : nullptr;
        if (!scene)
            return std::nullopt;
        // The viewport's rectangle starts at 0,0 and mapFromScene() gives viewport coordinates
        // too, so the two can be compared directly.
        const QRect view = guarded->viewport()->rect();
        std::optional<QPoint> first;
        for (const Node *node : scene->inputNodes(false)) {
            // The centre of the body goes from item to scene to viewport coordinates. It alone
            // decides whether the item is in view: one that shows at the edge with its centre
            // outside is passed over.
            const QPoint at = guarded->mapFromScene(node->mapToScene(node->bodyRect().center()));
            if (!view.contains(at))
                continue;
            // Smaller y wins, and x decides between equal heights. With centres at (300,40),
            // (50,90) and (120,40) the result is (120,40). Heights must match exactly: an item one
            // pixel higher wins however far right it is.
            if (!first || at.y() < first->y() || (at.y() == first->y() && at.x() < first->x()))
                first = at;
        }
        if (!first)
            return std::nullopt;
        // The viewport is a child of the pane and may be offset by its frame, so the point is
        // moved into the pane's own coordinates.
        return guarded->viewport()->mapTo(guarded, *first);
    };
}
}

// Makes the actions from a table, gives them their first states, then builds the menus and the
// toolbar from them. The table loop must come first, since what follows uses the member pointers
// it fills. To add an action, add a row here, a place in a menu or the toolbar, and a connection
// in connectActions().
void MainWindow::createActions()
{
    // clang-format off
    static const ActionSpec specs[] = {
        {&MainWindow::m_fileNewAction, "m_fileNewAction", "&New", "Ctrl+N",
         "Create a new transform template document.", "document-corner@2x.png", true},
        {&MainWindow::m_fileOpenAction, "m_fileOpenAction", "&Open...", "Ctrl+O",
         "Open an existing transform template document.", "folder-open@2x.png", true},
        {&MainWindow::m_fileOpenRecentAction, "m_fileOpenRecentAction", "Open &Recent...", "Ctrl+Shift+O",
         "Open a recent transform template document.", "folder-open-time@2x.png", true},
        {&MainWindow::m_fileNewWindowAction, "m_fileNewWindowAction", "New &Window", "Ctrl+Shift+N",
         "Start a new Quarrow instance in a new window.", "", true},
        {&MainWindow::m_fileNotesAction, "m_fileNotesAction", "No&tes...", "",
         "Notes for this .transform file.", "", true},
        {&MainWindow::m_fileSaveAction, "m_fileSaveAction", "&Save", "Ctrl+S",
         "Save the current transform template document.", "save@2x.png", true},
        {&MainWindow::m_fileSaveAsAction, "m_fileSaveAsAction", "Save &As...", "",
         "Save the current transform template document to a different name/location.", "", true},
        {&MainWindow::m_fileBatchProcessAction, "m_fileBatchProcessAction", "&Batch Process...", "Ctrl+B",
         "Perform the current transform template document on multiple files.", "pages-stack@2x.png", true},
        {&MainWindow::m_fileCommandLineAction, "m_fileCommandLineAction", "&Command Line...", "",
         "Get text to use on the command line.", "", false},
        {&MainWindow::m_fileExitAction, "m_fileExitAction", "E&xit", "", "Exit.", "", true},
        {&MainWindow::m_editUndoAction, "m_editUndoAction", "&Undo", "Ctrl+Z", "Undo change",
         "command-undo@2x.png", true},
        {&MainWindow::m_editRedoAction, "m_editRedoAction", "&Redo", "Ctrl+Y", "Redo undone change",
         "command-redo@2x.png", true},
        {&MainWindow::m_editSnapToGridAction, "m_editSnapToGridAction", "Snap To &Grid", "",
         "Snap items to a grid.", "grid@2x.png", true},
        {&MainWindow::m_editSelectAllAction, "m_editSelectAllAction", "Select &All", "Ctrl+A",
         "Select All items in the center pane.", "", true},
        {&MainWindow::m_editDeleteAction, "m_editDeleteAction", "&Delete", "Del",
         "Delete the items selected in the center pane.", "remove-button@2x.png", false},
        {&MainWindow::m_editPreferencesAction, "m_editPreferencesAction", "&Preferences...", "Ctrl+,",
         "Show the 'Preferences' window.", "settings@2x.png", true},
        {&MainWindow::m_runAutoAction, "m_runAutoAction", "&Auto Run", "", "Automatically run changes.",
         "run-auto@2x.png", false},
        {&MainWindow::m_runChangedAction, "m_runChangedAction", "Run &Unprocessed", "Ctrl+R",
         "Run items that need processing.", "run-all@2x.png", false},
        {&MainWindow::m_runSelectedAction, "m_runSelectedAction", "Run &Selected", "Ctrl+Shift+R",
         "Run selected items (whether changed or not).", "run-selected@2x.png", false},
        {&MainWindow::m_runEverythingAction, "m_runEverythingAction", "Run &All", "F5",
         "Run all items (whether changed or not). You should usually use 'Run changed' or 'Run selected'.", "",
         false},
        {&MainWindow::m_runStopAction, "m_runStopAction", "S&top Run", "Ctrl+\\", "Stop current run.",
         "run-stop@2x.png", false},
        {&MainWindow::m_viewZoomFitAction, "m_viewZoomFitAction", "Zoom &Fit", "Ctrl+=",
         "Toggle on to automatically zoom so all items in the center pane fit on screen.", "zoom@2x.png", true},
        {&MainWindow::m_viewZoomInAction, "m_viewZoomInAction", "Zoom &In", "Ctrl++", "Zoom In on the center pane.",
         "zoom-in@2x.png", true},
        {&MainWindow::m_viewZoomOutAction, "m_viewZoomOutAction", "Zoom &Out", "Ctrl+-",
         "Zoom out from the center pane.", "zoom-out@2x.png", true},
        {&MainWindow::m_viewZoomSelectedAction, "m_viewZoomSelectedAction", "Zoom S&elected", "Ctrl+/",
         "Zoom in to selected items on the center pane.", "zoom-selected@2x.png", false},
        {&MainWindow::m_viewZoomMagnifyAction, "m_viewZoomMagnifyAction", "&Magnify Cursor", "Ctrl+M",
         "Toggle cursor magnification for the Center pane.", "zoom-cursor@2x.png", false},
        {&MainWindow::m_viewFindAction, "m_viewFindAction", "Fin&d Items", "Ctrl+F",
         "Find items that match search terms.", "zoom-item@2x.png", false},
        {&MainWindow::m_viewCompareHeadersAction, "m_viewCompareHeadersAction", "Compare &Headers...", "Ctrl+H",
         "Compare the headers of 2 or more selected items.", "", false},
        {&MainWindow::m_viewCompareDataAction, "m_viewCompareDataAction", "Compare &Data...", "Alt+D",
         "Compare the data side-by-side of 2 selected items, row by row.", "", false},
        {&MainWindow::m_viewTimingProfileAction, "m_viewTimingProfileAction", "Timing &Profile", "Ctrl+.",
         "Show timing profile in Center pane.", "time@2x.png", false},
        {&MainWindow::m_viewCommentsAction, "m_viewCommentsAction", "Show &Comments", "",
         "Show comments in the Center pane.", "", true},
        {&MainWindow::m_viewChangesAction, "m_viewChangesAction", "Show &Row/Col Changes", "",
         "Show changes to the number of rows and columns by transforms in the Center pane.", "", true},
        {&MainWindow::m_viewWarningsAction, "m_viewWarningsAction", "Show &Warnings", "",
         "Show warnings in the Center pane.", "", true},
        {&MainWindow::m_viewToolTipsOff, "m_viewToolTipsOff", "Off", "", "Turn Center pane tool tips off.", "",
         false},
        {&MainWindow::m_viewToolTipsBrief, "m_viewToolTipsBrief", "Brief", "", "Show brief Center pane tool tips.",
         "", false},
        {&MainWindow::m_viewToolTipsDetailed, "m_viewToolTipsDetailed", "Detailed", "",
         "Show detailed Center pane tool tips.", "", false},
        {&MainWindow::m_viewToolBarAction, "m_viewToolBarAction", "&Tool bar", "", "Show/hide toolbar.", "", true},
        {&MainWindow::m_viewLogAction, "m_viewLogAction", "&Log", "Ctrl+L", "Show/hide the Log pane.",
         "note@2x.png", false},
        {&MainWindow::m_viewToggleThemeAction, "m_viewToggleThemeAction", "Toggle &UI Theme", "Ctrl+U",
         "Toggle the user interface between light and dark themes.", "theme@2x.png", false},
        {&MainWindow::m_viewTwoScreensAction, "m_viewTwoScreensAction", "Two &Screen Mode", "Ctrl+T",
         "Display the Right pane on a second screen, if available.", "screens@2x.png", true},
        {&MainWindow::m_helpAction, "m_helpAction", "Quarrow &Help", "F1", "View the help documentation.",
         "question-mark-button@2x.png", true},
        {&MainWindow::m_helpIntroVideoAction, "m_helpIntroVideoAction", "Short Introduction &Video", "",
         "Show a short introduction video.", "movie@2x.png", false},
        {&MainWindow::m_helpQuickStartAction, "m_helpQuickStartAction", "&Quick Start Guide", "",
         "View the 'Quick start' guide.", "execute@2x.png", true},
        {&MainWindow::m_helpExpertTipsAction, "m_helpExpertTipsAction", "&Expert Tips", "",
         "View 'Expert tips' in the help.", "", false},
        {&MainWindow::m_helpKeyboardShortcutsAction, "m_helpKeyboardShortcutsAction", "&Keyboard shortcuts", "",
         "View 'Keyboard shortcuts' in the help.", "", false},
        {&MainWindow::m_helpFAQAction, "m_helpFAQAction", "&FAQ Page", "",
         "View the 'Frequently Asked Questions' page.", "", true},
        {&MainWindow::m_helpForumAction, "m_helpForumAction", "Foru&m", "", "Go to the Quarrow forum.", "", true},
        {&MainWindow::m_helpSupportAction, "m_helpSupportAction", "Technical &Support", "",
         "Find out how to contact technical support.", "", true},
        {&MainWindow::m_helpCheckForUpdatesAction, "m_helpCheckForUpdatesAction", "Check For &Updates", "",
         "Check online for updates.", "cloud-download@2x.png", true},
        {&MainWindow::m_helpSubscribeToNewsletterAction, "m_helpSubscribeToNewsletterAction",
         "Subscribe to &Newsletter", "", "Subscribe to our email newsletter.", "", true},
        {&MainWindow::m_helpAboutAction, "m_helpAboutAction", "&About", "", "Show the 'About' window.", "", true},
    };
    // clang-format on
    for (const ActionSpec &spec : specs) {
        // The window is the parent and so owns the action; menus, toolbar and buttons merely refer
        // to it.
        auto *action = new QAction(tr(spec.text), this);
        // The status bar buttons build their own object names from this one, so renaming an action
        // here renames its button.
        action->setObjectName(QLatin1String(spec.name));
        action->setToolTip(tr(spec.toolTip));
        action->setStatusTip(action->toolTip());
        // Portable text reads "Ctrl+S" the same way whatever the user's language, while NativeText
        // would expect the local names of the keys.
        if (*spec.shortcut)
            action->setShortcut(QKeySequence::fromString(QLatin1String(spec.shortcut), QKeySequence::PortableText));
        // An application-wide shortcut also works while another window of the program is active. A
        // window-wide one, such as Del for deleting items, needs the main window to be the active
        // one, so the key keeps its usual meaning elsewhere.
        action->setShortcutContext(spec.app ? Qt::ApplicationShortcut : Qt::WindowShortcut);
        // The name is stored rather than an icon loaded, because updateThemeIcons() has to look
        // the icon up again when the theme changes.
        if (*spec.icon)
            action->setProperty("iconFile", QLatin1String(spec.icon));
        // Writes through the pointer to member, which sets the field named in this row, for
        // example m_fileNewAction.
        this->*spec.member = action;
        // Shortcuts work while the menus are closed and the toolbar hidden.
        addAction(action);
    }
    // Copies the tool tip as it is now, before addShortcutsToToolTips() can append the keys to it.
    m_viewZoomFitAction->setWhatsThis(m_viewZoomFitAction->toolTip());

    // These three start switched on. They are made checkable first, since only a checkable action
    // can be checked.
    for (QAction *action : {m_viewZoomFitAction, m_editSnapToGridAction, m_runAutoAction}) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    for (QAction *action : {m_viewToolBarAction, m_viewCommentsAction, m_viewChangesAction, m_viewWarningsAction,
                            m_viewTwoScreensAction, m_viewLogAction, m_viewToolTipsOff, m_viewToolTipsBrief,
                            m_viewToolTipsDetailed, m_viewTimingProfileAction, m_viewFindAction,
                            m_viewZoomMagnifyAction})
        action->setCheckable(true);
    // A menu shows an on command with an icon only by a faint frame around the icon:
    // there the check mark tells it plainly (the toolbar keeps the icons).
    for (QAction *action : actions()) {
        // actions() lists what the table loop gave to addAction(), so a checkable action made
        // outside the table would not be covered by this.
        if (action->isCheckable())
            action->setIconVisibleInMenu(false);
    }
    // These start disabled, as there is nothing yet for them to work on. updateUndoRedoActions(),
    // updateZoomActions() and updateCommandLineAction() later set the states of undo, redo, zoom
    // in, zoom out and the command line.
    for (QAction *action : {m_editUndoAction, m_editRedoAction, m_editDeleteAction, m_viewZoomInAction,
                            m_viewZoomOutAction, m_runChangedAction, m_runSelectedAction, m_runStopAction,
                            m_viewZoomSelectedAction, m_viewCompareHeadersAction, m_viewCompareDataAction,
                            m_fileCommandLineAction})
        action->setEnabled(false);
    // Being exclusive, the group unchecks the other levels when one is checked. No level is
    // checked here, so the group starts without a choice.
    m_toolTipsGroup = new QActionGroup(this);
    m_toolTipsGroup->setExclusive(true);
    for (QAction *action : {m_viewToolTipsOff, m_viewToolTipsBrief, m_viewToolTipsDetailed})
        m_toolTipsGroup->addAction(action);
    // The "How do I?" button does not exist until createToolBar() below has run, so
    // updateThemeIcons() must cope with null pointers on this first call.
    updateThemeIcons();
    createMenus();
    createToolBar();
}

// Fills the menu bar from the actions, which must exist by now. The File and View menus are built
// in two parts, because each has a submenu in the middle and entries are appended in the order
// they are added.
void MainWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("m_menuBar"));
    // Makes a top-level menu, fills it and puts it on the bar. Menus appear on the bar in the
    // order of the calls. The menu is returned so that the caller can append a submenu and further
    // entries.
    const auto addMenu = [this, bar](const char *name, const QString &title, const QString &toolTip,
                                     const QList<QAction *> &actions) {
        auto *menu = new QMenu(title, bar);
        menu->setObjectName(QLatin1String(name));
        menu->setToolTip(toolTip);
        // QMenu does not show the tool tips of its actions unless told to.
        menu->setToolTipsVisible(true);
        for (QAction *action : actions) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
        connect(menu, &QMenu::hovered, this, &MainWindow::onMenuActionHovered);
        bar->addMenu(menu);
        return menu;
    };

    m_menuFile = addMenu("m_menuFile", tr("&File"), tr("File menu."),
                         {m_fileNewAction, m_fileOpenAction, m_fileOpenRecentAction});
    // This submenu is not made by addMenu(), which would put it on the menu bar; its parent is the
    // File menu.
    m_fileRecentDocsMenu = new QMenu(tr("&Recent"), m_menuFile);
    m_fileRecentDocsMenu->setObjectName(QStringLiteral("m_fileRecentDocsMenu"));
    m_fileRecentDocsMenu->setToolTip(tr("Open recent transform template documents."));
    // The entry that opens the submenu is a separate action, menuAction(), and does not take over
    // the menu's own tool tip, so the text is copied to it as tool tip and as status tip.
    m_fileRecentDocsMenu->menuAction()->setToolTip(m_fileRecentDocsMenu->toolTip());
    m_fileRecentDocsMenu->menuAction()->setStatusTip(m_fileRecentDocsMenu->toolTip());
    // Long paths are cut to the screen the submenu opens on, known only as it opens.
    connect(m_fileRecentDocsMenu, &QMenu::aboutToShow, this,
            [this] { RecentDocuments::fitEntriesToScreen(m_fileRecentDocsMenu); });
    // Appended here so that it follows the open commands already in the menu; the rest of the File
    // menu must be added after it.
    m_menuFile->addMenu(m_fileRecentDocsMenu);
    for (QAction *action : {separator(), m_fileNewWindowAction, separator(), m_fileNotesAction, separator(),
                            m_fileSaveAction, m_fileSaveAsAction, separator(), m_fileBatchProcessAction,
                            m_fileCommandLineAction, separator(), m_fileExitAction}) {
        if (action)
            m_menuFile->addAction(action);
        else
            m_menuFile->addSeparator();
    }

    m_menuEdit = addMenu("m_menuEdit", tr("&Edit"), tr("Edit menu."),
                         {m_editUndoAction, m_editRedoAction, separator(), m_editSnapToGridAction,
                          m_editSelectAllAction, separator(), m_editDeleteAction, separator(),
                          m_editPreferencesAction, separator()});
    // The separator at the start is not seen: by default QMenu hides separators at either end and
    // merges neighbours. Run Unprocessed, Run Selected and Run All are not in this menu; their
    // shortcuts work because createActions() added the actions to the window.
    m_menuRun = addMenu("m_menuRun", tr("&Run"), QString(), {separator(), m_runAutoAction, separator(), m_runStopAction});

    // Also made without addMenu(), so its hovered signal has to be connected separately below for
    // its entries to reach onMenuActionHovered().
    m_menuShowToolTips = new QMenu(tr("Show Too&l Tips"), this);
    m_menuShowToolTips->setObjectName(QStringLiteral("menuShowTooLTips"));
    m_menuShowToolTips->menuAction()->setToolTip(tr("Level of detail to show in Center pane tool tips."));
    m_menuShowToolTips->addActions({m_viewToolTipsOff, m_viewToolTipsBrief, m_viewToolTipsDetailed});
    connect(m_menuShowToolTips, &QMenu::hovered, this, &MainWindow::onMenuActionHovered);
    m_menuView = addMenu("m_menuView", tr("&View"), tr("View menu."),
                         {m_viewZoomFitAction, m_viewZoomInAction, m_viewZoomOutAction, m_viewZoomSelectedAction,
                          m_viewZoomMagnifyAction, m_viewFindAction, separator(), m_viewCompareHeadersAction,
                          m_viewCompareDataAction, separator(), m_viewTimingProfileAction, separator(),
                          m_viewCommentsAction, m_viewChangesAction, m_viewWarningsAction});
    // Has to stand between the two halves of the View menu, so that the submenu follows the
    // commands for what the center pane shows.
    m_menuView->addMenu(m_menuShowToolTips);
    for (QAction *action : {separator(), m_viewToolBarAction, m_viewLogAction, separator(), m_viewToggleThemeAction,
                            separator(), m_viewTwoScreensAction}) {
        if (action)
            m_menuView->addAction(action);
        else
            m_menuView->addSeparator();
    }

    m_menuHelp = addMenu("m_menuHelp", tr("&Help"), tr("Help menu."),
                         {m_helpAction, m_helpIntroVideoAction, m_helpQuickStartAction, m_helpExpertTipsAction,
                          m_helpKeyboardShortcutsAction, m_helpFAQAction, m_helpForumAction, m_helpSupportAction,
                          separator(), m_helpCheckForUpdatesAction, m_helpSubscribeToNewsletterAction,
                          m_helpAboutAction});
}

// Needs the actions to exist, and must itself run before connectActions(), which connects a signal
// of m_mainToolBar.
void MainWindow::createToolBar()
{
    m_mainToolBar = new QToolBar(tr("Tool bar"), this);
    // QMainWindow::saveState() and restoreState() recognise a toolbar by its object name, so a
    // changed name no longer matches a state saved earlier.
    m_mainToolBar->setObjectName(QStringLiteral("m_mainToolBar"));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar can still be moved to another edge of the window, but not pulled off into a
    // window of its own.
    m_mainToolBar->setFloatable(false);
    // This size stays in force if updateToolbarIconSize() below finds a setting it does not
    // accept.
    m_mainToolBar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    // These are the same action objects as in the menus, so text, icon, enabled state and check
    // mark change in both places at once.
    for (QAction *action :
         {m_fileNewAction, m_fileOpenAction, m_fileOpenRecentAction, m_fileSaveAction, separator(), m_runAutoAction,
          m_runStopAction, m_viewTimingProfileAction, separator(), m_editUndoAction, m_editRedoAction, separator(),
          m_fileBatchProcessAction, separator(), m_viewZoomFitAction, m_viewZoomInAction, m_viewZoomOutAction,
          m_viewZoomMagnifyAction, m_viewFindAction, m_editSnapToGridAction, separator(), m_editDeleteAction}) {
        if (action)
            m_mainToolBar->addAction(action);
        else
            m_mainToolBar->addSeparator();
    }
    m_mainToolBar->addSeparator();
    m_howDoIButton = new HowDoIButton(m_mainToolBar);
    m_howDoIButton->setObjectName(QStringLiteral("howDoIButton"));
    // The toolbar wraps the widget in an action of its own. That action has no shortcut, so
    // addShortcutsToToolTips() passes over it.
    m_mainToolBar->addWidget(m_howDoIButton);
    m_mainToolBar->addAction(m_helpAction);
    updateToolbarIconSize();
}

// Permanent widgets stand from left to right in the order they are added, so moving a block here
// moves it on screen. The actions must exist first, as three of the buttons are built on them.
void MainWindow::createStatusBarWidgets()
{
    auto *bar = new FittingStatusBar(this);
    // The window takes ownership of the bar and deletes a status bar it had before.
    setStatusBar(bar);
    bar->setObjectName(QStringLiteral("m_statusBar"));
    m_heartLabel = new QLabel(bar);
    m_heartLabel->setObjectName(QStringLiteral("heartLabel"));
    m_heartLabel->setPixmap(themedPixmap(QStringLiteral("heart_24px_0.png")).scaled(
        16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Hidden before it is added, as QStatusBar shows an added widget unless it was explicitly
    // hidden. The progress bar and the statistics label below are treated in the same way.
    m_heartLabel->hide();
    bar->addPermanentWidget(m_heartLabel);

    m_progressBar = new QProgressBar(bar);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    // Keeps a wide window from giving the progress bar space that the message could use.
    m_progressBar->setMaximumWidth(300);
    m_progressBar->hide();
    bar->addPermanentWidget(m_progressBar);

    m_nodeStatusWidget = new NodeStatusWidget(bar);
    bar->addPermanentWidget(m_nodeStatusWidget);

    m_memoryUsageLabel = new QLabel(bar);
    m_memoryUsageLabel->setObjectName(QStringLiteral("memoryUsageLabel"));
    bar->addPermanentWidget(m_memoryUsageLabel);

    // Cut where the status bar is short of room, with its whole text in its tool tip.
    m_cellStatisticsLabel = new LabelWithEllipsis(QString(), bar);
    m_cellStatisticsLabel->setObjectName(QStringLiteral("cellStatisticsLabel"));
    m_cellStatisticsLabel->setOwnToolTip(tr("Simple statistics on up to %1 selected cells in the data table.")
                                             .arg(intToString(DataCellsSummaryLimit, true)));
    m_cellStatisticsLabel->hide();
    bar->addPermanentWidget(m_cellStatisticsLabel);

    // Collects the three view buttons and the gaps on both sides of them, so that the last
    // addGiveWay() call can treat them as one group.
    QList<QWidget *> viewButtons;
    // The list is captured by reference, which holds because addGap is called only inside this
    // method. It must not be stored or connected to a signal.
    const auto addGap = [bar, &viewButtons] {
        auto *gap = new QWidget(bar);
        gap->setFixedWidth(10);
        bar->addPermanentWidget(gap);
        viewButtons.append(gap);
    };
    addGap();
    for (QAction *action : {m_viewLogAction, m_viewTwoScreensAction, m_viewToggleThemeAction}) {
        auto *button = new QToolButton(bar);
        // For example "m_viewLogActionButton".
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        // The button takes its icon, tool tip, check mark and enabled state from the action and
        // triggers it when clicked, so it needs no connection of its own and stays in step with
        // the menu.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        bar->addPermanentWidget(button);
        viewButtons.append(button);
    }
    addGap();
    // Both texts are kept in variables because the lambda below holds copies of them, with which
    // it restores the button when there is room again.
    const QString feedback = tr("Email us questions/feedback");
    const QString feedbackTip = tr("Email questions or feedback on Quarrow to %1.").arg(supportEmailAddress());
    m_feedbackButton = new QPushButton(feedback, bar);
    m_feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    m_feedbackButton->setIconSize(QSize(18, 18));
    m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
    m_feedbackButton->setToolTip(feedbackTip);
    connect(m_feedbackButton, &QPushButton::clicked, this, &MainWindow::onFeedbackClicked);
    bar->addPermanentWidget(m_feedbackButton);
    // The signal also comes with an empty text when a message is cleared; onStatusMessageChanged()
    // tells the two apart.
    connect(bar, &QStatusBar::messageChanged, this, &MainWindow::onStatusMessageChanged);

    // Short of room (200% on a small screen) the message and the statistics come
    // first: the feedback button keeps its icon, the memory use its share, and the
    // view buttons, whose commands the View menu has, go.
    bar->addGiveWay([this, feedback, feedbackTip](bool shorten) {
        // Without its text the button would show an unexplained icon, so the text moves to the
        // first line of the tool tip, above the usual one.
        m_feedbackButton->setText(shorten ? QString() : feedback);
        m_feedbackButton->setToolTip(shorten ? feedback + QLatin1Char('\n') + feedbackTip : feedbackTip);
    });
    bar->addGiveWay([this](bool shorten) {
        // The flag has to be set before the call, so that the text is written in the new form at
        // once instead of at the next update of the memory use.
        m_memoryUsageShort = shorten;
        showMemoryUsageText();
    });
    // The gaps are in the list too, so they go together with the buttons they surround.
    bar->addGiveWay(viewButtons);
}

// Connects actions to slots, after createActions() has made them and the toolbar. The choice of
// signal matters: triggered comes when the user activates an action, while toggled comes on any
// change of the check mark, including setChecked() from code. Code that merely brings a check mark
// up to date must therefore block signals, as updateZoomActions() does. Calling this twice would
// run the slots twice.
void MainWindow::connectActions()
{
    connect(m_fileNewAction, &QAction::triggered, this, &MainWindow::onFileNewAction);
    connect(m_fileOpenAction, &QAction::triggered, this, &MainWindow::onFileOpenAction);
    connect(m_fileOpenRecentAction, &QAction::triggered, this, &MainWindow::onFileOpenRecentAction);
    connect(m_fileNewWindowAction, &QAction::triggered, this, &MainWindow::onFileNewWindowAction);
    connect(m_fileNotesAction, &QAction::triggered, this, &MainWindow::onFileNotesAction);
    connect(m_fileSaveAction, &QAction::triggered, this, &MainWindow::onFileSaveAction);
    connect(m_fileSaveAsAction, &QAction::triggered, this, &MainWindow::onFileSaveAsAction);
    connect(m_fileBatchProcessAction, &QAction::triggered, this, &MainWindow::onBatchProcessAction);
    connect(m_fileCommandLineAction, &QAction::triggered, this, &MainWindow::onCommandLineAction);
    connect(m_fileExitAction, &QAction::triggered, this, &MainWindow::onFileExitAction);
    connect(m_editUndoAction, &QAction::triggered, this, &MainWindow::onEditUndo);
    connect(m_editRedoAction, &QAction::triggered, this, &MainWindow::onEditRedo);
    connect(m_editSnapToGridAction, &QAction::toggled, this, &MainWindow::onSnapToGridToggled);
    connect(m_editSelectAllAction, &QAction::triggered, this, &MainWindow::onEditSelectAllAction);
    connect(m_editDeleteAction, &QAction::triggered, this, &MainWindow::onEditDeleteAction);
    connect(m_editPreferencesAction, &QAction::triggered, this, &MainWindow::onEditPreferences);
    connect(m_runAutoAction, &QAction::toggled, this, &MainWindow::onRunAutoToggled);
    connect(m_runChangedAction, &QAction::triggered, this, &MainWindow::onRunChangesAction);
    connect(m_runSelectedAction, &QAction::triggered, this, &MainWindow::onRunSelectedAction);
    connect(m_runEverythingAction, &QAction::triggered, this, &MainWindow::onRunEverythingAction);
    connect(m_runStopAction, &QAction::triggered, this, &MainWindow::onRunStopAction);
    // As this is toggled, a change made from code would reach the slot as well;
    // updateZoomActions() holds it back with a signal blocker.
    connect(m_viewZoomFitAction, &QAction::toggled, this, &MainWindow::onZoomToFitToggled);
    connect(m_viewZoomInAction, &QAction::triggered, this, &MainWindow::onZoomIn);
    connect(m_viewZoomOutAction, &QAction::triggered, this, &MainWindow::onZoomOut);
    connect(m_viewZoomSelectedAction, &QAction::triggered, this, &MainWindow::onZoomSelected);
    connect(m_viewZoomMagnifyAction, &QAction::toggled, this, &MainWindow::onMagnifyUnderCursor);
    // This action is checkable but connected by triggered, so setting its check mark from code
    // does not call onFind().
    connect(m_viewFindAction, &QAction::triggered, this, &MainWindow::onFind);
    connect(m_viewCompareHeadersAction, &QAction::triggered, this, &MainWindow::onCompareHeaders);
    connect(m_viewCompareDataAction, &QAction::triggered, this, &MainWindow::onCompareDatasets);
    connect(m_viewTimingProfileAction, &QAction::toggled, this, &MainWindow::onViewTimingProfileToggled);
    connect(m_viewCommentsAction, &QAction::toggled, this, &MainWindow::onShowCommentsToggled);
    connect(m_viewChangesAction, &QAction::toggled, this, &MainWindow::onShowChangesToggled);
    connect(m_viewWarningsAction, &QAction::toggled, this, &MainWindow::onShowWarningsToggled);
    // The three levels form an exclusive group, so changing from Off to Brief raises toggled
    // twice, once for the level switched off and once for the level switched on. Both slots are
    // called, and the argument tells which case it is.
    connect(m_viewToolTipsOff, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsOffToggled);
    connect(m_viewToolTipsBrief, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsBriefToggled);
    connect(m_viewToolTipsDetailed, &QAction::toggled, this, &MainWindow::onShowCenterToolTipsDetailedToggled);
    connect(m_viewToolBarAction, &QAction::toggled, this, &MainWindow::onToolBarVisibilityToggled);
    connect(m_viewLogAction, &QAction::toggled, this, &MainWindow::onLogVisibilityToggled);
    connect(m_viewToggleThemeAction, &QAction::triggered, this, &MainWindow::onToggleUITheme);
    connect(m_viewTwoScreensAction, &QAction::toggled, this, &MainWindow::onTwoScreenModeToggled);
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::onHelp);
    connect(m_helpIntroVideoAction, &QAction::triggered, this, &MainWindow::onHelpIntroVideo);
    connect(m_helpQuickStartAction, &QAction::triggered, this, &MainWindow::onHelpQuickStart);
    connect(m_helpExpertTipsAction, &QAction::triggered, this, &MainWindow::onHelpExpertTips);
    connect(m_helpKeyboardShortcutsAction, &QAction::triggered, this, &MainWindow::onHelpKeyboardShortcuts);
    connect(m_helpFAQAction, &QAction::triggered, this, &MainWindow::onHelpFAQ);
    connect(m_helpForumAction, &QAction::triggered, this, &MainWindow::onHelpForum);
    connect(m_helpSupportAction, &QAction::triggered, this, &MainWindow::onHelpSupport);
    connect(m_helpCheckForUpdatesAction, &QAction::triggered, this, &MainWindow::onHelpCheckForUpdates);
    connect(m_helpSubscribeToNewsletterAction, &QAction::triggered, this, &MainWindow::onHelpSubToNewsletter);
    connect(m_helpAboutAction, &QAction::triggered, this, &MainWindow::onHelpAbout);
    // The toolbar can also be hidden by other means than the View menu, such as the context menu
    // of QMainWindow, and this signal reports those changes too.
    connect(m_mainToolBar, &QToolBar::visibilityChanged, this, &MainWindow::onToolBarVisibilityChanged);
}

// Brings what depends on the diagram's items up to date, then offers hints that fit its present
// state. Put new state updates above the hints, because the method can return early once the first
// hint is shown.
void MainWindow::updateActions()
{
    const QList<Node *> nodes = m_scene->nodes(false);
    updateItemPaneVisibility();
    m_actionPane->updateForNodes(nodes);
    // Batch processing needs a diagram with at least one item.
    m_fileBatchProcessAction->setEnabled(!nodes.isEmpty());
    updateCommandLineAction();

    const QList<TransformNode *> transforms = m_scene->transformNodes(false);
    // A transform counts as merging when two or more items feed it, or when it needs that many. A
    // join with one input connected so far has one upstream node but minInputs() of 2, and so
    // counts already; a transform with one input that needs one does not.
    const bool merges = std::any_of(transforms.cbegin(), transforms.cend(), [](const TransformNode *node) {
        return node->upstreamNodes().size() > 1 || node->transform()->minInputs() > 1;
    });
    // The hint on merging closes when the user merges the datasets. A hint is stored
    // when it shows, never here: it is offered for as long as it was not seen.
    const QString mergeKey = QStringLiteral("tip_select_multiple");
    // True only on the call in which merging begins. If the last call found no merge and this one
    // does, it is true; on the next call m_diagramMerged is already set and it is false. Once the
    // merges are removed the flag drops, and a later merge counts as new.
    const bool mergedNow = merges && !m_diagramMerged;
    // Must follow the comparison above: stored first, the new value would be compared with itself
    // and mergedNow would stay false.
    m_diagramMerged = merges;
    // The key is compared so that a balloon with a different hint stays open.
    if (BalloonTip *balloon = BalloonTip::current(); mergedNow && balloon && balloon->key() == mergeKey)
        BalloonTip::hideBalloon();
    // Two datasets are needed before merging makes sense. When showTipOnce() returns true the
    // method ends, so the two hints below are not tried in the same call and cannot compete with
    // this one.
    if (m_scene->inputNodes(false).size() > 1
        && showTipOnce(m_graphPane, nullptr, mergeKey, tr("Merge datasets"),
                       tr("Select 2 or more dataset items to use Join/Lookup/Intersect/Subtract etc."), QString(),
                       20000, true, true, false, datasetItemSpot(m_graphPane)))
        return;
    if (m_howDoIButton && nodes.size() >= 3)
        showTipOnce(m_howDoIButton, nullptr, QStringLiteral("tip_how_do_I"), tr("How do I?"),
                    tr("Click here for help with common tasks."), QString(), 20000, true, true, false);
    // Offered from the third transform on, when there is likely to be a result worth exporting.
    if (transforms.size() > 2)
        showTipOnce(m_actionPane->outputButton(), m_actionPane, QStringLiteral("tip_output_button"),
                    tr("Output transformed dataset"),
                    tr("Click the 'To File' button (below the transform buttons) to export the transformed dataset "
                       "to a file.\nMultiple file formats are supported."),
                    QString(), 20000, true, true, false);
}

// Decides from the scene whether the pane is wanted, then shows or hides it and limits its width.
// With items in the diagram but none chosen, neither branch below applies and m_itemPaneWanted
// keeps its value; that is how the pane stays open after the selection is cleared.
void MainWindow::updateItemPaneVisibility()
{
    // The rule applies while the pane sits in the main splitter. Under another parent, or as a
    // window of its own, it is left as it is.
    if (m_itemPane->parentWidget() != m_mainSplitter)
        return;
    // A diagram opens in all the room there is: the pane comes with the first item
    // chosen and then stays while the diagram has items.
    if (m_scene->nodes(false).isEmpty())
        m_itemPaneWanted = false;
    else if (m_itemPane->itemWidget())
        m_itemPaneWanted = true;
    // Nothing to change, so the widths the user has set are not touched. isHidden() is used
    // because isVisible() is also false while the main window itself is not shown, which would
    // make a wanted pane look missing.
    if (m_itemPaneWanted == !m_itemPane->isHidden())
        return;
    // Showing, the pane takes no more than half the window, whatever width it was
    // left at (its least width gives way to half its screen on its own). Half the
    // window as it is before the pane shows: showing, it can make it wider.
    const int half = width() / 2;
    m_itemPane->setVisible(m_itemPaneWanted);
    // Works the layout out again at once, so that sizes() below reflects the pane just shown; a
    // hidden widget has size 0 there.
    m_mainSplitter->refresh();
    if (!m_itemPaneWanted)
        return;
    QList<int> sizes = m_mainSplitter->sizes();
    // The positions are looked up rather than assumed, and indexOf() gives -1 for a widget that is
    // not in the splitter, which the test below rules out before they are used.
    const int pane = m_mainSplitter->indexOf(m_itemPane);
    const int diagram = m_mainSplitter->indexOf(m_centerSplitter);
    // The surplus goes to the diagram, so the total stays the same. In a window 1200 wide half is
    // 600: a diagram of 300 and a pane of 900 become 600 and 600, while a pane of 450 is left
    // alone.
    if (pane >= 0 && diagram >= 0 && sizes.at(pane) > half) {
        sizes[diagram] += sizes.at(pane) - half;
        sizes[pane] = half;
        m_mainSplitter->setSizes(sizes);
    }
}

// The command needs a document with a path and at least one item. updateActions() calls this when
// the items change; code that changes m_documentPath has to call it too.
void MainWindow::updateCommandLineAction()
{
    m_fileCommandLineAction->setEnabled(!m_documentPath.isEmpty() && !m_scene->nodes(false).isEmpty());
}

// The labels come from the history, so they can name the change concerned. Without a history the
// plain labels return and both commands are disabled. The tool tips set in createActions() do not
// change with the text.
void MainWindow::updateUndoRedoActions()
{
    m_editUndoAction->setText(m_undoHistory ? m_undoHistory->undoLabel() : tr("&Undo"));
    m_editUndoAction->setEnabled(m_undoHistory && m_undoHistory->canUndo());
    m_editRedoAction->setText(m_undoHistory ? m_undoHistory->redoLabel() : tr("&Redo"));
    m_editRedoAction->setEnabled(m_undoHistory && m_undoHistory->canRedo());
}

void MainWindow::updateZoomActions()
{
    // The view refits itself during a run too: the commands stay locked until it ends.
    m_viewZoomInAction->setEnabled(m_interactionAllowed && m_graphPane->canZoomIn());
    m_viewZoomOutAction->setEnabled(m_interactionAllowed && m_graphPane->canZoomOut());
    // setChecked() would otherwise raise toggled and call onZoomToFitToggled() as if the user had
    // switched the mode. Here the check mark merely follows the pane.
    const QSignalBlocker blocker(m_viewZoomFitAction);
    m_viewZoomFitAction->setChecked(m_graphPane->isAutoZoom());
}

// Builds the title from the file name, if there is one, then product name and version. A document
// at /data/sales.transform gives "sales.transform - " followed by those two; a document without a
// path gives just those two.
void MainWindow::updateWindowTitle()
{
    QString title;
    // While a document is loading, its path takes precedence over m_documentPath, so the title
    // already names the file being opened.
    const QString path = m_documentBeingLoaded ? *m_documentBeingLoaded : m_documentPath;
    const QString fileName = QFileInfo(path).fileName();
    if (!path.isEmpty() && !fileName.isEmpty())
        title += QStringLiteral("%1 - ").arg(fileName);
    title += QStringLiteral("%1 %2").arg(productName(), versionString());
    // Qt replaces this placeholder with an asterisk while the window is marked as modified and
    // removes it otherwise. Without it, setWindowModified() could not show unsaved changes in the
    // title.
    title += QStringLiteral("[*]");
    setWindowTitle(title);
    // The pane's title is seen when it is a window of its own, and the suffix tells it from the
    // main window. It carries the placeholder too, whose asterisk depends on the pane's own
    // modified state.
    if (m_itemPane)
        m_itemPane->setWindowTitle(title + QStringLiteral(" (2)"));
}

// Looks the icons up again for the current theme, both when the actions are created and when the
// theme changes. The widgets are tested for null because the first call comes before some of them
// exist.
void MainWindow::updateThemeIcons()
{
    const UpdateBlocker blocker(this);
    // Actions without the property give an empty name and are skipped. Menus, toolbar and status
    // bar buttons share these actions, so setting the icon here changes it in all three.
    for (QAction *action : actions()) {
        const QString file = action->property("iconFile").toString();
        if (!file.isEmpty())
            action->setIcon(themedIcon(file));
    }
    // This button shows no action, so its icon has to be renewed separately, with the same file
    // name as in createStatusBarWidgets().
    if (m_feedbackButton)
        m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
    if (m_actionPane)
        m_actionPane->updateStyle();
    if (m_itemPane)
        m_itemPane->updateStyle();
    if (m_logPane)
        m_logPane->updateIcons();
    if (m_findItemsDialog)
        m_findItemsDialog->updateIcons();
    if (m_howDoIButton)
        m_howDoIButton->updateIcon();
    BalloonTip::hideBalloon();
}

void MainWindow::updateToolbarIconSize()
{
    // The setting is an index, not a size in pixels: 0 gives 16, 1 gives 24 and 2 gives 32.
    static const int sizes[] = {16, 24, 32};
    const int index = app()->settings()->toolbarIconSize();
    // A value outside the table, perhaps from a damaged settings file, leaves the icons at their
    // present size.
    if (index >= 0 && index < 3)
        m_mainToolBar->setIconSize(QSize(sizes[index], sizes[index]));
}

// Copies tool tips to status tips through a menu and its submenus, replacing status tips set
// earlier. An entry that opens a submenu is not changed itself; the method goes into its menu
// instead.
void MainWindow::setStatusTipsFromToolTips(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu *sub = action->menu())
            setStatusTipsFromToolTips(sub);
        else
            action->setStatusTip(action->toolTip());
    }
}

// Appends the keys to the tips of the toolbar's actions, so New becomes "Create a new transform
// template document. (Ctrl+N)". Call it once: a second call would append the keys again. The menus
// share these actions and show the longer tips too.
void MainWindow::addShortcutsToToolTips()
{
    for (QAction *action : m_mainToolBar->actions()) {
        // Passes over separators, the "How do I?" button and actions without keys, which would
        // otherwise end in empty brackets.
        if (action->shortcut().isEmpty())
            continue;
        // Native text shows the keys as the platform writes them, unlike the portable form in
        // which createActions() reads them.
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(), keys));
        action->setStatusTip(QStringLiteral("%1 (%2)").arg(action->statusTip(), keys));
    }
}

void MainWindow::updateNodeStatusSummary()
{
    // Indexed by status icon, with StatusIconNeedsUpdate as the highest value counted. A status
    // added to the enum after it would be left out until this size and the test below are changed.
    int counts[StatusIconNeedsUpdate + 1] = {};
    for (const Node *node : m_scene->nodes(false)) {
        const int icon = node->statusIconType();
        // Notes are not processed, so they are left out of the summary. The range test also
        // protects the array, as a status outside it would write past its ends.
        if (node->type() != NoteNodeType && icon >= 0 && icon <= StatusIconNeedsUpdate)
            ++counts[icon];
    }
    // The widget takes the counts in its own order, not that of the enum. All five are plain
    // integers, so the compiler would not notice two being swapped.
    m_nodeStatusWidget->setCounts(counts[StatusIconUpToDate], counts[StatusIconNeedsUpdate],
                                  counts[StatusIconWarnings], counts[StatusIconError], counts[StatusIconEmpty]);
}

void MainWindow::onStatusMessageChanged(const QString &message)
{
    // A message takes the place of the statistics. In a QMainWindow the status tips of hovered
    // actions arrive as messages too, so pointing at a menu entry also hides them. When the
    // message is cleared, the label is not shown again from here.
    if (!message.isEmpty())
        m_cellStatisticsLabel->hide();
}
