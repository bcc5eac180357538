#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class BarDelegate;
class DataTableView;
class DuplicateFinder;
class FormScrollArea;
class MultipleColumnsWidget;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class Transform;
class ValuesTableWidget;

// Lets the user try the matching options of the Dedupe transform on its input
// before applying them: runs the transform's duplicate engine keeping every row
// with its group information, shows the rows grouped with the duplicates coloured,
// steps from duplicate to duplicate, and summarises how many duplicates matched at
// each closeness and how many rows have how many duplicates. OK hands the options
// back (applyTo). A run reports its progress and can be stopped.
class ExploreDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    // source (the transform's input) is not owned and must outlive the dialog; it
    // is read as it is at each run. columns are 1-based; closeness 100 means exact
    // matching.
    ExploreDuplicatesDialog(QWidget *parent, const Dataset *source, const QList<int> &columns, int closeness,
                            bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation);
    ~ExploreDuplicatesDialog() override;

    QList<int> columns() const;
    // 0 exact, 1 fuzzy.
    int matchType() const;
    int closeness() const;
    bool isCaseSensitive() const;
    bool ignoreSpaces() const;
    bool ignorePunctuation() const;
    // Writes the options that differ from the transform's matching options into
    // them, as one undo step; the closeness only with fuzzy matching chosen. False,
    // and no step, when none differs or the transform lacks such options.
    bool applyTo(Transform *transform) const;

    bool isRunning() const { return m_running; }
    const Dataset &resultTable() const { return m_resultDataset; }
    DataTableView *tableView() const { return m_tableView; }
    ValuesTableWidget *closenessTable() const { return m_percentageTableWidget; }
    ValuesTableWidget *matchesTable() const { return m_matchesTableWidget; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void onRunTip();
    void onColumnsChanged();
    void onCurrentMatchComboChanged();
    void onNextClicked();
    void onPrevClicked();
    void onRun();
    void onStop();
    void onProcessed(double progress, int nonDupesFound, int dupesFound);
    void onPopulateTable();
    void onHideUncheckedChanged();
    void onHideNonDupeRowsChanged();

private:
    void buildForm();
    // The height of the table that shows that many rows.
    int tableHeightFor(int rows) const;
    void updateRunButton();
    void updateNavigationButtons();
    // Scrolls the rows found up or down to the first duplicate row and the rows of
    // its group before it, as they lie in the result; chooses no row.
    void showFirstDuplicateGroup(int firstDuplicate);
    void fillSummaries(const QHash<int, int> &byCloseness, const QHash<int, int> &byDuplicates, int duplicateRows,
                       int nonDuplicateRows, int largestDuplicates, int closeness);

    const Dataset *m_source;
    Dataset m_resultDataset;
    BarDelegate *m_delegate;
    bool m_running = false;
    // Stop was pressed during the current run, maybe before its search began.
    bool m_stopRequested = false;
    QPointer<DuplicateFinder> m_finder;
    // No size was kept from an earlier opening.
    bool m_firstOpening = false;
    // The dialog has been sized and its splitter divided for the first showing.
    bool m_sized = false;

    QSplitter *m_splitter;
    FormScrollArea *m_optionsArea;
    MultipleColumnsWidget *m_columnsListWidget;
    QComboBox *m_matchComboBox;
    QLabel *m_fuzzyLabel;
    QSpinBox *m_fuzzySpinBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QCheckBox *m_ignoreSpacesCheckBox;
    QCheckBox *m_ignorePunctuationCheckBox;
    QToolButton *m_runToolButton;
    QToolButton *m_stopToolButton;
    QProgressBar *m_progressBar;
    QLabel *m_infoLabel;
    QFrame *m_hLine;
    QTabWidget *m_tabWidget;
    QCheckBox *m_hideUncheckedColsCheckBox;
    QCheckBox *m_hideNonDupeRowsCheckBox;
    QToolButton *m_nextToolButton;
    QToolButton *m_prevToolButton;
    DataTableView *m_tableView;
    ValuesTableWidget *m_percentageTableWidget;
    ValuesTableWidget *m_matchesTableWidget;
    QDialogButtonBox *m_buttonBox;
};
