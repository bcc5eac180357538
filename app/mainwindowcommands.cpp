// The commands of the File, Edit and Help menus and of the action pane. Several
// are carried out by their own subsystems: each slot here is the one place where
// the window reaches them.
#include "app/mainwindow.h"

#include "analysis/analysisactions.h"
#include "app/aboutdialog.h"
#include "app/application.h"
#include "app/batchprocessdialog.h"
#include "app/commandlinedialog.h"
#include "app/preferencechanges.h"
#include "app/updatechecker.h"
#include "app/webpages.h"
#include "core/ui/dialogservice.h"
#include "core/options.h"
#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/graphpane.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "settings/settings.h"
#include "panes/itemwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>

void MainWindow::onCompareHeaders()
{
    compareSelectedHeaders(m_scene, this);
}

void MainWindow::onCompareDatasets()
{
    compareSelectedDatasets(m_scene, this);
}

// Batch processing and the command-line text.

void MainWindow::onBatchProcessAction()
{
    m_itemPane->flushPendingEdits();
    // The dialog asks for the diagram at each Process: an undo puts another scene in
    // the place of this one.
    if (runBatchDialog([this] { return m_scene; }, m_documentPath, &m_batchSettings, this))
        setWindowModified(true);
}

void MainWindow::onCommandLineAction()
{
    m_itemPane->flushPendingEdits();
    showCommandLineDialog(*m_scene, m_documentPath, this);
}

// Preferences, help and updates.

void MainWindow::onEditPreferences()
{
    const PreferenceChanges changes = editPreferences(this, m_scene);
    if (!changes.accepted)
        return;
    if (changes.toolbarIconSize)
        updateToolbarIconSize();
    if (changes.uiTheme)
        applyUiTheme();
    // A data font left at its default follows the interface font.
    if (changes.uiFont || changes.dataFont)
        m_itemPane->setDataFont(app()->settings()->dataFont());
    if (changes.colors || changes.grayLeftPaneButtons) {
        m_scene->setBackgroundBrush(app()->color(ColorRoleBackground));
        m_actionPane->updateColors();
        m_itemPane->updateColors();
        m_graphPane->viewport()->update();
    }
    updateMemoryUsage();
    onGraphSelectionChanged();
}

void MainWindow::onHelp()
{
    if (!m_itemPane->showHelp())
        showHelpTopic(QStringLiteral("Introduction"), this);
}

void MainWindow::onHelpIntroVideo()
{
    openIntroVideo(this);
}

void MainWindow::onHelpQuickStart()
{
    showHelpTopic(QStringLiteral("Quick_start_guide"), this);
}

void MainWindow::onHelpExpertTips()
{
    showHelpTopic(QStringLiteral("Expert_tips"), this);
}

void MainWindow::onHelpKeyboardShortcuts()
{
    showHelpTopic(QStringLiteral("Keyboard_shortcuts"), this);
}

void MainWindow::onHelpFAQ()
{
    openFaq(this);
}

void MainWindow::onHelpForum()
{
    openForum(this);
}

void MainWindow::onHelpSupport()
{
    openSupportPage(this);
}

void MainWindow::onHelpCheckForUpdates()
{
    m_updateChecker->checkForUpdates(false);
}

void MainWindow::onHelpSubToNewsletter()
{
    openNewsletterPage(this);
}

void MainWindow::onHelpAbout()
{
    showAboutBox(this);
}

void MainWindow::onAutoCheckForUpdates()
{
    m_updateChecker->onAutoCheckForUpdates();
}

void MainWindow::onFeedbackClicked()
{
    sendFeedback(this);
}
