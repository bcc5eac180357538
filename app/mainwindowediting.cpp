// Editing the diagram from the window: undo and redo by snapshots of the whole
// diagram, the Find Items window, and the commands that add, connect, disconnect,
// duplicate and delete items.
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/finditemsdialog.h"
#include "core/filetype.h"
#include "core/paths.h"
#include "core/ui/dialogservice.h"
#include "core/ui/filedialogs.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"
#include "diagram/diagramedits.h"
#include "graph/graphpane.h"
#include "graph/graphpanemenus.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/undohistory.h"
#include "io/ionode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

// Builds the history over the current scene and wires its signals. Each announced snapshot also
// gives saveAutoRecovery() a chance to run, which writes a recovery copy only when isDue() agrees.
// The host that was active before is kept in m_previousUndoHost so that releaseEditing() can put
// it back.
void MainWindow::createUndoHistory()
{
    m_undoHistory = new UndoHistory(m_scene, this);
    connect(m_undoHistory, &UndoHistory::aboutToSnapshot, this, &MainWindow::saveAutoRecovery);
    connect(m_undoHistory, &UndoHistory::liveSceneChanged, this, &MainWindow::onLiveSceneChanged);
    connect(m_undoHistory, &UndoHistory::labelsChanged, this, &MainWindow::updateUndoRedoActions);
    // A command-line run keeps no history: nobody can undo there.
    if (!isCommandLineMode())
        m_previousUndoHost = setUndoHost(m_undoHistory);
}

// Needs the graph pane and the shared actions to exist already, since their pointers are handed
// over here. Menu requests, drops and pastes end in the same functions, so an input is added alike
// whichever way it was asked for.
void MainWindow::connectEditing()
{
    GraphPaneMenus *menus = m_graphPane->menus();
    menus->setTransformPrototypes(app()->transformPrototypes());
    menus->setSharedActions({m_runChangedAction, m_runSelectedAction, m_viewZoomSelectedAction,
                             m_viewCompareHeadersAction, m_viewCompareDataAction, m_editDeleteAction});
    connect(menus, &GraphPaneMenus::inputFromFileRequested, this, &MainWindow::inputDataFromFile);
    connect(menus, &GraphPaneMenus::inputFromClipboardRequested, this, [this](const QPointF &pos) {
        pasteClipboardInput(pos);
    });
    connect(menus, &GraphPaneMenus::outputToFileRequested, this, &MainWindow::onOutputDataToFile);
    connect(menus, &GraphPaneMenus::noteRequested, this, &MainWindow::onAddNote);
    connect(menus, &GraphPaneMenus::disconnectRequested, this, &MainWindow::onDisconnect);
    connect(m_graphPane, &GraphPane::filesDropped, this, &MainWindow::addInputFiles);
    connect(m_graphPane, &GraphPane::textDropped, this, &MainWindow::addClipboardInput);
}

void MainWindow::releaseEditing()
{
    // The find window reports its end to this window: it goes while the window is whole.
    if (m_findItemsDialog) {
        // Cuts the destroyed() connection made in onFind(), so that the delete below does not call
        // back into onFindItemsDialogDestroyed() during teardown.
        disconnect(m_findItemsDialog, nullptr, this, nullptr);
        delete m_findItemsDialog;
    }
    // The earlier host returns only if this history is still the active one; a host set by someone
    // else since then is left in place.
    if (undoHost() == m_undoHistory)
        setUndoHost(m_previousUndoHost);
    m_undoHistory->clear();
}

void MainWindow::clearUndoSnapshots()
{
    m_undoHistory->clear();
}

void MainWindow::onEditUndo()
{
    // A text typed just before is an edit of its own: it is the one undone.
    m_itemPane->flushPendingEdits();
    m_undoHistory->undo();
}

void MainWindow::onEditRedo()
{
    m_itemPane->flushPendingEdits();
    m_undoHistory->redo();
}

// Runs when undo or redo puts another scene in place. The window switches first, then an existing
// find window, even a hidden one, is pointed at the new scene, so that it does not go on searching
// the replaced one.
void MainWindow::onLiveSceneChanged(GraphScene *scene, GraphScene *)
{
    swapScene(scene);
    if (m_findItemsDialog)
        m_findItemsDialog->setScene(scene);
    m_graphPane->onZoomToFit();
    m_graphPane->viewport()->update();
}

// Follows the check state of the find action: unchecked hides the dialog but keeps it for the next
// time, checked creates it on first use and shows it.
void MainWindow::onFind()
{
    if (!m_viewFindAction->isChecked()) {
        if (m_findItemsDialog)
            m_findItemsDialog->hide();
        return;
    }
    if (!m_findItemsDialog) {
        m_findItemsDialog = new FindItemsDialog(this, m_scene);
        connect(m_findItemsDialog, &QObject::destroyed, this, &MainWindow::onFindItemsDialogDestroyed);
    }
    m_findItemsDialog->setScene(m_scene);
    m_findItemsDialog->show();
    m_findItemsDialog->activateWindow();
}

void MainWindow::onFindItemsDialogDestroyed(QObject *)
{
    // Signals stay blocked while the action is unchecked, so that its slots are not run in the
    // middle of the dialog's destruction.
    const SignalBlockerList blocker(m_viewFindAction);
    m_viewFindAction->setChecked(false);
    m_findItemsDialog = nullptr;
}

// Adding items. The position of a new item comes with the request (the place
// clicked or dropped on); a null position lets the scene choose.

void MainWindow::onInputDataFromFile()
{
    // sender() is null outside a signal delivery, so the position of the triggering action is
    // known only when this runs as a slot.
    inputDataFromFile(actionScenePosition(sender()));
}

void MainWindow::inputDataFromFile(const QPointF &pos)
{
    QFileDialog dialog(this, tr("Files to input"), app()->lastDataDir(), app()->settings()->inputFileDialogFilter());
    dialog.setOptions(fileDialogOptions());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (execFileDialog(&dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    app()->setLastDataDir(files.constFirst());
    QList<QUrl> urls;
    // Chosen paths become URLs because addInputFiles() also serves dropped and pasted files.
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    addInputFiles(urls, pos);
}

void MainWindow::addInputFiles(const QList<QUrl> &urls, const QPointF &pos)
{
    QString document;
    // Adds the inputs and reports through the last argument a document to be opened, left empty
    // when there is none.
    addInputUrls(*m_scene, urls, pos, &document);
    // The order matters: unsaved changes are settled before loading, and the recovery file goes
    // only once the load has succeeded.
    if (!document.isEmpty() && askSaveChanges() && loadDocument(document))
        removeAutoRecoveryFile();
}

// The leading :: selects the free function; without it, name lookup would stop at this member,
// which takes no scene.
void MainWindow::addClipboardInput(const QString &text, const QPointF &pos)
{
    ::addClipboardInput(*m_scene, text, pos);
}

void MainWindow::onInputFromClipboard()
{
    pasteClipboardInput(actionScenePosition(sender()));
}

void MainWindow::pasteClipboardInput(const QPointF &pos)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // URLs are tested before text because copied files often carry their paths as text too, and
    // would otherwise be added as pasted data.
    if (data->hasUrls()) {
        addInputFiles(data->urls(), pos);
        return;
    }
    const QString text = mimeDataText(data);
    if (text.isEmpty())
        criticalBox(this, tr("Data type pasted not recognized."));
    else
        addClipboardInput(text, pos);
}

void MainWindow::onAddedTransform(Transform *prototype)
{
    addTransform(*m_scene, prototype);
}

void MainWindow::onAddNote(const QPointF &pos)
{
    addNote(*m_scene, pos);
}

void MainWindow::onOutputDataToFile()
{
    const GraphScene::SelectionCounts selected = m_scene->selectionCounts();
    // Only inputs, transforms and outputs are counted, so a selected note does not prevent adding
    // an output; it is deselected further down.
    if (!canAddOutput(selected.inputs, selected.transforms, selected.outputs)) {
        warningBox(this, tr("To add an output you need to first select a single transform or input item in the "
                            "Center pane."));
        return;
    }
    Settings *store = app()->settings();
    const QString proposed = uniqueFilePath(app()->lastOutputDataDir(), QStringLiteral("output"),
                                            store->defaultOutputExtension());
    const QString filters = store->outputFileDialogFilter();
    // Preselects the filter that matches the proposed file's extension.
    QString filter = fileFilterForPath(proposed, filters);
    QString path;
    {
        WaitCursor busy;
        path = execFileDialog(this, QFileDialog::AcceptSave, tr("Output"), proposed, filters, &filter);
    }
    if (path.isEmpty())
        return;
    if (store->isOutputExtensionBlocked(path)) {
        warningBox(this, tr("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1").arg(path));
        return;
    }
    // Folder and extension are remembered from here on, even if one of the later questions is
    // cancelled and no output is added.
    app()->setLastOutputDataDir(path);
    store->setDefaultOutputExtension(fileExtension(path));

    const QList<IONode *> inputs = ioNodes(m_scene->inputNodes(false));
    // Inputs that are not files are passed over before their location is compared with the chosen
    // path.
    const bool readByAnInput = std::any_of(inputs.cbegin(), inputs.cend(), [&path](const IONode *input) {
        return input->isFile() && samePath(input->location(false), path);
    });
    if (readByAnInput
        && warningBox(this,
                      tr("Outputting to '%1' (which %2 is also inputting from) could cause a rip in the space-time "
                         "continuum. Are you sure you want to do that?")
                          .arg(path, productName()),
                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // FileTypeNone as the result ends the command with the diagram unchanged.
    const int type = store->outputFileTypeForPath(this, path, FileTypeNone, true);
    if (type == FileTypeNone)
        return;
    // A note selected beside the item the output follows takes no part in it.
    for (NoteNode *note : m_scene->noteNodes(true))
        note->setSelected(false);
    addOutput(*m_scene, path, type);
    // Runs after the output is added, so that the check takes the new item into account.
    checkSharedOutputFiles();
}

void MainWindow::onDisconnect(int direction)
{
    disconnectSelected(*m_scene, direction);
}

void MainWindow::onDuplicateBranch()
{
    m_scene->onDuplicateBranch();
}

void MainWindow::onEditDeleteAction()
{
    // The item pane lets go of its widget first, since the item it shows may be among those
    // deleted next.
    m_itemPane->clearItemWidget();
    m_scene->deleteSelected();
}

void MainWindow::onEditSelectAllAction()
{
    WaitCursor busy;
    // Holds back item pane updates while the selection grows; the blocker and the wait cursor both
    // end with this scope.
    const UpdateBlocker blocker(m_itemPane);
    m_scene->selectAll();
}
