// Opening a document into the main window, and the operations on the loaded
// diagram's inputs and outputs that opening uses.
#include "app/mainwindow.h"
#include "core/ui/dialogservice.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/disabledialogs.h"
#include "core/paths.h"
#include "core/ui/filedialogs.h"
#include "core/ui/uihelpers.h"
#include "core/ui/waitcursor.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "app/logpane.h"
#include "graph/graphpane.h"
#include "panes/actionpane.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "graph/graphscene.h"
#include "graph/nodestatuswidget.h"
#include "graph/undohistory.h"
#include "io/excel/excelreading.h"
#include "io/ionode.h"
#include "core/filetype.h"
#include "io/outputnode.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {
constexpr int MaxMissingPathsListed = 5;
constexpr int MaxOutputLines = 20;

QList<OutputNode *> outputNodesOf(const GraphScene *scene)
{
    QList<OutputNode *> outputs;
    const QList<IONode *> nodes = ioNodes(scene->outputNodes(false));
    for (IONode *node : nodes) {
        if (auto *output = qobject_cast<OutputNode *>(node))
            outputs.append(output);
    }
    return outputs;
}

// A relative location is taken from the current folder, where the user wrote it.
QString locationFromCurrentFolder(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

// What a command line may name: the aliases of the inputs and outputs.
QString documentAliasesText(const GraphScene *scene)
{
    QStringList aliases;
    const auto collect = [&aliases](const QList<IONode *> &nodes, const QString &kind) {
        QStringList names;
        for (const IONode *node : nodes) {
            const QString alias = node->alias().trimmed();
            if (!alias.isEmpty() && !names.contains(alias))
                names.append(alias);
        }
        names.sort(Qt::CaseInsensitive);
        for (const QString &alias : qAsConst(names))
            aliases.append(QStringLiteral("'%1' (%2)").arg(alias, kind));
    };
    collect(ioNodes(scene->inputNodes(false)), QStringLiteral("input"));
    collect(ioNodes(scene->outputNodes(false)), QStringLiteral("output"));
    if (aliases.isEmpty())
        return QStringLiteral("No input or output of the document has an alias: set one in the item's Alias option.");
    return QStringLiteral("The document's aliases: %1.").arg(aliases.join(QStringLiteral(", ")));
}
}

bool MainWindow::loadDocument(const QString &path)
{
    const QString resolved = QDir::toNativeSeparators(absolutePath(path, app()->appDirectory()));
    statusBar()->showMessage(tr("Loading %1").arg(resolved), 2000);

    // Never make an empty document in place of one that is not there.
    if (!QFileInfo(resolved).isFile()) {
        const QString message = QStringLiteral("'%1' not found").arg(resolved);
        if (isCommandLineMode())
            abortRun(message);
        criticalBox(this, message);
        return false;
    }
    const bool recovery = isAutoRecoveryFile(resolved);
    // The document open so far stays the window's until the new one has been read.
    std::unique_ptr<QFile> file;
    if (!recovery && !openDocumentFile(resolved, file))
        return false;

    // A run of an undone diagram still waiting must not run on the diagram being
    // read, before its questions are answered.
    const bool runWasPending = m_undoHistory->stopPendingRun();
    DocumentProperties properties;
    QString error;
    bool read = false;
    {
        WaitCursor busy;
        // Once the reader clears the previous document, the title names the one
        // being loaded.
        read = readDocument(m_scene, resolved, app()->transformPrototypes(), &properties, &error,
                            [this, &resolved, recovery] {
                                m_documentBeingLoaded = recovery ? QString() : resolved;
                                resetDocument();
                            });
    }
    if (!read) {
        m_documentBeingLoaded.reset();
        if (isCommandLineMode())
            abortRun(QStringLiteral("Unable to open '%1': %2").arg(resolved, error));
        criticalBox(this, error);
        // A reader that stopped before clearing the diagram left it, its history and
        // its modified flag as they were.
        if (runWasPending && m_undoHistory->count() > 0)
            m_undoHistory->restartPendingRun();
        return false;
    }
    m_scene->updateSceneRect();
    emit m_scene->nodesAdded();
    m_documentFile = std::move(file);
    m_notes = properties.notes;
    m_batchSettings = properties.batch;
    {
        const QSignalBlocker blocker(m_editSnapToGridAction);
        m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
    }

    bool autoRun = properties.autoRunOn;
    bool locationsChanged = false;
    bool outputsDisabled = false;
    if (isCommandLineMode()) {
        autoRun = true;
    } else {
        if (!properties.warnings.isEmpty())
            warningBox(this, properties.warnings);
        askToAdoptLocale(properties.locale);
        locationsChanged = replaceMissingInputs(resolved);
        if (autoRun) {
            switch (app()->settings()->openAutoRun()) {
            case AutoRunPromptToDisable: {
                const QStringList outputs = describeOutputs(MaxOutputLines);
                if (!outputs.isEmpty()) {
                    DisableAutoRunDlg dialog(this, resolved, outputs);
                    if (execDialog(&dialog, QDialog::Rejected) != DisableDialogKeepResult)
                        autoRun = false;
                }
                break;
            }
            case AutoRunPromptToDisableOutputs:
                outputsDisabled = disableOutputs(true, resolved);
                break;
            case AutoRunDisableOutputs:
                outputsDisabled = disableOutputs(false, resolved);
                break;
            case AutoRunDisable:
                autoRun = false;
                break;
            default:
                break;
            }
        }
    }

    setDocumentPath(resolved);
    if (!recovery)
        app()->setLastDocumentDir(resolved);
    const QList<Node *> nodes = m_scene->nodes(false);
    for (Node *node : nodes)
        node->setMoved(false);
    const bool aliasesApplied = applyFileAliases();

    if (isCommandLineMode())
        runUnattended(resolved, properties);

    if (m_runAutoAction->isChecked() == autoRun)
        m_scene->autoRun();
    else
        m_runAutoAction->setChecked(autoRun);
    checkSharedOutputFiles();
    updateActions();
    onGraphSelectionChanged();
    updateZoomActions();

    m_documentBeingLoaded.reset();
    setWindowModified(autoRun != properties.autoRunOn || locationsChanged || outputsDisabled || aliasesApplied
                      || recovery);
    if (properties.newerVersion) {
        const QMessageBox::StandardButton answer =
            warningBox(this,
                       tr("This document was created with a later version of the software.\n"
                          "Some information may not be readable and information may be lost if you overwrite the "
                          "existing document.\n"
                          "It is recommended that you click 'Save' and save to a new document before continuing."),
                       QMessageBox::Ok | QMessageBox::Save);
        if (answer == QMessageBox::Save) {
            const QString previousPath = m_documentPath;
            if (saveAs())
                updateDocumentPathReaders(previousPath);
        }
    }
    // A document opens fitted in the view, also after the user turned fitting off.
    m_viewZoomFitAction->setChecked(true);
    return true;
}

bool MainWindow::openDocumentFile(const QString &path, std::unique_ptr<QFile> &file)
{
    file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::ReadWrite))
        return true;
    file.reset();
    if (isCommandLineMode())
        return true;
    const QString question =
        tr("Cannot open '%1' to write.\n"
           "You may have insufficient access, it may be read-only or it may be open in another application.\n"
           "Open it read-only and select 'File'>Save as...' to save it to a different filename/folder.")
            .arg(path);
    return criticalBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Cancel;
}

void MainWindow::resetDocument()
{
    m_graphPane->hideToolTip();
    // The pane shown edits an item of the diagram about to go.
    m_itemPane->clearItemWidget();
    m_logPane->clear();
    clearUndoSnapshots();
    m_scene->deleteAllItems();
    m_actionPane->resetFilter();
    m_actionPane->updateForNodes({});
    m_nodeStatusWidget->clear();
    m_batchSettings.clear();
    m_notes.clear();
    updateActions();
    setWindowModified(true);
    onGraphSelectionChanged();
    updateWindowTitle();
    updateMemoryUsage();
}

void MainWindow::setDocumentPath(const QString &path)
{
    if (path.isEmpty() || isAutoRecoveryFile(path)) {
        m_documentPath.clear();
    } else {
        m_documentPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        if (!isCommandLineMode())
            addRecentDocument(m_documentPath);
    }
    setWindowFilePath(m_documentPath);
    updateWindowTitle();
    updateCommandLineAction();
}

void MainWindow::askToAdoptLocale(const QString &localeName)
{
    const QLocale current;
    if (localeName.isEmpty() || localeName == current.name())
        return;
    const QLocale document(localeName);
    const QString documentLanguage = QLocale::languageToString(document.language());
    const QString documentCountry = QLocale::countryToString(document.country());
    const QString currentLanguage = QLocale::languageToString(current.language());
    const QString currentCountry = QLocale::countryToString(current.country());
    if (documentLanguage == currentLanguage && documentCountry == currentCountry)
        return;
    DialogMessage question;
    question.icon = QMessageBox::Warning;
    question.title = tr("Locale difference");
    question.text = tr("This file was saved with locale '%1/%2'. The current locale is '%3/%4'. A difference in "
                       "locale could make a difference to processing. For example, different locales expect "
                       "different decimal separators for numbers. You can also change the locale in "
                       "'Preferences'.")
                        .arg(documentLanguage, documentCountry, currentLanguage, currentCountry);
    question.customButtons = QStringList{tr("Change locale to %1/%2").arg(documentLanguage, documentCountry),
                              tr("Keep %1/%2 locale").arg(currentLanguage, currentCountry)};
    question.defaultCustomButton = 1;
    if (dialogService()->message(this, question).customButton != 0)
        return;
    app()->settings()->setLocale(document);
    QLocale::setDefault(document);
    setLocale(document);
}

bool MainWindow::replaceMissingInputs(const QString &documentPath)
{
    QList<IONode *> missingInputs;
    QStringList missingPaths;
    const QList<IONode *> inputs = ioNodes(m_scene->inputNodes(false));
    for (IONode *input : inputs) {
        if (!input->isFile() || QFileInfo::exists(input->location(false)))
            continue;
        missingInputs.append(input);
        if (!missingPaths.contains(input->location(false)))
            missingPaths.append(input->location(false));
    }
    if (missingPaths.isEmpty())
        return false;

    const int count = missingPaths.size();
    QStringList listed = missingPaths.mid(0, MaxMissingPathsListed);
    if (count > MaxMissingPathsListed)
        listed.append(tr("+ %1 more").arg(count - MaxMissingPathsListed));
    for (QString &entry : listed) {
        if (entry.trimmed().isEmpty())
            entry = tr("<unset>");
    }
    const QString question =
        count == 1 ? tr("The following input file cannot be found:\n\n%1\n\nDo you wish to choose a new input file?")
                         .arg(listed.constFirst())
                   : tr("The following %1 input files cannot be found:\n\n%2\n\nDo you wish to choose new input files?")
                         .arg(count)
                         .arg(listed.join(QLatin1Char('\n')));
    if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;

    Settings *store = app()->settings();
    bool changed = false;
    QMap<QString, QString> replaced; // old location -> new location, both with sheet
    QString lastFolder;
    for (IONode *input : qAsConst(missingInputs)) {
        const QString oldLocation = input->location(true);
        QString newLocation;
        int type = FileTypeNone;
        if (replaced.contains(oldLocation)) {
            newLocation = replaced.value(oldLocation);
            type = store->inputFileTypeForPath(this, pathWithoutSheet(newLocation), FileTypeNone, true);
        } else {
            QString folder = directoryPart(input->location(false));
            if (!QFileInfo(folder).isDir())
                folder = lastFolder.isEmpty() ? QFileInfo(documentPath).absolutePath() : lastFolder;
            ensureTrailingSeparator(folder);
            const QString chosen = QDir::toNativeSeparators(execFileDialog(
                this, QFileDialog::AcceptOpen, tr("Input alias=%1").arg(input->alias()),
                folder + QFileInfo(input->location(false)).fileName(), store->inputFileDialogFilter(), nullptr));
            if (chosen.isEmpty())
                continue;
            type = store->inputFileTypeForPath(this, chosen, FileTypeNone, true);
            if (type == FileTypeNone)
                continue;
            newLocation = chosen;
            if (isExcelFileType(type)) {
                const QString oldSheet = sheetNameFromPath(oldLocation);
                const QStringList sheets = chooseExcelSheets(this, type, chosen, true,
                                                             tr(" (previously '%1')").arg(oldSheet), oldSheet);
                newLocation = appendSheetName(chosen, sheets.value(0));
            }
            lastFolder = QFileInfo(chosen).absolutePath();
        }
        if (type == FileTypeNone)
            continue;
        input->setFileType(type);
        input->setLocation(pathWithoutSheet(newLocation), sheetNameFromPath(newLocation));
        input->setStatus(Node::Stale, true);
        replaced.insert(oldLocation, input->location(true));
        changed = true;
    }
    return changed;
}

bool MainWindow::applyFileAliases()
{
    bool inputReplaced = false;
    const QStringList aliases = m_fileAliases;
    for (const QString &value : aliases) {
        const QStringList parts = value.split(QLatin1Char('='));
        if (parts.size() != 2)
            abortRun(QStringLiteral("Expected <alias>=<value> for %1 argument").arg(value));
        if (replaceLocationByAlias(parts.at(0), parts.at(1)))
            inputReplaced = true;
    }
    m_fileAliases.clear();
    return inputReplaced;
}

bool MainWindow::replaceLocationByAlias(const QString &alias, const QString &location)
{
    const QString wanted = alias.trimmed();
    const QString path = locationFromCurrentFolder(pathWithoutSheet(location));
    const QString sheet = sheetNameFromPath(location);
    bool found = false;
    bool inputReplaced = false;
    const QList<IONode *> inputs = ioNodes(m_scene->inputNodes(false));
    for (IONode *input : inputs) {
        if (input->alias().trimmed() != wanted)
            continue;
        found = true;
        if (!QFileInfo::exists(path))
            abortRun(QStringLiteral("File '%1' does not exist").arg(location));
        input->setLocation(path, sheet);
        input->setStatus(Node::Stale, true);
        inputReplaced = true;
    }
    const QList<IONode *> outputs = ioNodes(m_scene->outputNodes(false));
    for (IONode *output : outputs) {
        if (output->alias().trimmed() != wanted)
            continue;
        found = true;
        output->setLocation(path, sheet);
        output->setStatus(Node::Stale, false);
    }
    if (!found)
        abortRun(QStringLiteral("Alias '%1' not recognized. %2").arg(alias, documentAliasesText(m_scene)));
    return inputReplaced;
}

QStringList MainWindow::describeOutputs(int maxLines) const
{
    QStringList lines;
    const QList<OutputNode *> outputs = outputNodesOf(m_scene);
    for (const OutputNode *output : outputs) {
        if (output->writeMode() == WriteModeDisabled)
            continue;
        if (output->outputType() == OutputMultipleFiles) {
            lines.append(tr("%1 (paths calculated from data)").arg(tr("Multiple files")));
            continue;
        }
        const QString path = output->expandedPath(false);
        lines.append(tr("%1 (Write mode=%2, %3)")
                         .arg(path, writeModeName(output->writeMode()),
                              QFileInfo::exists(path) ? tr("exists") : tr("doesn't exist")));
    }
    if (lines.size() > maxLines) {
        const int removed = lines.size() - maxLines;
        lines.erase(lines.begin() + maxLines, lines.end());
        lines.append(tr("...+%1 more").arg(removed));
    }
    return lines;
}

QStringList MainWindow::sharedOutputFiles() const
{
    const QList<OutputNode *> outputs = outputNodesOf(m_scene);
    if (outputs.size() < 2)
        return {};
    QMap<QString, int> counts;
    for (const OutputNode *output : outputs) {
        if (output->outputType() != OutputSingleFile
            || (output->writeMode() != WriteModeOverwrite && output->writeMode() != WriteModeAppend))
            continue;
        const bool sheetOnly = isExcelFileType(output->fileType()) && output->excelOverwriteMode() == 1;
        const QString path = output->expandedPath(sheetOnly);
        if (!path.isEmpty())
            ++counts[path];
    }
    QStringList lines;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            lines.append(tr("'%1' (%2 times)").arg(it.key()).arg(it.value()));
    }
    return lines;
}

void MainWindow::checkSharedOutputFiles()
{
    const QStringList lines = sharedOutputFiles();
    if (lines.isEmpty())
        return;
    const QString message = tr("The following files are written to by more than one output:\n\n%1\n\n"
                               "This could cause unpredictable results.")
                                .arg(lines.join(QLatin1Char('\n')));
    if (isCommandLineMode())
        logWarning(message);
    else
        warningBox(this, message);
}

bool MainWindow::disableOutputs(bool ask, const QString &documentPath)
{
    QStringList lines = describeOutputs(MaxOutputLines);
    if (lines.isEmpty())
        return false;
    if (ask) {
        lines.sort();
        DisableOutputsDlg dialog(this, documentPath, lines);
        if (execDialog(&dialog, QDialog::Rejected) == DisableDialogKeepResult)
            return false;
    }
    bool changed = false;
    const QList<OutputNode *> outputs = outputNodesOf(m_scene);
    for (OutputNode *output : outputs) {
        if (output->writeMode() != WriteModeDisabled) {
            output->setWriteMode(WriteModeDisabled);
            changed = true;
        }
    }
    return changed;
}
