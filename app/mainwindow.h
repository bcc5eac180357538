#pragma once

#include "document/batchsettings.h"
#include "app/recentdocuments.h"
#include "app/runlog.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class ActionPane;
class AutoRecovery;
class DialogService;
class FindItemsDialog;
class GraphPane;
class GraphScene;
class HowDoIButton;
class ItemPane;
class LabelWithEllipsis;
class LogPane;
class Node;
class NodeStatusWidget;
class QAction;
class QActionGroup;
class QCloseEvent;
class QFile;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScreen;
class QSplitter;
class QToolBar;
class Transform;
class TransformNode;
class UpdateChecker;
class UndoHistory;
class UndoHost;
class QUrl;
struct DocumentProperties;

// The program's one window: the action pane, the diagram over the log pane and the
// item pane side by side, with the menus, toolbar and status bar. Its constructor
// reads the command line and opens the first document; in command-line mode it runs
// that document without showing the window and ends the process (it throws RunEnded
// and never returns).
//
// The class spans several files: mainwindow.cpp (start-up, shutdown, panes),
// mainwindowactions.cpp (actions, menus, toolbar, status bar), mainwindowview.cpp
// (view options, appearance, shortcuts), mainwindowrun.cpp (run control and status),
// mainwindowcommands.cpp (document, edit, batch and help commands),
// documentloading.cpp and unattendedrun.cpp.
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
    ItemPane *itemPane() const { return m_itemPane; }
    ActionPane *actionPane() const { return m_actionPane; }
    LogPane *logPane() const { return m_logPane; }
    NodeStatusWidget *nodeStatusWidget() const { return m_nodeStatusWidget; }
    QAction *compareDatasetsAction() const { return m_viewCompareDataAction; }
    QAction *compareHeadersAction() const { return m_viewCompareHeadersAction; }
    QAction *deleteAction() const { return m_editDeleteAction; }
    QAction *runChangedAction() const { return m_runChangedAction; }
    QAction *runSelectedAction() const { return m_runSelectedAction; }
    QAction *zoomSelectedAction() const { return m_viewZoomSelectedAction; }
    // The scene position a graph pane context menu was opened at, carried as the
    // action's data; (0, 0) for any other sender.
    static QPointF actionScenePosition(QObject *sender);
    void removeTimingBars();
    // Makes the scene the live diagram (undo and redo install snapshots): the item
    // pane lets go of the old scene first, the panes and the window follow the new
    // one. The window owns the scene; the old one is returned to the caller.
    GraphScene *swapScene(GraphScene *scene);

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
    // This window's auto-recovery document; null in a command-line run.
    AutoRecovery *autoRecovery() const;
    const RecentDocuments &recentDocuments() const { return m_recentDocuments; }
    QString notes() const { return m_notes; }

    // True when the caller may replace or close the document: nothing unsaved, or
    // the user saved or discarded it.
    bool askSaveChanges();
    // Save, or Save As for an untitled document; true when saved.
    bool saveCurrent();
    bool save(const QString &path);
    // Asks for a name; false when cancelled or failed.
    bool saveAs();
    // After a save: when the document was saved for the first time or elsewhere than
    // previousPath, the items whose results read its path (relative file names
    // taken from its folder, the path written out) need an update, as after an
    // edit; Auto Run runs them.
    void updateDocumentPathReaders(const QString &previousPath);
    UndoHistory *undoHistory() const { return m_undoHistory; }
    // Empties the undo history (a new or loaded document).
    void clearUndoSnapshots();
    // Inputs from dropped or chosen files and folders at pos; a project document
    // among them is opened instead (after asking about unsaved changes).
    void addInputFiles(const QList<QUrl> &urls, const QPointF &pos);
    void addClipboardInput(const QString &text, const QPointF &pos);

    // State kept up to date by the window's routines; public for the commands of
    // other files (document, undo, preferences) that change what they depend on.
    void updateActions();
    void updateCommandLineAction();
    void updateUndoRedoActions();
    void updateZoomActions();
    void updateWindowTitle();
    void updateThemeIcons();
    void updateToolbarIconSize();
    void updateNodeStatusSummary();
    void updateMemoryUsage();
    void updateTimingProfile();
    void applyUiTheme();
    int appliedUiTheme() const { return m_appliedUiTheme; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void onGraphSelectionChanged();
    void onUpdateRunStatus();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    // Document commands.
    void onFileNewAction();
    void onFileOpenAction();
    void onFileOpenRecentAction();
    void onFileNewWindowAction();
    void onFileNotesAction();
    void onFileSaveAction();
    void onFileSaveAsAction();
    void onFileExitAction();
    void onBatchProcessAction();
    void onCommandLineAction();
    // Edit commands.
    void onEditUndo();
    void onEditRedo();
    void onSnapToGridToggled(bool on);
    void onEditSelectAllAction();
    void onEditDeleteAction();
    void onEditPreferences();
    // Diagram commands from the action pane.
    void onInputDataFromFile();
    void onInputFromClipboard();
    void onOutputDataToFile();
    void onDuplicateBranch();
    // Run commands and what a run reports.
    void onRunAutoToggled(bool on);
    void onRunChangesAction();
    void onRunSelectedAction();
    void onRunEverythingAction();
    void onRunStopAction();
    void onAllowUserInteraction(bool allow);
    void onShowProgress(int percent);
    void onHeartBeat();
    void onCompletedTransforms();
    void onShowStatusBarMessage(const QString &message);
    void onShowTempMessage(const QString &message);
    void onShowLogMessage(const QString &message);
    void onShowWarningMessage(const QString &message);
    void onShowCriticalMessage(const QString &message);
    void onUpdateSelectedDataCellsSummary();
    void onStatusMessageChanged(const QString &message);
    // After a drag: the diagram is refitted and the next drag opens a new undo step.
    void onNodePosChanged(Node *node);
    void onNodesChanged();
    void onNodeDataChanged(Node *node);
    void onNodeCommentChange(Node *node);
    void onFileOpen(const QString &path);
    void onUpdateRecentDocs();
    void onClearRecentDocSelected();
    void onFindItemsDialogDestroyed(QObject *dialog);
    void onLiveSceneChanged(GraphScene *scene, GraphScene *previous);
    void onAddNote(const QPointF &pos);
    void onDisconnect(int direction);
    void onChangeNeedsSave();
    // View options.
    void onZoomToFitToggled(bool on);
    void onZoomIn();
    void onZoomOut();
    void onZoomSelected();
    void onZoomButtonClicked();
    void onMagnifyUnderCursor(bool on);
    void onFind();
    void onCompareHeaders();
    void onCompareDatasets();
    void onViewTimingProfileToggled(bool on);
    void onShowCommentsToggled(bool on);
    void onShowChangesToggled(bool on);
    void onShowWarningsToggled(bool on);
    void onShowCenterToolTipsOffToggled(bool on);
    void onShowCenterToolTipsBriefToggled(bool on);
    void onShowCenterToolTipsDetailedToggled(bool on);
    void onToolBarVisibilityToggled(bool on);
    void onToolBarVisibilityChanged();
    void onLogVisibilityToggled(bool on);
    void onLogPaneSizeChanged();
    void onToggleUITheme();
    void onUpdateUITheme();
    void onTwoScreenModeToggled(bool on);
    void onEnableTwoScreenMode();
    void onItemPaneClosed();
    void onShowNodeFullscreen();
    void onSelectIconsOfType(int type);
    void onMenuActionHovered(QAction *action);
    void onCenterPaneFocus();
    void onRightPaneFocus();
    void onSetFocusToTransformFilter();
    // Help commands.
    void onHelp();
    void onHelpIntroVideo();
    void onHelpQuickStart();
    void onHelpExpertTips();
    void onHelpKeyboardShortcuts();
    void onHelpFAQ();
    void onHelpForum();
    void onHelpSupport();
    void onHelpCheckForUpdates();
    void onHelpSubToNewsletter();
    void onHelpAbout();
    void onFeedbackClicked();
    void onAutoCheckForUpdates();

private:
    // Connected by function pointer: the argument types stay forward-declared here.
    void onAddedTransform(Transform *transform);
    void onNodeParameterChanged(TransformNode *node);

    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBarWidgets();
    void showMemoryUsageText();
    void connectActions();
    void createShortcuts();
    void applyViewPreferences();
    void setCenterPaneTipsLevel(int level);
    // The commands and action pane buttons that depend on what is selected.
    void updateSelectionActions();
    // The item pane in the main splitter: hidden until an item of the diagram is
    // chosen, then shown while the diagram has items.
    void updateItemPaneVisibility();
    // A key typed during a run that would give one of the window's commands, which
    // the run has locked: the status bar says why nothing happens.
    void noteKeyLockedByRun(QObject *target, const QKeyEvent *event);
    void createPanes();
    void connectPanes();
    void connectSceneSignals();
    void disconnectSceneSignals();
    void restoreWindow();
    // Within the screens at start-up and after leaving the maximised state.
    void fitToScreen();
    // Within the screens as the panes change the window's least size: moved up or
    // left where they made it reach past the desktop's edge, smaller again once
    // they give way. A window the user placed stays where they put it for as long
    // as it holds its least size.
    void keepWithinScreen();
    // Notes, as the window moves or is resized, whether its own code did it (the
    // program's fit, Qt giving it its least size) or the window system did (the
    // window manager, for the user dragging it or for a tool).
    void notePlacement(bool bySystem);
    // The screens changed: the window manager's moves in answer are not the user's.
    void onScreensChanged();
    void watchScreen(QScreen *screen);
    void restoreLastFolders();
    void setStatusTipsFromToolTips(QMenu *menu);
    void addShortcutsToToolTips();
    void runScene(int mode);
    QString documentToOpen(const QString &commandLineDocument, bool newWindow);
    void resetDocument();
    void setDocumentPath(const QString &path);
    // The file opened for writing, null when it could not be (and the user agreed
    // to go on, or a command-line run); false when the user cancelled.
    bool openDocumentFile(const QString &path, std::unique_ptr<QFile> &file);
    bool isAutoRecoveryFile(const QString &path) const;
    void removeAutoRecoveryFile();
    // Before each undo step: keeps the unsaved diagram, at most once a minute.
    void saveAutoRecovery();
    // A left-over auto-recovery document, when the user wants it opened.
    QString offerAutoRecovery();
    void loadRecentDocuments();
    void createUndoHistory();
    // The graph pane's menus and drops reach the editing commands.
    void connectEditing();
    void releaseEditing();
    void inputDataFromFile(const QPointF &pos);
    void pasteClipboardInput(const QPointF &pos);
    void addRecentDocument(const QString &path);
    void onRecentDocSelected(const QString &entry);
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
    std::unique_ptr<AutoRecovery> m_autoRecovery;
    RecentDocuments m_recentDocuments;
    UndoHistory *m_undoHistory = nullptr; // child
    UndoHost *m_previousUndoHost = nullptr;
    QPointer<FindItemsDialog> m_findItemsDialog;
    GraphScene *m_scene = nullptr;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_centerSplitter = nullptr;
    ActionPane *m_actionPane = nullptr;
    GraphPane *m_graphPane = nullptr;
    LogPane *m_logPane = nullptr;
    ItemPane *m_itemPane = nullptr;

    QMenu *m_menuFile = nullptr;
    QMenu *m_fileRecentDocsMenu = nullptr;
    QMenu *m_menuEdit = nullptr;
    QMenu *m_menuRun = nullptr;
    QMenu *m_menuView = nullptr;
    QMenu *m_menuShowToolTips = nullptr;
    QMenu *m_menuHelp = nullptr;
    QToolBar *m_mainToolBar = nullptr;

    QAction *m_fileNewAction = nullptr;
    QAction *m_fileOpenAction = nullptr;
    QAction *m_fileOpenRecentAction = nullptr;
    QAction *m_fileNewWindowAction = nullptr;
    QAction *m_fileNotesAction = nullptr;
    QAction *m_fileSaveAction = nullptr;
    QAction *m_fileSaveAsAction = nullptr;
    QAction *m_fileBatchProcessAction = nullptr;
    QAction *m_fileCommandLineAction = nullptr;
    QAction *m_fileExitAction = nullptr;
    QAction *m_editUndoAction = nullptr;
    QAction *m_editRedoAction = nullptr;
    QAction *m_editSnapToGridAction = nullptr;
    QAction *m_editSelectAllAction = nullptr;
    QAction *m_editDeleteAction = nullptr;
    QAction *m_editPreferencesAction = nullptr;
    QAction *m_runAutoAction = nullptr;
    QAction *m_runChangedAction = nullptr;
    QAction *m_runSelectedAction = nullptr;
    QAction *m_runEverythingAction = nullptr;
    QAction *m_runStopAction = nullptr;
    QAction *m_viewZoomFitAction = nullptr;
    QAction *m_viewZoomInAction = nullptr;
    QAction *m_viewZoomOutAction = nullptr;
    QAction *m_viewZoomSelectedAction = nullptr;
    QAction *m_viewZoomMagnifyAction = nullptr;
    QAction *m_viewFindAction = nullptr;
    QAction *m_viewCompareHeadersAction = nullptr;
    QAction *m_viewCompareDataAction = nullptr;
    QAction *m_viewTimingProfileAction = nullptr;
    QAction *m_viewCommentsAction = nullptr;
    QAction *m_viewChangesAction = nullptr;
    QAction *m_viewWarningsAction = nullptr;
    QAction *m_viewToolTipsOff = nullptr;
    QAction *m_viewToolTipsBrief = nullptr;
    QAction *m_viewToolTipsDetailed = nullptr;
    QAction *m_viewToolBarAction = nullptr;
    QAction *m_viewLogAction = nullptr;
    QAction *m_viewToggleThemeAction = nullptr;
    QAction *m_viewTwoScreensAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_helpIntroVideoAction = nullptr;
    QAction *m_helpQuickStartAction = nullptr;
    QAction *m_helpExpertTipsAction = nullptr;
    QAction *m_helpKeyboardShortcutsAction = nullptr;
    QAction *m_helpFAQAction = nullptr;
    QAction *m_helpForumAction = nullptr;
    QAction *m_helpSupportAction = nullptr;
    QAction *m_helpCheckForUpdatesAction = nullptr;
    QAction *m_helpSubscribeToNewsletterAction = nullptr;
    QAction *m_helpAboutAction = nullptr;
    QActionGroup *m_toolTipsGroup = nullptr;

    QLabel *m_heartLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    NodeStatusWidget *m_nodeStatusWidget = nullptr;
    QLabel *m_memoryUsageLabel = nullptr;
    // The memory use as last measured, for the label's whole and short texts.
    QString m_memoryUsagePercent;
    double m_memoryUsageMaximum = 0;
    bool m_memoryUsageShort = false;
    LabelWithEllipsis *m_cellStatisticsLabel = nullptr;
    QPushButton *m_feedbackButton = nullptr;
    HowDoIButton *m_howDoIButton = nullptr;
    UpdateChecker *m_updateChecker = nullptr;

    int m_appliedUiTheme = 0;
    bool m_themeChanging = false;
    int m_heartBeatCount = 0;
    // False from a run's start to its end.
    bool m_interactionAllowed = true;
    // The window was closed during a run: the run was stopped, and the window
    // closes once it has ended.
    bool m_closeAfterRun = false;
    // From the moment a load has cleared the previous document until it ends: the
    // loaded document's path for the title (empty for the auto-recovery document).
    // Meanwhile the window is not marked modified: the load decides that at its end.
    std::optional<QString> m_documentBeingLoaded;
    // An item was chosen since the diagram was last empty: the item pane is shown.
    bool m_itemPaneWanted = false;
    // The window's least size and its screen's area that keepWithinScreen last saw.
    QSize m_keptLeastSize;
    QRect m_keptScreenArea;
    // The height the window manager last gave the window: the one it holds a
    // maximised window at.
    int m_managedHeight = -1;
    // The window lies where the user put it (through the window manager) and as large
    // as they left it, its own code having neither moved nor resized it since: the
    // panes coming and going leave it there, partly past the desktop's edge too.
    bool m_placedByUser = false;
    // The geometry its own code gave the window last, not maximised: the window
    // system reporting it back is no move of the user's.
    QRect m_programGeometry;
    // Since the screens changed or the window left the maximised state: moves and
    // sizes the window manager gives meanwhile are its answer, not the user's.
    QElapsedTimer m_managerAnswering;
    // The window opened maximised on a first start: the size it returns to is its
    // screen's area, and its frame, unknown until the window manager draws it around
    // the window no longer maximised, must lie within it too.
    bool m_normalFillsScreen = false;
    // The diagram merged datasets at the last updateActions: merging them since
    // closes the hint on merging.
    bool m_diagramMerged = false;
    QTimer *m_themeTimer = nullptr;
    // Shows the boxes in the window; logs them and takes the default in a command-line run.
    // Put back when the window goes, also when its constructor ended a command-line
    // run by throwing.
    struct InstalledDialogService
    {
        ~InstalledDialogService();
        std::unique_ptr<DialogService> service;
        DialogService *previous = nullptr;
    };
    InstalledDialogService m_dialogService;
};
