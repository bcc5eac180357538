#pragma once

#include "io/schema.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QToolButton;
class TableWidget;

// Edits an input's schema: the expected column names in order, each with the value
// a missing column is filled with, and what to do with missing, reordered and
// extra columns. Names may not be blank; copy and paste use comma-separated text.
class SchemaDialog : public QDialog
{
    Q_OBJECT

public:
    // inputColumns: the names the input read before the schema was applied (may be
    // empty); a new schema starts from them.
    SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumns);
    ~SchemaDialog() override;

    Schema schema() const;
    void accept() override;

    TableWidget *tableWidget() const { return m_tableWidget; }
    QToolButton *toolButton(const char *objectName) const;
    QComboBox *missingColumnsCombo() const { return m_missingColsComboBox; }
    QComboBox *reorderedColumnsCombo() const { return m_reorderedColsComboBox; }
    QComboBox *extraColumnsCombo() const { return m_extraColsComboBox; }

protected slots:
    void onImportClicked();
    void onAddClicked();
    void onUpClicked();
    void onDownClicked();
    void onSortAscendingClicked();
    void onSortDescendingClicked();
    void onDelClicked();
    void onCopyClicked();
    void onPasteClicked();
    void onClearClicked();
    void onUpdateButtons();
    void onUpdateTableCols();
    void onShowTip();
    void onHelpRequested();
    void onModified();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void insertRows(const QStringList &names, const QStringList &values, bool select);
    void sortRows(Qt::SortOrder order);
    void edited();

    QStringList m_inputColumns;
    QToolButton *m_importToolButton;
    QToolButton *m_addToolButton;
    QToolButton *m_upToolButton;
    QToolButton *m_downToolButton;
    QToolButton *m_sortAscendingToolButton;
    QToolButton *m_sortDescendingToolButton;
    QToolButton *m_delToolButton;
    QToolButton *m_copyToolButton;
    QToolButton *m_pasteToolButton;
    QToolButton *m_clearToolButton;
    TableWidget *m_tableWidget;
    QComboBox *m_missingColsComboBox;
    QComboBox *m_reorderedColsComboBox;
    QComboBox *m_extraColsComboBox;
};
