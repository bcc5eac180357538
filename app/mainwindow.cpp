#include "app/mainwindow.h"

#include "core/ui/dialogservice.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/commandline.h"
#include "core/dataset.h"
#include "core/paths.h"
#include "core/ui/uihelpers.h"
#include "diagram/diagramedits.h"
#include "document/documentwriter.h"
#include "graph/graphpane.h"
#include "graph/graphpanemenus.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodestatuswidget.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDate>
#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QStandardPaths>

#include <cstdio>

namespace {
const QString LastDocDirKey = QStringLiteral("last_doc_dir");
const QString LastDataDirKey = QStringLiteral("last_data_dir");
const QString LastOutputDataDirKey = QStringLiteral("last_output_data_dir");
const QString GeometryKey = QStringLiteral("geometry");
const QString WindowStateKey = QStringLiteral("window_state");
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    createActions();
    Settings *store = app()->settings();

    const QFont uiFont = store->uiFont();
    if (uiFont != app()->defaultFont())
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
        m_dialogService = std::make_unique<UnattendedDialogService>(
            [this](QMessageBox::Icon, const QString &text) { logWarning(text); });
    else
        m_dialogService = std::make_unique<InteractiveDialogService>();
    m_previousDialogService = setDialogService(m_dialogService.get());

    createPanes();
    setDocumentPath(QString());
    if (!isCommandLineMode())
        restoreWindow();
    connectSceneSignals();
    restoreLastFolders();
    QCoreApplication::processEvents();

    const QString document = documentToOpen(options.document, options.newWindow);
    if (!document.isEmpty() && QFileInfo::exists(document) && document != m_documentPath)
        loadDocument(document); // in command-line mode this ends the process

    app()->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    if (m_dialogService)
        setDialogService(m_previousDialogService);
    if (isCommandLineMode())
        return; // a command-line run leaves the preferences as they were
    Settings *store = app()->settings();
    store->incrementSessions();
    store->QSettings::setValue(LastDocDirKey, app()->lastDocumentDir());
    store->QSettings::setValue(LastDataDirKey, app()->lastDataDir());
    store->QSettings::setValue(LastOutputDataDirKey, app()->lastOutputDataDir());
}

void MainWindow::createActions()
{
    m_runAutoAction = new QAction(tr("&Auto Run"), this);
    m_runAutoAction->setObjectName(QStringLiteral("m_runAutoAction"));
    m_runAutoAction->setToolTip(tr("Automatically run changes."));
    m_runAutoAction->setStatusTip(m_runAutoAction->toolTip());
    m_runAutoAction->setIcon(themedIcon(QStringLiteral("run-auto@2x.png")));
    m_runAutoAction->setCheckable(true);
    m_runAutoAction->setChecked(true);
    connect(m_runAutoAction, &QAction::toggled, this, &MainWindow::onRunAutoToggled);
}

void MainWindow::createPanes()
{
    m_scene = new GraphScene(this);
    m_scene->setBackgroundBrush(app()->color(ColorRoleBackground));
    // Command-line runs have nobody to ask when memory runs short.
    m_scene->setUnattended(isCommandLineMode());
    m_graphPane = new GraphPane(this);
    m_graphPane->setObjectName(QStringLiteral("m_graphPane"));
    m_graphPane->setScene(m_scene);
    setCentralWidget(m_graphPane);
    m_nodeStatusWidget = new NodeStatusWidget(this);
    statusBar()->addPermanentWidget(m_nodeStatusWidget);
    createViewActions();
    connectDiagramEditing();
}

void MainWindow::connectDiagramEditing()
{
    connect(m_graphPane, &GraphPane::filesDropped, this, [this](const QList<QUrl> &urls, const QPointF &pos) {
        QString document;
        addInputUrls(*m_scene, urls, pos, &document);
        if (!document.isEmpty())
            loadDocument(document);
    });
    connect(m_graphPane, &GraphPane::textDropped, this,
            [this](const QString &text, const QPointF &pos) { addClipboardInput(*m_scene, text, pos); });
    GraphPaneMenus *menus = m_graphPane->menus();
    menus->setTransformPrototypes(app()->transformPrototypes());
    connect(menus, &GraphPaneMenus::inputFromClipboardRequested, this, [this](const QPointF &pos) {
        addClipboardInput(*m_scene, QGuiApplication::clipboard()->text(), pos);
    });
    connect(menus, &GraphPaneMenus::noteRequested, this, [this](const QPointF &pos) { addNote(*m_scene, pos); });
    connect(menus, &GraphPaneMenus::disconnectRequested, this,
            [this](int direction) { disconnectSelected(*m_scene, direction); });
}

void MainWindow::createViewActions()
{
    const auto add = [this](const char *name, const QString &text, const QKeySequence &shortcut) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    QAction *fit = add("m_viewZoomFitAction", tr("Zoom &Fit"), QKeySequence(Qt::CTRL + Qt::Key_Equal));
    fit->setCheckable(true);
    fit->setChecked(true);
    connect(fit, &QAction::toggled, m_graphPane, &GraphPane::setAutoZoom);
    connect(m_graphPane, &GraphPane::zoomButtonClicked, fit, [this, fit] {
        const QSignalBlocker blocker(fit);
        fit->setChecked(m_graphPane->isAutoZoom());
    });
    connect(add("m_viewZoomInAction", tr("Zoom &In"), QKeySequence(Qt::CTRL + Qt::Key_Plus)), &QAction::triggered,
            m_graphPane, [this] {
                if (m_graphPane->canZoomIn())
                    m_graphPane->onZoomIn();
            });
    connect(add("m_viewZoomOutAction", tr("Zoom &Out"), QKeySequence(Qt::CTRL + Qt::Key_Minus)),
            &QAction::triggered, m_graphPane, [this] {
                if (m_graphPane->canZoomOut())
                    m_graphPane->onZoomOut();
            });
    connect(add("m_viewZoomSelectedAction", tr("Zoom S&elected"), QKeySequence(Qt::CTRL + Qt::Key_Slash)),
            &QAction::triggered, m_graphPane, &GraphPane::zoomToSelected);
    QAction *magnify = add("m_viewZoomMagnifyAction", tr("&Magnify Cursor"), QKeySequence(Qt::CTRL + Qt::Key_M));
    magnify->setCheckable(true);
    connect(magnify, &QAction::toggled, m_graphPane, &GraphPane::onMagnifyUnderCursor);
    connect(add("m_ctrlUpAction", QString(), QKeySequence(Qt::CTRL + Qt::Key_Up)), &QAction::triggered, m_graphPane,
            &GraphPane::selectPreviousNode);
    connect(add("m_ctrlDownAction", QString(), QKeySequence(Qt::CTRL + Qt::Key_Down)), &QAction::triggered,
            m_graphPane, &GraphPane::selectNextNode);
    connect(add("m_ctrlLeftAction", QString(), QKeySequence(Qt::CTRL + Qt::Key_Left)), &QAction::triggered,
            m_graphPane, &GraphPane::selectUpstreamNode);
    connect(add("m_ctrlRightAction", QString(), QKeySequence(Qt::CTRL + Qt::Key_Right)), &QAction::triggered,
            m_graphPane, &GraphPane::selectDownstreamNode);
}

void MainWindow::connectSceneSignals()
{
    connect(m_scene, &GraphScene::showWarningMessage, this, &MainWindow::onShowWarningMessage);
    connect(m_scene, &GraphScene::showCriticalMessage, this, &MainWindow::onShowCriticalMessage);
    connect(m_scene, &GraphScene::nodesAdded, m_graphPane, &GraphPane::onNodesAdded);
    connect(m_scene, &GraphScene::nodesDeleted, m_graphPane, &GraphPane::onNodesDeleted);
    connect(m_scene, &GraphScene::nodePosChanged, this, &MainWindow::onNodePosChanged);
    for (auto signal : {&GraphScene::nodesAdded, &GraphScene::nodesDeleted, &GraphScene::completedTransforms})
        connect(m_scene, signal, this, &MainWindow::updateNodeStatusSummary);
}

void MainWindow::onNodePosChanged(Node *)
{
    m_graphPane->onAutoZoom();
    for (Node *node : m_scene->nodes(false))
        node->setMoved(false);
    setWindowModified(true);
}

void MainWindow::updateNodeStatusSummary()
{
    int counts[StatusIconNeedsUpdate + 1] = {};
    for (const Node *node : m_scene->nodes(false)) {
        const int icon = node->statusIconType();
        if (node->type() != NoteNodeType && icon >= 0 && icon <= StatusIconNeedsUpdate)
            ++counts[icon];
    }
    m_nodeStatusWidget->setCounts(counts[StatusIconUpToDate], counts[StatusIconNeedsUpdate],
                                  counts[StatusIconWarnings], counts[StatusIconError], counts[StatusIconEmpty]);
}

void MainWindow::restoreWindow()
{
    show();
    Settings *store = app()->settings();
    restoreState(store->QSettings::value(WindowStateKey).toByteArray());
    if (restoreGeometry(store->QSettings::value(GeometryKey).toByteArray()))
        return;
    const QScreen *screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize();
    if (available.width() > 1400 && available.height() > 900)
        setGeometry((available.width() - 1400) / 2, (available.height() - 900) / 2, 1400, 900);
    else
        showMaximized();
}

void MainWindow::restoreLastFolders()
{
    Settings *store = app()->settings();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    app()->setLastDocumentDir(store->QSettings::value(LastDocDirKey, documents).toString());
    app()->setLastDataDir(store->QSettings::value(LastDataDirKey, documents).toString());
    app()->setLastOutputDataDir(store->QSettings::value(LastOutputDataDirKey, documents).toString());
}

QString MainWindow::documentToOpen(const QString &commandLineDocument, bool newWindow) const
{
    if (!commandLineDocument.isEmpty())
        return commandLineDocument;
    if (isCommandLineMode() || newWindow)
        return QString();
    const Settings *store = app()->settings();
    if (store->openPreviousAtStart() == StartupOpenPrevious)
        return absolutePath(store->previousPath(), app()->appDirectory());
    return QString();
}

bool MainWindow::isAutoRunChecked() const
{
    return m_runAutoAction->isChecked();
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

bool MainWindow::saveEmergencyRecovery()
{
    if (m_scene->nodes(false).isEmpty() || !isWindowModified())
        return false;
    const QString path = autoRecoveryFilePath();
    if (QFileInfo::exists(path) && autoRecoveryFileAgeSecs() <= 0)
        return false;
    QString error;
    return writeDocument(nullptr, *m_scene, m_notes, m_batchSettings, path, false, &error);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Status tips of every widget, dialogs included, show in this window's status bar.
    if (event->type() == QEvent::StatusTip && watched != this) {
        QMainWindow::event(event);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onRunAutoToggled(bool on)
{
    if (on && !m_scene->nodesWithStatus(Node::Stale).isEmpty()) {
        stopProcessingRequested = false;
        m_scene->run(1, false);
        stopProcessingRequested = false;
    }
    setWindowModified(true);
}

void MainWindow::onShowWarningMessage(const QString &message)
{
    if (isCommandLineMode())
        logWarning(message); // nobody is there to press OK
    else
        warningBox(this, message);
}

void MainWindow::onShowCriticalMessage(const QString &message)
{
    if (isCommandLineMode())
        logWarning(message);
    else
        criticalBox(this, message);
}
