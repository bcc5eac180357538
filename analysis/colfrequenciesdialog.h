#pragma once

#include <QDialog>
#include <QPointer>

class BarDelegate;
class ColumnComboBox;
class DataTableModel;
class ProgressStrip;
class QGridLayout;
class QLayout;
class QVBoxLayout;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;
class SamplingComboBox;
class ValuesTableWidget;
struct ColumnStatistics;

// The most or least frequent values of one column of a data view's table, with
// their counts, shares and bars, beside the column's metrics (empty, numeric,
// boolean, date and text values, distinct values, lengths, numeric range and
// statistics), each metric with example rows in its tool tip. The user steps
// through the columns and chooses the sample and what to show; every choice
// recomputes both tables. The dialog follows its model: when the table is shown
// anew (its item ran again) the tables are computed again.
class ColFrequenciesDialog : public QDialog
{
    Q_OBJECT

public:
    // model is the opening view's; the dialog closes when it goes.
    ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column);
    ~ColFrequenciesDialog() override;

    void updateTables();
    void updateButtons();
    // Closing ends the work under way.
    void done(int result) override;

    ValuesTableWidget *frequencyTable() const { return m_frequencyTableWidget; }
    ValuesTableWidget *metricTable() const { return m_metricTableWidget; }
    ProgressStrip *progress() const { return m_progress; }

protected slots:
    void onColChanged(int col);
    void onSamplingChanged(int index);
    void onFirstClicked();
    void onPrevClicked();
    void onNextClicked();
    void onLastClicked();
    void onShowBarsToggled();
    void onFrequenciesPercentageToggled();
    void onIncludeDatesToggled();
    void onIncludeStatsToggled();
    void onShowNumFrequenciesChanged();
    void onShowTopBottomChanged();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Grows the dialog to the room its tables ask for (dates and statistics add
    // long names and values); it never narrows by itself. Where the screen is too
    // narrow for the tables side by side, they go one above the other.
    void fitToTables();
    // The tables side by side where the screen is wide enough for them.
    void arrangeForScreen();
    // The tables side by side, each below its choices, or one above the other.
    void arrangeParts(bool stacked);
    void buildForm();
    void onTableChanged();
    void computeTables();
    void fillFrequencyTable(const ColumnStatistics &statistics, int sampleSize);
    void fillMetricTable(const ColumnStatistics &statistics, int sampleSize, bool withDates, bool withStatistics);
    void setMetricRow(int row, const QString &name, const QString &nameToolTip, const QString &value,
                      const QString &valueToolTip, bool highlight);
    QString examplesToolTip(const ColumnStatistics &statistics, int exampleIndex) const;
    int modelColumnCount() const;

    QPointer<DataTableModel> m_model;
    BarDelegate *m_delegate = nullptr;

    ColumnComboBox *m_colsComboBox;
    QToolButton *m_firstToolButton;
    QToolButton *m_prevToolButton;
    QToolButton *m_nextToolButton;
    QToolButton *m_lastToolButton;
    SamplingComboBox *m_sampleComboBox;
    QSpinBox *m_numFrequenciesSpinBox;
    QComboBox *m_topBottomComboBox;
    QCheckBox *m_showFrequencyBarsCheckBox;
    QCheckBox *m_frequenciesPercentageCheckBox;
    QCheckBox *m_includeDatesCheckBox;
    QCheckBox *m_includeStatsCheckBox;
    ValuesTableWidget *m_frequencyTableWidget;
    ValuesTableWidget *m_metricTableWidget;
    ProgressStrip *m_progress;
    QGridLayout *m_grid = nullptr;
    QLayout *m_showRow = nullptr;
    QLayout *m_includeRow = nullptr;
    QVBoxLayout *m_frequencyColumn = nullptr;
    QVBoxLayout *m_metricColumn = nullptr;
    bool m_arranged = false;
    bool m_stacked = false;
};
