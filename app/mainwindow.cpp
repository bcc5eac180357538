#include "app/mainwindow.h"

#include "core/ui/dialogservice.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/openrecentdialog.h"
#include "app/commandline.h"
#include "app/gettingstarteddialog.h"
#include "app/insufficientmemorydialog.h"
#include "app/logpane.h"
#include "app/updatechecker.h"
#include "app/webpages.h"
#include "core/dataset.h"
#include "core/paths.h"
#include "core/ui/eventloopturn.h"
#include "core/ui/uihelpers.h"
#include "core/ui/widgethelpers.h"
#include "core/ui/windowfit.h"
#include "document/documentwriter.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "graph/nodestatuswidget.h"
#include "graph/transformnode.h"
#include "io/outputnode.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "widgets/screenfit.h"
#include "settings/settings.h"
#include "transforms/framework/transform.h"
#include "widgets/texteditdlg.h"
#include "core/options.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStandardPaths>
#include <QToolBar>

#include <cstdio>

namespace {
const QString LastDocDirKey = QStringLiteral("last_doc_dir");
const QString LastDataDirKey = QStringLiteral("last_data_dir");
const QString LastOutputDataDirKey = QStringLiteral("last_output_data_dir");
const QString WindowGeometryKey = QStringLiteral("geometry");
const QString WindowStateKey = QStringLiteral("window_state");
constexpr int ThemeFollowIntervalMs = 5000;
constexpr int FrameSettleMs = 250;
constexpr int FrameLateMs = 1000;

// An output writing one file per value shows the files it will write and goes on
// when the user agrees.
bool confirmFilesToWrite(const QString &text)
{
    TextEditDlg dialog(::mainWindow(), QObject::tr("Multi file output"), text, true);
    return execDialog(&dialog, QDialog::Accepted) == QDialog::Accepted;
}
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    createActions();
    Settings *store = app()->settings();

    // Compared with the font in use, not with the default font: the application
    // starts on the message font, which can be a point smaller than that default.
    const QFont uiFont = store->uiFont();
    if (uiFont != QApplication::font())
        QApplication::setFont(uiFont);
    if (!store->totalRowsProcessedStartDate().isValid())
        store->setTotalRowsProcessedStartDate(QDate::currentDate());
    Dataset::optimizeFor = store->optimizeFor();

    const CommandLineOptions options = parseCommandLine(QCoreApplication::arguments(), m_runLog);
    if (!options.error.isEmpty())
        abortRun(options.error);
    m_verboseLog = options.verbose;
    m_fileAliases = options.fileAliases;
    if (isCommandLineMode())
        m_dialogService.service = std::make_unique<UnattendedDialogService>(
            [this](QMessageBox::Icon, const QString &text) { logWarning(text); });
    else
        m_dialogService.service = std::make_unique<InteractiveDialogService>();
    m_dialogService.previous = setDialogService(m_dialogService.service.get());

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quarrow.svg")));
    if (!isCommandLineMode()) {
        m_autoRecovery = std::make_unique<AutoRecovery>();
        loadRecentDocuments();
    }
    createPanes();
    createUndoHistory();
    createStatusBarWidgets();
    applyViewPreferences();
    applyUiTheme();
    setDocumentPath(QString());
    if (!isCommandLineMode())
        restoreWindow();
    onEnableTwoScreenMode();
    connectActions();
    connectPanes();
    connectEditing();
    connectSceneSignals();
    createShortcuts();
    restoreLastFolders();
    updateWindowTitle();
    if (store->logPaneShown() != m_viewLogAction->isChecked())
        m_viewLogAction->setChecked(store->logPaneShown());
    else
        m_logPane->setVisible(m_viewLogAction->isChecked());
    if (!isCommandLineMode()) {
        setMemoryLimitPrompt(&InsufficientMemoryDialog::askToContinue);
        OutputNode::setFilesConfirmation(&confirmFilesToWrite);
    }
    onUpdateRecentDocs();
    // Before the first dialog: the questions of start-up keep within the screen too.
    app()->installEventFilter(this);
    // The window shows before the first document is read; what the user types
    // meanwhile waits until the window is whole.
    turnEventLoop(QEventLoop::ExcludeUserInputEvents);
    if (!isCommandLineMode()) {
        // Within the screens while the questions of start-up are open, and again once
        // the window manager has framed the window: its frame counts too.
        fitToScreen();
        QTimer::singleShot(FrameSettleMs, this, &MainWindow::fitToScreen);
    }

    QString document = offerAutoRecovery();
    // A document named that cannot be opened: the window opens without one (not the
    // previous one) and says why, as opening it from the File menu would.
    if (!options.documentError.isEmpty())
        criticalBox(this, options.documentError);
    else if (document.isEmpty())
        document = documentToOpen(options.document, options.newWindow);
    if (!document.isEmpty() && QFileInfo::exists(document) && document != m_documentPath)
        loadDocument(document); // in command-line mode this ends the process

    updateActions();
    onGraphSelectionChanged();
    if (!isCommandLineMode())
        fitToScreen();
    m_graphPane->onAutoZoom();
    updateZoomActions();
    {
        const QSignalBlocker blocker(m_viewToolBarAction);
        m_viewToolBarAction->setChecked(!m_mainToolBar->isHidden());
    }
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        setStatusTipsFromToolTips(menu);
    addShortcutsToToolTips();
    if (!isCommandLineMode())
        showGettingStarted(this);
    // A diagram opened with its datasets needs no hint on adding them.
    if (m_scene->inputNodes(false).isEmpty())
        m_actionPane->showInputButtonTip();

    m_updateChecker = new UpdateChecker(this);
    if (!isCommandLineMode()) {
        if (store->fileName() == app()->portableIniPath() && !store->isWritable())
            criticalBox(this, tr("Cannot write preferences to '%1'.\nMake sure the file and folder have write "
                                 "permission\nor store 'Preferences' in the %2.")
                                  .arg(app()->portableIniPath(), tr("User settings file")));
        QTimer::singleShot(2000, this, &MainWindow::onAutoCheckForUpdates);
    }

    if (!isCommandLineMode()) {
        m_themeTimer = new QTimer(this);
        m_themeTimer->setInterval(ThemeFollowIntervalMs);
        connect(m_themeTimer, &QTimer::timeout, this, &MainWindow::onUpdateUITheme);
        m_themeTimer->start();
    }
}

MainWindow::~MainWindow()
{
    releaseEditing();
    // The scene, a child, goes after the window's own parts: it must not reach them.
    disconnectSceneSignals();
    app()->removeEventFilter(this);
    if (!isCommandLineMode() && memoryLimitPrompt() == &InsufficientMemoryDialog::askToContinue)
        setMemoryLimitPrompt(nullptr);
    if (!isCommandLineMode())
        OutputNode::setFilesConfirmation(nullptr);
    // The panes follow the scene; they let go before the scene goes, and the
    // window hears nothing of its last items being removed.
    m_itemPane->setScene(nullptr);
    m_actionPane->setScene(nullptr);
    disconnectSceneSignals();
    m_graphPane->setScene(nullptr);
    delete m_scene;
    m_scene = nullptr;
    if (!m_itemPane->parent())
        delete m_itemPane;
    if (isCommandLineMode())
        return; // a command-line run leaves the preferences as they were
    Settings *store = app()->settings();
    store->incrementSessions();
    // Once per version, after its first session.
    if (store->showInstallPage())
        openInstallPage();
    store->QSettings::setValue(LastDocDirKey, app()->lastDocumentDir());
    store->QSettings::setValue(LastDataDirKey, app()->lastDataDir());
    store->QSettings::setValue(LastOutputDataDirKey, app()->lastOutputDataDir());
    store->setSplitterWidths(m_mainSplitter->sizes());
    store->setLogPaneShown(m_viewLogAction->isChecked());
    store->sync();
}

MainWindow::InstalledDialogService::~InstalledDialogService()
{
    if (service && dialogService() == service.get())
        setDialogService(previous);
}

void MainWindow::createPanes()
{
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("m_mainSplitter"));
    setCentralWidget(m_mainSplitter);
    m_actionPane = new ActionPane(m_mainSplitter, app()->transformPrototypes());
    m_actionPane->setObjectName(QStringLiteral("m_actionPane"));
    m_mainSplitter->addWidget(m_actionPane);

    m_scene = new GraphScene(this);
    m_scene->setBackgroundBrush(app()->color(ColorRoleBackground));
    // Command-line runs have nobody to ask when memory runs short.
    m_scene->setUnattended(isCommandLineMode());

    m_centerSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_centerSplitter->setObjectName(QStringLiteral("m_centerSplitter"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    m_centerSplitter->setSizePolicy(policy);
    m_mainSplitter->addWidget(m_centerSplitter);
    m_graphPane = new GraphPane(m_centerSplitter);
    m_graphPane->setObjectName(QStringLiteral("m_graphPane"));
    m_graphPane->setScene(m_scene);
    m_centerSplitter->addWidget(m_graphPane);
    m_logPane = new LogPane(m_centerSplitter);
    m_logPane->setObjectName(QStringLiteral("m_logPane"));
    m_centerSplitter->addWidget(m_logPane);
    m_centerSplitter->setCollapsible(0, false);

    m_itemPane = new ItemPane(m_mainSplitter);
    m_itemPane->setObjectName(QStringLiteral("m_itemPane"));
    m_mainSplitter->addWidget(m_itemPane);
    // The diagram starts empty: the pane shows with the first item, and until then
    // asks for no room when the window is fitted to the screen.
    m_itemPane->hide();
    m_itemPane->setScene(m_scene);
    m_actionPane->setScene(m_scene);
    m_mainSplitter->setStretchFactor(1, 1);
    const QList<int> widths = app()->settings()->splitterWidths();
    if (widths.size() == 3)
        m_mainSplitter->setSizes(widths);
}

void MainWindow::connectPanes()
{
    connect(m_logPane, &LogPane::sizeChange, this, &MainWindow::onLogPaneSizeChanged);
    connect(m_actionPane, &ActionPane::inputFileClicked, this, &MainWindow::onInputDataFromFile);
    connect(m_actionPane, &ActionPane::inputClipboardClicked, this, &MainWindow::onInputFromClipboard);
    connect(m_actionPane, &ActionPane::addedTransform, this, &MainWindow::onAddedTransform);
    connect(m_actionPane, &ActionPane::outputFileClicked, this, &MainWindow::onOutputDataToFile);
    connect(m_graphPane, &GraphPane::zoomButtonClicked, this, &MainWindow::onZoomButtonClicked);
    connect(m_itemPane, &ItemPane::nodeStatusChanged, this, &MainWindow::onUpdateRunStatus);
    connect(m_itemPane, &ItemPane::nodeCommentChanged, this, &MainWindow::onNodeCommentChange);
    connect(m_itemPane, &ItemPane::closed, this, &MainWindow::onItemPaneClosed);
    connect(m_itemPane, &ItemPane::selectedDataCellsChanged, this, &MainWindow::onUpdateSelectedDataCellsSummary);
    connect(m_itemPane, &ItemPane::changeNeedsSave, this, &MainWindow::onChangeNeedsSave);
    connect(m_itemPane, &ItemPane::checkSharedOutputFilesRequested, this, &MainWindow::checkSharedOutputFiles);
    connect(m_nodeStatusWidget, &NodeStatusWidget::selectIconsOfType, this, &MainWindow::onSelectIconsOfType);
    connect(app(), &Application::heartBeat, this, &MainWindow::onHeartBeat);
    connect(app(), &QGuiApplication::screenAdded, this, &MainWindow::onEnableTwoScreenMode);
    connect(app(), &QGuiApplication::screenRemoved, this, &MainWindow::onEnableTwoScreenMode);
    connect(app(), &QGuiApplication::screenAdded, this, &MainWindow::watchScreen);
    connect(app(), &QGuiApplication::screenAdded, this, &MainWindow::onScreensChanged);
    connect(app(), &QGuiApplication::screenRemoved, this, &MainWindow::onScreensChanged);
    connect(app(), &QGuiApplication::primaryScreenChanged, this, &MainWindow::onScreensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

void MainWindow::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &MainWindow::onScreensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::onScreensChanged);
}

void MainWindow::onScreensChanged()
{
    // A place chosen on other screens is fitted to these ones.
    m_placedByUser = false;
    m_managerAnswering.start();
}

void MainWindow::connectSceneSignals()
{
    connect(m_scene, &GraphScene::selectionChanged, this, &MainWindow::onGraphSelectionChanged);
    connect(m_scene, &GraphScene::doubleClickNode, this, &MainWindow::onShowNodeFullscreen);
    connect(m_scene, &GraphScene::nodesAdded, this, &MainWindow::onNodesChanged);
    connect(m_scene, &GraphScene::nodeDataChanged, this, &MainWindow::onNodeDataChanged);
    connect(m_scene, &GraphScene::nodeParametersChanged, this, &MainWindow::onNodeParameterChanged);
    connect(m_scene, &GraphScene::nodeStatusChanged, this, &MainWindow::updateNodeStatusSummary);
    connect(m_scene, &GraphScene::nodesDeleted, this, &MainWindow::onNodesChanged);
    connect(m_scene, &GraphScene::nodePosChanged, this, &MainWindow::onNodePosChanged);
    connect(m_scene, &GraphScene::completedTransforms, this, &MainWindow::onCompletedTransforms);
    connect(m_scene, &GraphScene::fileOpen, this, &MainWindow::onFileOpen);
    connect(m_scene, &GraphScene::showStatusBarMessage, this, &MainWindow::onShowStatusBarMessage);
    connect(m_scene, &GraphScene::showWarningMessage, this, &MainWindow::onShowWarningMessage);
    connect(m_scene, &GraphScene::showCriticalMessage, this, &MainWindow::onShowCriticalMessage);
    connect(m_scene, &GraphScene::showTempMessage, this, &MainWindow::onShowTempMessage);
    connect(m_scene, &GraphScene::showLogMessage, this, &MainWindow::onShowLogMessage);
    connect(m_scene, &GraphScene::showProgress, this, &MainWindow::onShowProgress);
    connect(m_scene, &GraphScene::allowUserInteraction, this, &MainWindow::onAllowUserInteraction);
    connect(m_scene, &GraphScene::nodesAdded, m_graphPane, &GraphPane::onNodesAdded);
    connect(m_scene, &GraphScene::nodesDeleted, m_graphPane, &GraphPane::onNodesDeleted);
    connect(m_actionPane, &ActionPane::highlightTransformNodes, m_scene, &GraphScene::onHighlightTransformNodes);
}

void MainWindow::disconnectSceneSignals()
{
    disconnect(m_scene, nullptr, this, nullptr);
    disconnect(m_scene, nullptr, m_graphPane, nullptr);
    disconnect(m_actionPane, &ActionPane::highlightTransformNodes, m_scene, nullptr);
}

GraphScene *MainWindow::swapScene(GraphScene *scene)
{
    GraphScene *old = m_scene;
    m_itemPane->setScene(nullptr);
    m_actionPane->setScene(nullptr);
    disconnectSceneSignals();
    old->setParent(nullptr);
    m_scene = scene;
    m_scene->setParent(this);
    m_scene->setBackgroundBrush(app()->color(ColorRoleBackground));
    m_scene->setUnattended(isCommandLineMode());
    m_graphPane->setScene(m_scene);
    connectSceneSignals();
    m_itemPane->setScene(m_scene);
    m_actionPane->setScene(m_scene);
    {
        const QSignalBlocker blocker(m_editSnapToGridAction);
        m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
    }
    updateActions();
    updateNodeStatusSummary();
    onGraphSelectionChanged();
    return old;
}

void MainWindow::restoreWindow()
{
    // The geometry is set before the window is first shown: a window manager takes
    // the size of the window as it is mapped, and a size set after that can arrive
    // after the manager has placed the window at its first-laid-out size.
    Settings *store = app()->settings();
    restoreState(store->QSettings::value(WindowStateKey).toByteArray());
    if (restoreSavedGeometry(this, store->QSettings::value(WindowGeometryKey).toByteArray())) {
        show();
        return;
    }
    // A first start: on the primary screen, where the window manager opens a window
    // not placed; in the middle of its area, wherever that lies on the desktop.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (available.width() > 1400 && available.height() > 900) {
        setGeometry(available.left() + (available.width() - 1400) / 2, available.top() + (available.height() - 900) / 2,
                    1400, 900);
        show();
        return;
    }
    // Maximised on the primary screen too: placed there before it shows, as a
    // window manager opens a window not placed on a screen of its own choosing, and
    // maximises it there.
    if (screen)
        setGeometry(available);
    // Shown first: the frame taken off below is that of the shown window.
    show();
    // Also the size to return to from maximised, and the size where no window
    // manager maximises: the window as first laid out can be wider than the screen
    // (a geometry stored at another scale is not restored).
    // A window manager that has not framed the window yet shows no frame here: the
    // window is fitted again as it leaves the maximised state (changeEvent).
    if (screen)
        setGeometry(available.marginsRemoved(windowFrameMargins(this)));
    m_normalFillsScreen = screen != nullptr;
    showMaximized();
}

void MainWindow::fitToScreen()
{
    // A window stored on a larger screen is fitted to this one, once the panes have
    // their start-up visibility (a hidden item pane asks for no room).
    // Pending layouts first: the minimum size must be that of the panes as shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QMargins frame = windowFrameMargins(this);
    if (m_normalFillsScreen && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        && !frame.isNull()) {
        // The screen it is on now, which need not be the one it first opened on.
        const QRect available = availableArea(this);
        if (!available.isEmpty())
            setGeometry(available.marginsRemoved(frame));
    }
    fitWindowToScreen(this, WholeArea);
}

void MainWindow::keepWithinScreen()
{
    if (!isVisible() || isFullScreen() || isCommandLineMode())
        return;
    const QRect available = availableArea(this);
    const QSize least = minimumSizeHint();
    // Only when the panes or the screen changed: a window that the window manager
    // holds at a height of its own (maximized or tiled, 374.5 pixels high at 200%
    // and so measured one more than the room) answers with that height again, and
    // the panes lay themselves out anew at each answer. Asked again at every layout,
    // it would be asked without end.
    if (available.isEmpty() || (least == m_keptLeastSize && available == m_keptScreenArea))
        return;
    m_keptLeastSize = least;
    m_keptScreenArea = available;
    if (!isMaximized()) {
        // Where the user put it, it stays, partly past the desktop's edge or over the
        // room beside a smaller screen too: a pane shown or hidden, a dialog opened,
        // moves no window the user placed. Grown by its own code for the panes, it
        // keeps within the screens as any window must.
        if (m_placedByUser && size().expandedTo(minimumSize()) == size())
            return;
        // Within the desktop: a window over two screens keeps its place and width.
        fitWindowToScreen(this, WholeArea);
        return;
    }
    // A maximised window is placed by the window manager, at the height it holds:
    // resized from that height, the window would stay maximised for the manager but
    // no longer for Qt. Only a pane that made it taller gives that room back.
    const int room = largestWindowSize(this, WholeArea).height();
    if (height() != m_managedHeight && height() > room && least.height() <= room)
        resize(width(), room);
}

void MainWindow::restoreLastFolders()
{
    Settings *store = app()->settings();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    app()->setLastDocumentDir(store->QSettings::value(LastDocDirKey, documents).toString());
    app()->setLastDataDir(store->QSettings::value(LastDataDirKey, documents).toString());
    app()->setLastOutputDataDir(store->QSettings::value(LastOutputDataDirKey, documents).toString());
}

QString MainWindow::documentToOpen(const QString &commandLineDocument, bool newWindow)
{
    if (!commandLineDocument.isEmpty())
        return commandLineDocument;
    if (isCommandLineMode() || newWindow)
        return QString();
    const Settings *store = app()->settings();
    if (store->openPreviousAtStart() == StartupOpenPrevious)
        return absolutePath(store->previousPath(), app()->appDirectory());
    if (store->openPreviousAtStart() == StartupShowOpenRecent && m_recentDocuments.canOpenRecent(QString())) {
        OpenRecentDialog dialog(this, m_recentDocuments.windowEntries(), QString(), m_recentDocuments.baseDir());
        if (execDialog(&dialog, QDialog::Rejected) == QDialog::Accepted)
            return dialog.selectedFile();
    }
    return QString();
}

bool MainWindow::isAutoRunChecked() const
{
    return m_runAutoAction->isChecked();
}

QPointF MainWindow::actionScenePosition(QObject *sender)
{
    const auto *action = qobject_cast<const QAction *>(sender);
    if (action && !action->data().isNull())
        return action->data().toPointF();
    return QPointF();
}

void MainWindow::removeTimingBars()
{
    for (Node *node : m_scene->nodes(false))
        node->removeTimingBar();
}

void MainWindow::logInfo(const QString &message)
{
    m_runLog.info(message);
}

void MainWindow::logWarning(const QString &message)
{
    m_runLog.warning(message);
}

void MainWindow::abortRun(const QString &message)
{
    logWarning(message);
    logWarning(QStringLiteral("Aborted processing"));
    closeLogFile();
    std::fflush(stdout);
    std::fflush(stderr);
    throw RunEnded(-1);
}

void MainWindow::closeLogFile()
{
    m_runLog.closeLogFile();
}

void MainWindow::releaseNodeData()
{
    const QList<Node *> nodes = m_scene->nodes(false);
    for (Node *node : nodes) {
        node->clearDataset();
        node->setStatus(Node::Stale, false);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Status tips of every widget, dialogs included, show in this window's status bar.
    if (event->type() == QEvent::StatusTip && watched != this) {
        QMainWindow::event(event);
        return true;
    }
    if (event->type() == QEvent::KeyPress && !m_interactionAllowed)
        noteKeyLockedByRun(watched, static_cast<QKeyEvent *>(event));
    // Every dialog and tool window keeps within its screen as it shows: at 200% on a
    // small screen many would reach beyond it, their buttons out of reach.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched != this && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && (window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool))
            fitDialogToScreen(window);
    }
    // And so it stays as it fills up or runs, and as it is moved onto another screen.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize
         || event->type() == QEvent::ScreenChangeInternal)
        && watched != this && watched->isWidgetType() && keepDialogWithinScreen(static_cast<QWidget *>(watched), event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::notePlacement(bool bySystem)
{
    // Maximised, full screen or minimised, the window manager places the window, and
    // gives it back the place it had as it leaves that state.
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    if (!bySystem) {
        m_programGeometry = geometry();
        m_placedByUser = false;
        return;
    }
    const bool answering = m_managerAnswering.isValid() && m_managerAnswering.elapsed() < FrameLateMs;
    if (geometry() != m_programGeometry && !answering)
        m_placedByUser = true;
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Resize && event->spontaneous())
        m_managedHeight = height();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !isCommandLineMode())
        notePlacement(event->spontaneous());
    const bool handled = QMainWindow::event(event);
    // The layout has given the window the least size its panes ask for now.
    if (event->type() == QEvent::LayoutRequest)
        keepWithinScreen();
    return handled;
}

void MainWindow::changeEvent(QEvent *event)
{
    // The size a window manager returns to from maximised can be that of the whole
    // screen without the frame it adds (the first start maximises a window not
    // framed yet): once it has placed the window, the window comes within the screen.
    // (Code that sets the window back to normal places it itself.)
    if (event->type() == QEvent::WindowStateChange && event->spontaneous()
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized)
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        // The place it comes back to is the one it had: the user's where they had put it.
        m_managerAnswering.start();
        const auto fit = [this] {
            if (m_normalFillsScreen || !m_placedByUser)
                fitToScreen();
        };
        QTimer::singleShot(0, this, fit);
        // The frame the manager draws around the window unmaximised can reach Qt
        // after the window's new state and size, on a busy desktop (a screen just
        // removed) well after.
        QTimer::singleShot(FrameSettleMs, this, fit);
        QTimer::singleShot(FrameLateMs, this, [this, fit] {
            fit();
            // From here on the window keeps the size it was given.
            m_normalFillsScreen = false;
        });
    }
    if (event->type() == QEvent::ModifiedChange && m_documentBeingLoaded && isWindowModified())
        setWindowModified(false);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_viewTwoScreensAction->isChecked()
        && m_itemPane && !m_itemPane->parent())
        m_itemPane->raise();
    QMainWindow::changeEvent(event);
}

