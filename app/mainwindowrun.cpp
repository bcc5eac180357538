// Run control and status reporting: the run commands, automatic running and how it
// reshapes the Run menu and the toolbar, the window's lock during a run, progress,
// the heart and the memory label, and the scene's messages.
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/logpane.h"
#include "core/appearance.h"
#include "core/numbertext.h"
#include "core/systeminfo.h"
#include "core/ui/balloontip.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "widgets/labelwithellipsis.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace {
// Reaching the share is enough for the warning colour: 6 GiB used of a maximum of 8 is exactly 75
// percent and already turns the memory label red.
constexpr int HighMemoryShare = 75; // percent
constexpr int LockedKeyMessageMs = 4000;
const QString HighMemoryStyle = QStringLiteral("QLabel{ color: #fc3300; }");

// The exponent is the power of ten that the row total has reached, so 6 stands for a million.
// onCompletedTransforms() returns before calling this for smaller totals, which leaves the default
// to 13 and above.
QString milestoneRemark(int exponent)
{
    switch (exponent) {
    case 6:
        return QStringLiteral("Take that, Excel!");
    case 7:
        return QStringLiteral("Maybe have a lie down?");
    case 8:
        return QStringLiteral("We're glad to see you're getting value for money.");
    case 9:
        return QStringLiteral("Welcome to the billion rows club.");
    case 10:
        return QStringLiteral("We think your boss should give you a raise!");
    case 11:
        return QStringLiteral("To infinity, and beyond!");
    case 12:
        return QStringLiteral("Why not post a screenshot on the Quarrow forum at https://forum.quarrow.example?");
    default:
        return QStringLiteral("Awesome!!");
    }
}
}

// The run commands and automatic running come together here. Mode 1 runs what has changed, 0 runs
// everything and 2 runs the selection. The stop flag is cleared on both sides of the run, because
// onRunStopAction() can set it at a moment that belongs to neither.
void MainWindow::runScene(int mode)
{
    m_itemPane->flushPendingEdits();
    // A stop request left over from earlier must not count against the run about to start.
    stopProcessingRequested = false;
    m_scene->run(mode, false);
    // Until here onShowProgress() and onAllowUserInteraction() read the flag to tell a stopped run
    // from a finished one. Left set, it would make a later unlock report a stop again.
    stopProcessingRequested = false;
}

void MainWindow::onRunChangesAction()
{
    runScene(1);
}

void MainWindow::onRunEverythingAction()
{
    runScene(0);
}

void MainWindow::onRunSelectedAction()
{
    runScene(2);
}

// This only raises the flag and does not wait for the run to end. If automatic running is on, it
// is switched off too, so the user must turn it on again; the tip points to the button for that.
void MainWindow::onRunStopAction()
{
    statusBar()->showMessage(tr("Run stopped by user"), 2000);
    stopProcessingRequested = true;
    if (!m_runAutoAction->isChecked())
        return;
    m_runAutoAction->setChecked(false);
    // widgetForAction() gives null when the action is not on the toolbar, and then there is
    // nothing for the tip to point at.
    if (QWidget *button = m_mainToolBar->widgetForAction(m_runAutoAction))
        showTipOnce(button, nullptr, QStringLiteral("tip_restart_auto_run"), tr("Auto run"),
                    tr("Click here to go back to auto running changes."), QString(), 4000, true, false, true);
}

// With automatic running on, the changed and selected commands leave both the toolbar and the Run
// menu, while the run-everything command leaves the menu only. Switching it off puts them back in
// front of Stop. The window is marked modified either way.
void MainWindow::onRunAutoToggled(bool on)
{
    {
        // The inner block destroys both blockers before the states are refreshed and a run may
        // start, so they do not last through that run.
        const UpdateBlocker toolBarBlocker(m_mainToolBar);
        const QList<QAction *> onToolBar = m_mainToolBar->actions();
        if (on) {
            m_mainToolBar->removeAction(m_runChangedAction);
            m_mainToolBar->removeAction(m_runSelectedAction);
        } else {
            for (QAction *action : {m_runChangedAction, m_runSelectedAction}) {
                // An action that is already there keeps its place. The others go in front of Stop
                // one after another, so they end up in the order of the list.
                if (!onToolBar.contains(action))
                    m_mainToolBar->insertAction(m_runStopAction, action);
            }
        }

        const UpdateBlocker menuBlocker(m_menuRun);
        // actions() returns a copy of the list, so removing and deleting entries does not disturb
        // the loop. The old separators must go because new ones are inserted below; otherwise they
        // would pile up with each toggle.
        for (QAction *action : m_menuRun->actions()) {
            if (action->isSeparator()) {
                m_menuRun->removeAction(action);
                delete action;
            }
        }
        if (on) {
            // removeAction() only takes the action out of the menu. The object lives on, to be
            // inserted again when automatic running ends.
            for (QAction *action : {m_runChangedAction, m_runSelectedAction, m_runEverythingAction})
                m_menuRun->removeAction(action);
        } else {
            const QList<QAction *> inMenu = m_menuRun->actions();
            for (QAction *action : {m_runChangedAction, m_runSelectedAction, m_runEverythingAction}) {
                if (!inMenu.contains(action))
                    m_menuRun->insertAction(m_runStopAction, action);
            }
            // This has to follow the loop above: a separator inserted before an action that the
            // menu does not hold is appended at the end instead. Together with the separator
            // before Stop, it frames the three run commands as a group.
            m_menuRun->insertSeparator(m_runChangedAction);
            setStatusTipsFromToolTips(m_menuRun);
        }
        m_menuRun->insertSeparator(m_runStopAction);
    }
    onUpdateRunStatus();
    // Changes made while running was manual would otherwise wait for the next change, so stale
    // nodes are run at once.
    if (on && !m_scene->nodesWithStatus(Node::Stale).isEmpty())
        runScene(1);
    setWindowModified(true);
}

// This is the one rule for the three run commands: each needs an unlocked window, manual running
// and something to work on. Handlers that change nodes, parameters or the selection call it again,
// and onAllowUserInteraction() reaches it through updateSelectionActions().
void MainWindow::onUpdateRunStatus()
{
    const bool manual = !m_runAutoAction->isChecked();
    // The run commands stay off while the window is locked for a run.
    const bool idle = m_interactionAllowed;
    m_runEverythingAction->setEnabled(idle && manual && !m_scene->nodes(false).isEmpty());
    // Nodes in error count as well as stale ones, so the command is still offered after a failed
    // run when nothing else has changed.
    m_runChangedAction->setEnabled(idle && manual
                                   && (!m_scene->nodesWithStatus(Node::Stale).isEmpty()
                                       || !m_scene->nodesWithStatus(Node::Error).isEmpty()));
    m_graphPane->hideToolTip();
    m_runSelectedAction->setEnabled(idle && manual && !m_scene->nodes(true).isEmpty());
    m_itemPane->updateToolTips();
    if (m_runChangedAction->isEnabled()) {
        if (QWidget *button = m_mainToolBar->widgetForAction(m_runChangedAction))
            showTipOnce(button, nullptr, QStringLiteral("tip_run_unprocessed"), tr("Run unprocessed"),
                        tr("Click here to run unprocessed changes."), QString(), 4000, true, false, true);
    }
}

// Passing false locks the window for a run and true unlocks it. Both directions first set
// everything to one state, with Stop as the opposite of the rest. Unlocking then has to correct
// the commands that depend on a rule, so the update calls must stay after the blanket part.
void MainWindow::onAllowUserInteraction(bool allow)
{
    // Set before anything else, because onUpdateRunStatus() and updateSelectionActions() read it.
    // It also keeps them from enabling commands when nodes change in the middle of a run.
    m_interactionAllowed = allow;
    {
        const UpdateBlocker toolBarBlocker(m_mainToolBar);
        const UpdateBlocker menuBarBlocker(menuBar());
        // Every action, not only the toolbar's: a shortcut of a command that is in a
        // disabled menu would otherwise still reach it during the run.
        for (QAction *action : actions())
            action->setEnabled(action == m_runStopAction ? !allow : allow);
        for (QAction *action : m_mainToolBar->actions())
            action->setEnabled(action == m_runStopAction ? !allow : allow);
        for (QAction *action : menuBar()->actions()) {
            // The Run menu itself stays open for use, as Stop must remain within reach; only its
            // entries are switched. Other menus are disabled whole through their action in the
            // menu bar.
            if (action->menu() == m_menuRun) {
                for (QAction *runAction : m_menuRun->actions())
                    runAction->setEnabled(runAction == m_runStopAction ? !allow : allow);
            } else {
                action->setEnabled(allow);
            }
        }
        for (QWidget *pane : {static_cast<QWidget *>(m_actionPane), static_cast<QWidget *>(m_graphPane),
                              static_cast<QWidget *>(m_itemPane), static_cast<QWidget *>(m_logPane),
                              static_cast<QWidget *>(statusBar())})
            pane->setEnabled(allow);
        // Set directly too, so that Stop has the right state whichever of the lists above contain
        // it.
        m_runStopAction->setEnabled(!allow);
        // The window's shortcuts that have no action (duplicate, selection and focus
        // keys) are locked with the commands.
        for (QShortcut *shortcut : findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly))
            shortcut->setEnabled(allow);
    }
    if (allow) {
        // The run's own summary has just replaced the message.
        if (stopProcessingRequested)
            statusBar()->showMessage(tr("Run stopped by user"), 2000);
        // The commands whose state has a rule get it back from their rule.
        m_viewToggleThemeAction->setEnabled(isWindows10Version1809OrLater());
        m_viewFindAction->setEnabled(true);
        updateActions();
        updateZoomActions();
        updateUndoRedoActions();
        onUpdateRecentDocs();
        onEnableTwoScreenMode();
        m_graphPane->setInteractive(true);
        if (m_closeAfterRun) {
            // Cleared before the close is scheduled, so one request leads to one close. The zero
            // timer leaves the closing to the event loop instead of destroying or hiding things
            // inside this call.
            m_closeAfterRun = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
        // The item pane keeps the pane it shows: built again here, it would lose the
        // user's place in it after every run, and an editor whose change started the
        // run would be deleted under its own key press.
        updateSelectionActions();
    } else {
        m_graphPane->setInteractive(false);
    }
}

// Explains a key press that does nothing because its command is locked. It only compares the key
// with the known shortcuts and shows a message; the event itself is neither accepted nor changed.
void MainWindow::noteKeyLockedByRun(QObject *target, const QKeyEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(target);
    // Keys typed in other windows, such as dialogs, are left alone. The item pane is tested
    // separately because in two-screen mode it has no parent and is a window of its own.
    if (!widget || (widget->window() != this && widget->window() != m_itemPane) || event->key() == Qt::Key_unknown)
        return;
    // As the shortcuts are matched: also without the Shift that typed a symbol ("+").
    const int modifiers = int(event->modifiers() & ~Qt::KeypadModifier);
    const QKeySequence typed(modifiers | event->key());
    // For example, Ctrl+Shift and the key that types "+" give Ctrl+Shift++ as typed, which no zoom
    // shortcut of Ctrl++ would equal. Without Shift the two match.
    const QKeySequence unshifted((modifiers & ~Qt::ShiftModifier) | event->key());
    const auto gives = [&](const QList<QKeySequence> &shortcuts) {
        return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [&](const QKeySequence &shortcut) {
            // Whole sequences are compared, so a shortcut made of several key presses does not
            // match a single one.
            return shortcut == typed || shortcut == unshifted;
        });
    };
    bool command = false;
    for (const QAction *action : actions()) {
        // Stop is left out because it works during the run, and the message would be wrong for its
        // key.
        if (action != m_runStopAction && gives(action->shortcuts()))
            command = true;
    }
    for (const QShortcut *shortcut : findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (gives({shortcut->key()}))
            command = true;
    }
    if (command)
        statusBar()->showMessage(tr("Editing is locked until the run ends: %1 (%2) ends it now.")
                                     .arg(m_runStopAction->text().remove(QLatin1Char('&')),
                                          m_runStopAction->shortcut().toString(QKeySequence::NativeText)),
                                 LockedKeyMessageMs);
}

// Shows the progress in the window icon, the bar and the heart. Any value below 100 counts as
// running; 100 or more ends the display and hands the space back to the memory label.
void MainWindow::onShowProgress(int percent)
{
    QPixmap icon = QIcon(QStringLiteral(":/icons/quarrow.svg")).pixmap(128, 128);
    // At 0 and at 100 the plain icon is set, so the last call of a run also removes the veil.
    if (percent >= 1 && percent < 100 && !icon.isNull()) {
        QPainter painter(&icon);
        QColor veil(Qt::lightGray);
        veil.setAlpha(128);
        painter.setPen(veil);
        painter.setBrush(veil);
        painter.drawRect(icon.rect());
        QColor done(Qt::green);
        done.setAlpha(128);
        painter.setPen(done);
        painter.setBrush(done);
        // The green part grows from the left by whole pixels: on an icon 128 pixels wide, 25
        // percent gives 128 * 25 / 100 = 32.
        painter.drawRect(0, 0, icon.width() * percent / 100, icon.height());
    }
    QApplication::setWindowIcon(QIcon(icon));
    // A stopped run ends without having done it all: the bar keeps what was done
    // until it hides.
    if (percent < 100 || !stopProcessingRequested)
        m_progressBar->setValue(percent);
    // isHidden() asks whether the bar itself was hidden. isVisible() would also be false whenever
    // the window is not shown, and the bar would be shown anew on each call.
    if (m_progressBar->isHidden()) {
        m_cellStatisticsLabel->hide();
        m_progressBar->show();
    }
    if (percent >= 100) {
        // The full bar stays for half a second. The memory label follows 100 ms later, when the
        // bar has made room for it.
        QTimer::singleShot(500, m_progressBar, &QWidget::hide);
        QTimer::singleShot(600, this, &MainWindow::updateMemoryUsage);
    }
    m_heartLabel->setVisible(percent < 100);
    updateNodeStatusSummary();
}

void MainWindow::onHeartBeat()
{
    // The count runs 0, 1, 2, 3 and back to 0. With the middle image listed twice, the frames go
    // up and down again without a jump.
    m_heartBeatCount = (m_heartBeatCount + 1) % 4;
    static const char *const images[] = {"heart_24px_0.png", "heart_24px_1.png", "heart_24px_2.png",
                                         "heart_24px_1.png"};
    m_heartLabel->setPixmap(themedPixmap(QLatin1String(images[m_heartBeatCount]))
                                .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Memory is measured on one beat in four, which is enough for a label.
    if (m_heartBeatCount == 2)
        updateMemoryUsage();
}

// Measures the memory, stores the result for showMemoryUsageText() and brings the label back in
// place of the cell statistics, which share its room.
void MainWindow::updateMemoryUsage()
{
    m_cellStatisticsLabel->hide();
    const double used = processMemoryInGiB();
    const double maximum = app()->settings()->maxMemoryUsage();
    // A maximum of zero gives a share of zero instead of a division by zero.
    const double fraction = maximum > 0 ? used / maximum : 0.0;
    const QString percent = formatPercent(fraction, 0.1, 1, true);
    const QString style = fraction * 100 >= HighMemoryShare ? HighMemoryStyle : QString();
    // Setting a style sheet makes Qt restyle the label, so it is done only when the colour
    // changes.
    if (m_memoryUsageLabel->styleSheet() != style)
        m_memoryUsageLabel->setStyleSheet(style);
    // Kept so that the text can switch between its short and long form without measuring again.
    m_memoryUsagePercent = percent;
    m_memoryUsageMaximum = maximum;
    showMemoryUsageText();
    m_memoryUsageLabel->setToolTip(
        tr("%1 memory used of %2GB maximum. You can increase maximum memory in 'Preferences'.").arg(percent).arg(maximum));
    m_memoryUsageLabel->show();
}

void MainWindow::showMemoryUsageText()
{
    if (m_memoryUsagePercent.isEmpty())
        return; // not measured yet
    // Short of room the share alone; the tool tip has the whole of it.
    m_memoryUsageLabel->setText(m_memoryUsageShort
                                    ? tr("Memory: %1").arg(m_memoryUsagePercent)
                                    : tr(" Memory usage: %1 of %2GB").arg(m_memoryUsagePercent).arg(m_memoryUsageMaximum));
}

// Besides refreshing the timing bars, this announces each new power of ten in the total of rows
// processed. The settings hold the lowest exponent not yet announced, so a milestone does not
// appear twice, even after a restart.
void MainWindow::onCompletedTransforms()
{
    statusBar()->showMessage(tr("Processing completed"), 2000);
    if (m_viewTimingProfileAction->isChecked())
        updateTimingProfile();
    Settings *store = app()->settings();
    const qulonglong total = store->totalRowsProcessed();
    // Totals below a million have no milestone, and returning here also keeps zero away from the
    // logarithm.
    if (total < 1000000)
        return;
    // For 2,500,000 rows the logarithm is about 6.4, so the exponent is 6 and the balloon speaks
    // of more than 1,000,000.
    const int exponent = int(std::floor(std::log10(double(total))));
    if (exponent < store->totalNextExpRowsToNotify())
        return;
    const QString rows = QLocale().toString(qulonglong(std::pow(10.0, exponent)));
    BalloonTip::showBalloon(this, tr("Achievement"),
                            tr("You have now transformed more than %1 rows of data in Quarrow.\n%2")
                                .arg(rows, milestoneRemark(exponent)),
                            20000, false);
    // A total that jumps from 900,000 to 20,000,000 is announced once, for exponent 7, and 8 is
    // stored; the skipped million is not made up for.
    store->setTotalNextExpRowsToNotify(exponent + 1);
}

void MainWindow::onGraphSelectionChanged()
{
    // Lives until the function returns, so it covers the work of the item pane as well.
    const WaitCursor busy;
    m_itemPane->setSelectedItems(m_scene->nodes(true));
    updateItemPaneVisibility();
    updateSelectionActions();
}

// Sets the commands that depend on the selection and ends with the run commands, as one of those
// does too. During a run every action set here stays disabled, whatever is selected.
void MainWindow::updateSelectionActions()
{
    const QList<Node *> nodes = m_scene->nodes(true);
    const QList<Connection *> connections = m_scene->connections(true);
    m_actionPane->enableButtonsForSelection(nodes, connections);
    const bool idle = m_interactionAllowed;
    m_editDeleteAction->setEnabled(idle && (!nodes.isEmpty() || !connections.isEmpty()));
    m_viewZoomSelectedAction->setEnabled(idle && !nodes.isEmpty());
    m_viewCompareHeadersAction->setEnabled(idle && m_scene->canCompareHeaders());
    m_viewCompareDataAction->setEnabled(idle && m_scene->canCompareDatasets());
    onUpdateRunStatus();
}

void MainWindow::onUpdateSelectedDataCellsSummary()
{
    const QString text = m_itemPane->selectionSummary();
    // The memory label and the cell statistics take turns: an empty summary brings the memory
    // label back.
    m_memoryUsageLabel->setVisible(text.isEmpty());
    // Shown first: the label is cut to the room it is given once shown.
    m_cellStatisticsLabel->setVisible(!text.isEmpty());
    m_cellStatisticsLabel->setFullText(text);
}

void MainWindow::onShowStatusBarMessage(const QString &message)
{
    // Without a timeout the message stays until another one replaces it or the bar is cleared.
    statusBar()->showMessage(message);
}

void MainWindow::onShowTempMessage(const QString &message)
{
    statusBar()->showMessage(message, 5000);
}

void MainWindow::onShowLogMessage(const QString &message)
{
    m_logPane->appendMessage(message);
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
    // On the command line a critical message goes the same way as a warning, through logWarning().
    if (isCommandLineMode())
        logWarning(message);
    else
        criticalBox(this, message);
}

void MainWindow::onNodePosChanged(Node *)
{
    m_graphPane->onAutoZoom();
    // Every node is reset, not just the one reported, so a single call settles a move of several
    // nodes.
    for (Node *node : m_scene->nodes(false))
        node->setMoved(false);
    setWindowModified(true);
}

void MainWindow::onNodesChanged()
{
    updateActions();
    updateNodeStatusSummary();
    onUpdateRunStatus();
    setWindowModified(true);
}

// Unlike the handlers around it, this does not mark the window as modified. Nodes that are not up
// to date change only the summary and get no message.
void MainWindow::onNodeDataChanged(Node *node)
{
    // The item pane follows the scene itself: it refreshes the pane of the node.
    updateNodeStatusSummary();
    if (node->status() == Node::UpToDate)
        statusBar()->showMessage(tr("%1 updated").arg(node->displayName()), 2000);
}

void MainWindow::onNodeParameterChanged(TransformNode *)
{
    setWindowModified(true);
    onUpdateRunStatus();
}

void MainWindow::onNodeCommentChange(Node *node)
{
    setWindowModified(true);
    // The node may be null; the window is then still marked modified and the tip hidden.
    if (node)
        node->update();
    // A tip still showing the old comment goes.
    m_graphPane->hideToolTip();
}

void MainWindow::onChangeNeedsSave()
{
    setWindowModified(true);
}
