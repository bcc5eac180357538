#include "app/mainwindow.h"

#include "app/application.h"
#include "app/commandline.h"
#include "core/dataset.h"
#include "core/paths.h"
#include "settings/settings.h"
#include "transforms/framework/options.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusTipEvent>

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

    if (!isCommandLineMode())
        restoreWindow();
    restoreLastFolders();
    QCoreApplication::processEvents();

    const QString document = documentToOpen(options.document, options.newWindow);
    (void)document;

    app()->installEventFilter(this);
}

MainWindow::~MainWindow()
{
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
    m_runAutoAction->setCheckable(true);
    m_runAutoAction->setChecked(true);
    connect(m_runAutoAction, &QAction::toggled, this, &MainWindow::onRunAutoToggled);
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
    Settings *store = app()->settings();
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
}

bool MainWindow::saveEmergencyRecovery()
{
    return false;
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
    (void)on;
    setWindowModified(true);
}
