// The document life cycle of the main window: new, open, save and close, the
// question about unsaved changes, the auto-recovery document and the recent
// documents.
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/openrecentdialog.h"
#include "app/recentdocuments.h"
#include "core/paths.h"
#include "core/ui/dialogservice.h"
#include "core/ui/filedialogs.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "widgets/texteditdlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>

namespace {
const QString DocumentExtension = QStringLiteral("transform");

QString documentFilter()
{
    return QStringLiteral("%1 (*.%2)").arg(productName(), DocumentExtension);
}

// The path with the document suffix in place of its own (added where it has none).
QString withDocumentSuffix(const QString &path)
{
    if (fileExtension(path) == DocumentExtension)
        return path;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + DocumentExtension;
    QString replaced = path;
    replaced.replace(QRegularExpression(QStringLiteral("\\.%1$").arg(QRegularExpression::escape(suffix))),
                     QLatin1Char('.') + DocumentExtension);
    return replaced;
}
}

AutoRecovery *MainWindow::autoRecovery() const
{
    return m_autoRecovery.get();
}

bool MainWindow::askSaveChanges()
{
    if (!isWindowModified())
        return true;
    switch (warningBox(this, tr("Save changes?"), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                       QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return saveCurrent();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::onFileNewAction()
{
    if (!askSaveChanges())
        return;
    WaitCursor busy;
    m_documentFile.reset();
    setDocumentPath(QString());
    // The document just closed is a recent one now.
    onUpdateRecentDocs();
    resetDocument();
    m_viewZoomFitAction->setChecked(true);
    setWindowModified(false);
    removeAutoRecoveryFile();
}

void MainWindow::onFileNewWindowAction()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.isEmpty())
        return;
    QProcess::startDetached(arguments.constFirst(), {QStringLiteral("-new_window")});
}

void MainWindow::onFileOpenAction()
{
    if (!askSaveChanges())
        return;
    const QString path =
        execFileDialog(this, QFileDialog::AcceptOpen, tr("Open"), app()->lastDocumentDir(), documentFilter(), nullptr);
    if (!path.isEmpty() && loadDocument(path))
        removeAutoRecoveryFile();
}

void MainWindow::onFileOpenRecentAction()
{
    QString path;
    {
        OpenRecentDialog dialog(this, m_recentDocuments.windowEntries(), m_documentPath, m_recentDocuments.baseDir());
        if (execDialog(&dialog, QDialog::Rejected) != QDialog::Accepted)
            return;
        path = dialog.selectedFile();
    }
    if (!path.isEmpty() && askSaveChanges() && loadDocument(path))
        removeAutoRecoveryFile();
}

void MainWindow::onFileOpen(const QString &path)
{
    if (askSaveChanges() && loadDocument(path))
        removeAutoRecoveryFile();
}

void MainWindow::onFileSaveAction()
{
    const QString previousPath = m_documentPath;
    if (!saveCurrent())
        return;
    removeAutoRecoveryFile();
    updateDocumentPathReaders(previousPath);
}

void MainWindow::onFileSaveAsAction()
{
    const QString previousPath = m_documentPath;
    if (!saveAs())
        return;
    removeAutoRecoveryFile();
    updateDocumentPathReaders(previousPath);
}

void MainWindow::updateDocumentPathReaders(const QString &previousPath)
{
    if (m_documentPath == previousPath)
        return;
    bool marked = false;
    const QList<Node *> nodes = m_scene->nodes(false);
    for (Node *node : nodes) {
        if (node->readDocumentPath() && node->status() != Node::Stale) {
            node->setStatus(Node::Stale, true);
            marked = true;
        }
    }
    if (!marked)
        return;
    updateNodeStatusSummary();
    onUpdateRunStatus();
    m_scene->autoRun();
}

bool MainWindow::saveCurrent()
{
    return m_documentPath.isEmpty() ? saveAs() : save(m_documentPath);
}

bool MainWindow::save(const QString &path)
{
    // A text typed just before saving is part of the document.
    m_itemPane->flushPendingEdits();
    statusBar()->showMessage(tr("Saving %1").arg(path), 2000);
    QString error;
    bool saved = false;
    {
        WaitCursor busy;
        saved = writeDocument(m_documentFile.get(), *m_scene, m_notes, m_batchSettings, path,
                              m_runAutoAction->isChecked(), &error);
    }
    if (!saved) {
        criticalBox(this, tr("Unable to save '%1'. %2").arg(path, error));
        return false;
    }
    setDocumentPath(path);
    app()->setLastDocumentDir(path);
    statusBar()->showMessage(tr("Saved %1").arg(path), 2000);
    setWindowModified(false);
    return true;
}

bool MainWindow::saveAs()
{
    QString proposed = m_documentPath;
    if (!proposed.isEmpty())
        proposed = withDocumentSuffix(proposed);
    if (proposed.isEmpty())
        proposed = QStringLiteral("%1%2.%3").arg(app()->lastDocumentDir(), QStringLiteral("MyTransform"),
                                                 DocumentExtension);
    QString filter = documentFilter();
    // The dialog does not ask before replacing: the file typed may not be the one
    // written (below), and one question, about the file written, is asked here.
    const QString typed = execFileDialog(this, QFileDialog::AcceptSave, tr("Save"), proposed, documentFilter(),
                                         &filter, QFileDialog::DontConfirmOverwrite);
    if (typed.isEmpty())
        return false;
    // A name typed with another suffix would give a document that the program does
    // not open by that name (the command line refuses it): it takes the document
    // suffix, as the name proposed does.
    const QString chosen = withDocumentSuffix(typed);
    if (QFileInfo::exists(chosen)
        && warningBox(this, tr("'%1' already exists.\nDo you want to replace it?").arg(chosen),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;

    const QFileInfo info(chosen);
    if (!info.absoluteDir().exists()) {
        criticalBox(this, tr("Folder '%1' does not exist.").arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    const bool existed = info.exists();
    m_documentFile.reset();
    auto file = std::make_unique<QFile>(chosen);
    if (!file->open(QIODevice::ReadWrite)) {
        criticalBox(this, tr("Cannot open '%1' to write.\nYou may have insufficient access, it may be read-only or it "
                             "may be open in another application.")
                              .arg(chosen));
        return false;
    }
    m_documentFile = std::move(file);
    if (save(chosen))
        return true;
    // Opening the file made it: a failed save leaves no empty document behind.
    m_documentFile.reset();
    if (!existed)
        QFile::remove(chosen);
    return false;
}

void MainWindow::onFileNotesAction()
{
    TextEditDlg dialog(this, tr("Notes"), m_notes, false);
    if (execDialog(&dialog, QDialog::Rejected) != QDialog::Accepted || dialog.text() == m_notes)
        return;
    m_notes = dialog.text();
    setWindowModified(true);
}

void MainWindow::onFileExitAction()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The run is on the stack below this event: it is stopped, and the window
    // closes when it has ended.
    if (m_scene->isRunning()) {
        event->ignore();
        stopProcessingRequested = true;
        m_closeAfterRun = true;
        return;
    }
    m_itemPane->flushPendingEdits();
    // The question comes with the window to the front, over an item shown full
    // size: cancelled, the window that was in front is again.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    if (!askSaveChanges()) {
        // The unsaved diagram stays recoverable while the window stays open.
        event->ignore();
        if (wasActive && wasActive != this && wasActive->isVisible()) {
            wasActive->raise();
            wasActive->activateWindow();
        }
        return;
    }
    event->accept();
    // An item shown full size, and the item pane shown as a window of its own, would
    // keep the program running without its window.
    m_itemPane->leaveItemFullscreen();
    if (!m_itemPane->parentWidget())
        m_itemPane->hide();
    if (!isCommandLineMode()) {
        Settings *store = app()->settings();
        store->QSettings::setValue(QStringLiteral("geometry"), saveGeometry());
        store->QSettings::setValue(QStringLiteral("window_state"), saveState());
        if (!m_documentPath.isEmpty())
            store->setPreviousPath(store->portable() ? relativePath(m_documentPath, app()->appDirectory())
                                                     : m_documentPath);
    }
    removeAutoRecoveryFile();
}

void MainWindow::removeAutoRecoveryFile()
{
    if (m_autoRecovery)
        m_autoRecovery->remove();
}

bool MainWindow::isAutoRecoveryFile(const QString &path) const
{
    return m_autoRecovery && m_autoRecovery->isRecoveryFile(path);
}

void MainWindow::saveAutoRecovery()
{
    if (!m_autoRecovery || !m_autoRecovery->isDue(*m_scene, isWindowModified()))
        return;
    WaitCursor busy;
    statusBar()->showMessage(tr("Saving auto recovery file"), 2000);
    m_autoRecovery->save(*m_scene, isWindowModified(), m_notes, m_batchSettings, m_runAutoAction->isChecked());
}

bool MainWindow::saveEmergencyRecovery()
{
    // Whatever the age of the last copy: the diagram as it is now is the one to keep.
    return m_autoRecovery
           && m_autoRecovery->save(*m_scene, isWindowModified(), m_notes, m_batchSettings, false, true);
}

QString MainWindow::offerAutoRecovery()
{
    if (isCommandLineMode() || !m_autoRecovery)
        return QString();
    const QString leftOver = m_autoRecovery->leftOver();
    if (leftOver.isEmpty())
        return QString();
    const qint64 age = QFileInfo(leftOver).lastModified().secsTo(QDateTime::currentDateTime());
    // Made this instance's own before asking, so that no other instance offers it too.
    if (!m_autoRecovery->adopt(leftOver))
        return QString();
    const QString question = tr("An automatic recovery file was created %1 ago. Do you wish to open it?")
                                 .arg(AutoRecovery::formatAge(qMax<qint64>(age, 0)));
    if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return QString();
    return m_autoRecovery->filePath();
}

void MainWindow::loadRecentDocuments()
{
    Settings *store = app()->settings();
    m_recentDocuments = RecentDocuments(store->portable() ? app()->appDirectory() : QString());
    m_recentDocuments.load(*store);
}

void MainWindow::addRecentDocument(const QString &path)
{
    m_recentDocuments.add(path);
    m_recentDocuments.save(*app()->settings());
    onUpdateRecentDocs();
}

void MainWindow::onUpdateRecentDocs()
{
    if (m_fileRecentDocsMenu)
        m_recentDocuments.fillMenu(
            m_fileRecentDocsMenu, m_documentPath, this, [this](const QString &entry) { onRecentDocSelected(entry); },
            [this] { onClearRecentDocSelected(); });
    if (m_fileOpenRecentAction)
        m_fileOpenRecentAction->setEnabled(m_recentDocuments.canOpenRecent(m_documentPath));
}

void MainWindow::onRecentDocSelected(const QString &entry)
{
    const QString path = m_recentDocuments.resolved(entry);
    if (!QFileInfo::exists(path)) {
        criticalBox(this, tr("'%1' not found.").arg(entry));
        return;
    }
    if (!askSaveChanges())
        return;
    m_viewZoomFitAction->setChecked(true);
    if (!loadDocument(path))
        onUpdateRecentDocs();
}

void MainWindow::onClearRecentDocSelected()
{
    m_recentDocuments.clearMenu();
    m_recentDocuments.save(*app()->settings());
    onUpdateRecentDocs();
}
