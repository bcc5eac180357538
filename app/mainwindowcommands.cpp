// The commands of the File, Edit and Help menus and of the action pane. Several
// are carried out by their own subsystems: each slot here is the one place where
// the window reaches them.
#include "app/mainwindow.h"

#include "analysis/analysisactions.h"
#include "app/application.h"
#include "core/ui/helptopic.h"
#include "core/ui/uihelpers.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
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
}

void MainWindow::onCommandLineAction()
{
}

// Preferences, help and updates.

void MainWindow::onEditPreferences()
{
}

void MainWindow::onHelp()
{
    if (!m_itemPane->showHelp())
        showHelpTopic(QStringLiteral("index"), this);
}

void MainWindow::onHelpIntroVideo()
{
}

void MainWindow::onHelpQuickStart()
{
}

void MainWindow::onHelpExpertTips()
{
}

void MainWindow::onHelpKeyboardShortcuts()
{
}

void MainWindow::onHelpFAQ()
{
}

void MainWindow::onHelpForum()
{
}

void MainWindow::onHelpSupport()
{
}

void MainWindow::onHelpCheckForUpdates()
{
}

void MainWindow::onHelpSubToNewsletter()
{
}

void MainWindow::onHelpAbout()
{
}

void MainWindow::onFeedbackClicked()
{
    openMailTo(supportEmailAddress(), QString(), QString(), tr("Quarrow feedback"), QString());
}
