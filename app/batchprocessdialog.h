#pragma once

#include "document/batchitems.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BatchLocationsTable;
class BatchRun;
class BatchSettings;
class FormScrollArea;
class GraphScene;
class QProgressBar;

// The diagram open in the window now: an undo or another document puts a new scene
// in the place of the one the dialog opened with.
using DiagramSource = std::function<const GraphScene *()>;

namespace Ui {
class BatchProcessDialog;
}

// The table of locations that batch processing runs the diagram over, one column
// per alias and one row per batch row, with the log options; Process runs it
// (BatchRun) and shows each step in the results pane. The diagram is never changed.
// The window-modified mark records edits of the table and log options; whatever
// the way it closes, the dialog stores them into the document's batch settings.
class BatchProcessDialog : public QDialog
{
    Q_OBJECT

public:
    // The diagram must pass batchProcessingProblem() as the dialog opens; Process
    // takes it as it is then. settings is not owned.
    BatchProcessDialog(QWidget *parent, const DiagramSource &diagram, BatchSettings *settings,
                       const QString &documentPath);
    ~BatchProcessDialog() override;

    bool isRunning() const { return m_run != nullptr; }

    void setVisible(bool visible) override;

public slots:
    // Not while a batch runs: Stop ends it first.
    void reject() override;

protected:
    bool event(QEvent *event) override;

protected slots:
    void onAddRow();
    void onRemoveRows();
    void onClear();
    void onProcess();
    void onStop();
    void onHelpRequested();
    void onUpdateButtons();
    void onPathModified();
    void onEnableLogging();
    void onEditLogFile();
    void onBrowseLogFile();
    void onModeChangeLogFile();

private:
    // The column's alias; empty for a column outside the aliases (Progress).
    QString columnAlias(int column) const;
    void appendRow(const BatchRow &locations);
    void setLocationCell(int row, int column, const QString &path, bool forWriting);
    void setMultipleFilesCell(int row, int column);
    BatchRow tableRow(int row) const;
    void setHeaders(const GraphScene &scene);
    QString defaultLogFile(const GraphScene &scene, const QString &documentPath) const;
    // Why the table cannot run on the diagram as it is now; empty when it can (the
    // columns then follow the diagram's write modes).
    QString diagramProblem(const GraphScene *scene);
    void setHelpText();
    void scrollTheLocations();
    // The least sizes of the locations' area and of the log file's path, within
    // the screen.
    void fitPartsToScreen();
    void placeFirstTime();
    // The width the table asks for to show every header and location whole.
    int columnsWidth() const;
    void widenToFitColumns();
    void setRunning(bool running);
    void logMessage(const QString &text, bool error);
    void followResults();
    void storeSettings();

    std::unique_ptr<Ui::BatchProcessDialog> m_ui;
    BatchLocationsTable *m_tableWidget;
    // The help, the row buttons and the table, scrolled where the screen is short.
    FormScrollArea *m_locationsArea = nullptr;
    DiagramSource m_diagram;
    BatchSettings *m_settings;
    // As the diagram was when the dialog opened: values, naming items only by alias.
    BatchColumns m_columns;
    QStringList m_columnAliases;
    // While a batch runs: the run and the progress bar of each row.
    BatchRun *m_run = nullptr;
    QMap<int, QPointer<QProgressBar>> m_progressBars;
    // The results pane shows its newest line until the user scrolls away from it.
    bool m_followResults = true;
};

// What the main window's batch action does: checks that the diagram can be batch
// processed (else says why in a message box), then shows the dialog over parent.
// True when the batch settings were edited: the document then has unsaved changes.
bool runBatchDialog(const DiagramSource &diagram, const QString &documentPath, BatchSettings *settings,
                    QWidget *parent);
