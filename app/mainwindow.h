#pragma once

#include "document/batchsettings.h"
#include "app/runlog.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class DialogService;
class GraphPane;
class GraphScene;
class Node;
class NodeStatusWidget;
class QAction;
class QFile;
struct DocumentProperties;

// The program's one window. Its constructor reads the command line and opens the
// first document; in command-line mode it runs that document without showing the
// window and ends the process (it throws RunEnded and never returns).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Q_INVOKABLE QString documentPath() const { return m_documentPath; }
    Q_INVOKABLE bool isAutoRunChecked() const;
    GraphScene *scene() const { return m_scene; }
    GraphPane *graphPane() const { return m_graphPane; }
    NodeStatusWidget *nodeStatusWidget() const { return m_nodeStatusWidget; }

    bool isCommandLineMode() const { return m_runLog.commandLineMode(); }
    RunLog &runLog() { return m_runLog; }
    // The messages of a command-line run: console, and the log file in -cli.
    void logInfo(const QString &message);
    void logWarning(const QString &message);
    // Reports the message and "Aborted processing", then ends the process with -1.
    [[noreturn]] void abortRun(const QString &message);
    void closeLogFile();

    // Opens the document into the diagram; false when it could not be read or the
    // user cancelled. In command-line mode it runs the document and ends the process.
    bool loadDocument(const QString &path);
    // One line per enabled output: the file it would write, its write mode and
    // whether the file exists; at most maxLines, then "...+n more".
    QStringList describeOutputs(int maxLines) const;
    // Points every input and output with the alias at the location ("path" or
    // "path[sheet]"). An input's file must exist. True when an input changed.
    bool replaceLocationByAlias(const QString &alias, const QString &location);
    // Warns when several outputs write the same file.
    void checkSharedOutputFiles();
    // Every enabled output disabled, after asking when ask is set; true when one was.
    bool disableOutputs(bool ask, const QString &documentPath);

    // Empties every item's table after a fatal error, so that reporting it has memory.
    void releaseNodeData();
    // Writes the diagram to the auto-recovery document after a fatal error; false
    // when there was nothing to save or the write failed.
    bool saveEmergencyRecovery();

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onRunAutoToggled(bool on);
    // After a drag: the diagram is refitted and the next drag opens a new undo step.
    void onNodePosChanged(Node *node);
    // The status summary counts the data items by their status marks.
    void updateNodeStatusSummary();
    void onShowWarningMessage(const QString &message);
    void onShowCriticalMessage(const QString &message);

private:
    void createActions();
    // Zoom, magnifier and keyboard stepping of the diagram, by their shortcuts.
    void createViewActions();
    void createPanes();
    // Drops and the diagram's menus add, connect and disconnect items.
    void connectDiagramEditing();
    void connectSceneSignals();
    void restoreWindow();
    void restoreLastFolders();
    QString documentToOpen(const QString &commandLineDocument, bool newWindow) const;
    void resetDocument();
    void setDocumentPath(const QString &path);
    // Stores the diagram under a name the user chooses; false when cancelled or failed.
    bool saveDocumentAs();
    bool openDocumentFile(const QString &path);
    void askToAdoptLocale(const QString &localeName);
    bool replaceMissingInputs(const QString &path);
    bool applyFileAliases();
    // The unattended run of a loaded document; ends the process.
    [[noreturn]] void runUnattended(const QString &path, const DocumentProperties &properties);
    void reportRun(const QString &path);
    int runExitCode(const DocumentProperties &properties) const;
    QStringList sharedOutputFiles() const;

    RunLog m_runLog;
    bool m_verboseLog = false;
    QStringList m_fileAliases;
    QString m_documentPath;
    QString m_notes;
    BatchSettings m_batchSettings;
    // The open document, held open so that no other program writes it meanwhile.
    std::unique_ptr<QFile> m_documentFile;
    GraphScene *m_scene = nullptr;
    GraphPane *m_graphPane = nullptr;
    NodeStatusWidget *m_nodeStatusWidget = nullptr;
    QAction *m_runAutoAction = nullptr;
    // Shows the boxes in the window; logs them and takes the default in a command-line run.
    std::unique_ptr<DialogService> m_dialogService;
    DialogService *m_previousDialogService = nullptr;
};
