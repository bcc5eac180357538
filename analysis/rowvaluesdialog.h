#pragma once

#include <QDialog>
#include <QPointer>

class DataTableModel;
class QSpinBox;
class QToolButton;
class ValuesTableWidget;

// One row of a table as a list of column names and values, with a row number
// field and buttons to the first, previous, next and last rows. It reads the table
// live and follows it when it changes size.
class RowValuesDialog : public QDialog
{
    Q_OBJECT

public:
    // row is 0-based.
    RowValuesDialog(QWidget *parent, DataTableModel *model, int row);
    ~RowValuesDialog() override;

    void populate();
    void updateButtons();

public slots:
    void onRowChanged(int row);
    void onFirstClicked();
    void onUpClicked();
    void onDownClicked();
    void onLastClicked();

private:
    void onTableChanged();
    QToolButton *addButton(const QString &name, const QString &icon, const QString &toolTip);
    int modelRowCount() const;

    QSpinBox *m_rowSpinBox;
    QToolButton *m_firstToolButton;
    QToolButton *m_upToolButton;
    QToolButton *m_downToolButton;
    QToolButton *m_lastToolButton;
    ValuesTableWidget *m_tableWidget;
    QPointer<DataTableModel> m_model;
};
