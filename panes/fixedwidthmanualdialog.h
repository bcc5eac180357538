#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class FixedWidthPreviewWidget;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The modal editor of a fixed-width input's column widths: one row per column
// (width, start, end), buttons that merge, split, insert and delete columns, and a
// preview of the file's first lines with the column boundaries drawn over them.
class FixedWidthManualDialog : public QDialog
{
    Q_OBJECT

public:
    FixedWidthManualDialog(QWidget *parent, const QList<int> &widths, const QStringList &previewLines);
    ~FixedWidthManualDialog() override;

    QList<int> widths() const;

    QTableWidget *table() const { return m_tableWidget; }
    FixedWidthPreviewWidget *preview() const { return m_previewWidget; }

protected slots:
    void onColWidthChange();
    void onMergeClicked();
    void onSplitClicked();
    void onInsertLeftClicked();
    void onInsertRightClicked();
    void onDeleteClicked();
    void onSelectionChanged();
    void onEnableButtons();
    void onPreviewColClicked(int col, bool shift);
    void onHelpRequested();

private:
    void setWidths(const QList<int> &widths);
    int widthAt(int row) const;
    QList<int> selectedRows() const;
    // Rebuilds the table from widths and selects rows first to last.
    void applyEdit(const QList<int> &widths, int first, int last);

    QTableWidget *m_tableWidget;
    QDialogButtonBox *m_actionsButtonBox;
    QLabel *m_columnsCountLabel;
    FixedWidthPreviewWidget *m_previewWidget;
    QDialogButtonBox *m_buttonBox;
    QPushButton *m_mergeButton;
    QPushButton *m_splitButton;
    QPushButton *m_insertLeftButton;
    QPushButton *m_insertRightButton;
    QPushButton *m_deleteButton;
};
