#pragma once

#include "app/runlog.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QFile;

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

    bool isCommandLineMode() const { return m_runLog.commandLineMode(); }
    RunLog &runLog() { return m_runLog; }
    // The messages of a command-line run: console, and the log file in -cli.
    void logInfo(const QString &message);
    void logWarning(const QString &message);
    // Reports the message and "Aborted processing", then ends the process with -1.
    [[noreturn]] void abortRun(const QString &message);
    void closeLogFile();

    // Empties every item's table after a fatal error, so that reporting it has memory.
    void releaseNodeData();
    // Writes the diagram to the auto-recovery document after a fatal error; false
    // when there was nothing to save or the write failed.
    bool saveEmergencyRecovery();

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onRunAutoToggled(bool on);

private:
    void createActions();
    void restoreWindow();
    void restoreLastFolders();
    QString documentToOpen(const QString &commandLineDocument, bool newWindow) const;

    RunLog m_runLog;
    bool m_verboseLog = false;
    QStringList m_fileAliases;
    QString m_documentPath;
    QString m_notes;
    // The open document, held open so that no other program writes it meanwhile.
    std::unique_ptr<QFile> m_documentFile;
    QAction *m_runAutoAction = nullptr;
};
