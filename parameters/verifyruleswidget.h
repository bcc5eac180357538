#pragma once

#include "core/columnref.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QVector>

class VerifyRules;

// The verification rules as a tree: the dataset rules, and per column a choice of its
// type and the rules that type offers, each rule a check box row with its value and
// severity.
//
// The rows hold the rules (check state, value, severity, type). A row's editors exist
// only while the row is in view, so that a table of hundreds of columns (tens of
// thousands of rule rows) opens and scrolls as quickly as one of a few columns.
class VerifyRulesWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // The kind of a row, held as its QTreeWidgetItem type.
    enum RowType {
        DatasetRootRow = 0,
        DatasetRuleRow = 1,
        ColumnsRootRow = 2,
        ColumnRow = 3,
        ColumnTypeRow = 4,
        ColumnRuleRow = 5
    };

    explicit VerifyRulesWidget(QWidget *parent = nullptr);
    ~VerifyRulesWidget() override;

    // Rebuilds the whole tree: one column row per reference, with the rules held for
    // it (every column rule with its default when it has none).
    void setRules(const QList<ColumnRef> &columnRefs, const QStringList &columnNames,
                  const QStringList &columnExamples, const VerifyRules &rules);
    // The rules as the tree shows them; a rule hidden by its column's type or by an
    // exclusion is not enabled.
    VerifyRules rules() const;
    // rules() in its stored form; only the columns changed since the last call are
    // read from their rows again.
    QVariant rulesVariant() const;
    // The rows whose check box is checked, hidden ones included.
    int checkedCount() const { return m_checkedRows.size(); }
    // Shows the dataset row and one line per column.
    void collapseToColumns();
    // Unchecks every rule as one change: contentChanged() comes once, at the end.
    void uncheckAll();
    // A choice list of a row is open.
    bool isPopupVisible() const;
    // Tall enough for every expanded row, so that the pane around it scrolls.
    QSize sizeHint() const override;
    // As tall: a scroll area lays its form out no larger than the form's least size,
    // which would leave the tree a row or two scrolling up and down by themselves.
    QSize minimumSizeHint() const override;
    // The editor in that column of the row (1: the value or the column type, 2: the
    // severity); null while the row is out of view.
    QWidget *rowEditor(QTreeWidgetItem *row, int column) const;

signals:
    void contentChanged();
    void userInteraction();
    void numCheckedChanged(int count);

private slots:
    void onColumnTypeChange();
    void onItemChanged(QTreeWidgetItem *item, int column);
    void onRuleValueChanged();
    void onFailComboChanged();
    void onScrollChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // After every layout of the rows: the size hint follows the rows shown, and the
    // rows now in view get their editors.
    void updateGeometries() override;
    void updateEditorGeometries() override;
    void changeEvent(QEvent *event) override;

private:
    void clearRows();
    void fitColumnWidths();
    // allShown: no rule row of the column is hidden yet.
    void hideRulesNotOffered(QTreeWidgetItem *columnRow, bool allShown);
    void applyExclusions(QTreeWidgetItem *ruleRow, bool checked);
    void setRowEditorsEnabled(QTreeWidgetItem *row, bool enabled);
    void updateActiveSuffix(QTreeWidgetItem *parentRow);
    void updateNothingChecked();
    void updateMinMaxColours(QTreeWidgetItem *parentRow);
    void markChanged(QTreeWidgetItem *row);

    // Editors of the rows in view.
    QRect visibleViewportRect() const;
    void scheduleRowWidgets();
    void updateRowWidgets();
    void createRowWidgets(QTreeWidgetItem *row);
    QWidget *takeEditor(int fieldKind);
    void placeRowWidgets();
    void removeRowWidgets(QTreeWidgetItem *row);
    void removeAllRowWidgets();
    QTreeWidgetItem *rowOfSender() const;

    QVariant columnVariant(QTreeWidgetItem *columnRow) const;

    QTreeWidgetItem *m_datasetRoot = nullptr;
    QTreeWidgetItem *m_columnsRoot = nullptr;
    // The rule rows whose check box is checked, to tell a real change of a check box
    // from other changes of its row.
    QSet<QTreeWidgetItem *> m_checkedRows;
    bool m_nothingChecked = true;

    // The editors of the rows in view. They are children of the viewport placed over
    // their cells, not index widgets: adding an index widget lays out every row again.
    struct RowEditors
    {
        QWidget *value = nullptr; // or the column type choice
        QWidget *severity = nullptr;
    };
    QHash<QTreeWidgetItem *, RowEditors> m_rowEditors;
    QHash<const QObject *, QTreeWidgetItem *> m_rowOfWidget;
    // Editors of rows that left the view, by kind, for the rows that come into it.
    QHash<int, QVector<QWidget *>> m_spareEditors;
    bool m_rowWidgetsPending = false;
    bool m_painting = false;

    // The stored form of each column row, in row order, and which are out of date.
    mutable QVector<QVariant> m_columnValues;
    mutable QVector<bool> m_columnChanged;
};
