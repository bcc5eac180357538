/*
 * Keeps the terms of a filter as table rows whose data lives in the widgets that ConditionCells
 * builds. setContents rebuilds the rows for a set of source columns and terms() reads them back.
 * New rows are built from m_columns and m_chooserNames, which have to change together. Added and
 * pasted terms both end in appendRow, and copiedRows writes its three cells in the order that
 * appendPastedTerm reads them.
 */
#include "parameters/filtercolumnstablewidget.h"

#include "core/numbertext.h"
#include "core/ui/signalblockerlist.h"
#include "parameters/conditioncells.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace {

const ConditionCells::ToolTips &rowToolTips()
{
    static const ConditionCells::ToolTips tips{
        QStringLiteral("The column(s) to filter by."), QStringLiteral("The filter operation."),
        QStringLiteral("The term you wish to filter on (whitespace sensitive).\nYou can use column variables. "
                       "e.g. $(1) to reference the first column value.")};
    return tips;
}

} // namespace

// The chooser names are built from m_columns, which works because m_columns is declared, and so
// constructed, first.
FilterColumnsTableWidget::FilterColumnsTableWidget(QWidget *parent)
    : TermsTableWidget(parent, QStringLiteral("Add filter terms")),
      m_chooserNames(ConditionCells::chooserNames(m_columns))
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Op."), QStringLiteral("Value")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // ConditionCells::set limits the operator combo to this column's width, so the width must be
    // fixed before rows are added.
    horizontalHeader()->resizeSection(1, fontMetrics().boundingRect(QStringLiteral("xxxxxxx")).width() + 1);
    horizontalHeader()->setStretchLastSection(true);
}

void FilterColumnsTableWidget::setContents(const SourceColumns &columns, const QList<Condition> &terms)
{
    // Both members are replaced before the loop because setRow builds the cells from them.
    m_columns = columns;
    m_chooserNames = ConditionCells::chooserNames(columns);
    SignalBlockerList blocker(this);
    // Dropping to zero rows first removes the old cell widgets, so the new rows start empty.
    setRowCount(0);
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setRow(row, terms.at(row));
    scrollToTop();
}

QList<Condition> FilterColumnsTableWidget::terms() const
{
    QList<Condition> list;
    list.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        Condition condition;
        // A row lacking one of its widgets is passed over, so the list can be shorter than
        // rowCount().
        if (ConditionCells::read(this, row, 0, &condition))
            list.append(condition);
    }
    return list;
}

void FilterColumnsTableWidget::setRow(int row, const Condition &condition)
{
    ConditionCells::set(this, row, 0, m_chooserNames, m_columns, condition, rowToolTips());
}

bool FilterColumnsTableWidget::isPopupVisible() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (ConditionCells::isPopupVisible(this, row, 0))
            return true;
    }
    return false;
}

void FilterColumnsTableWidget::appendRow(const Condition &condition)
{
    const int row = rowCount();
    insertRow(row);
    setRow(row, condition);
}

void FilterColumnsTableWidget::appendNewTerm()
{
    appendRow(Condition());
}

void FilterColumnsTableWidget::appendPastedTerm(const QStringList &cells, int columnCount)
{
    Condition condition;
    // The last row supplies what the paste leaves out. If it holds column A, operator 2 and "x",
    // pasting the single cell "y" gives A, 2, "y", and pasting B and "y" gives B, 2, "y". In an
    // empty table the defaults of Condition serve instead.
    if (rowCount() > 0)
        ConditionCells::read(this, lastRow(), 0, &condition);
    // Cells after the third are ignored.
    if (columnCount >= 3) {
        condition.column = ColumnRef::fromString(cells.at(0));
        condition.op = toMatchOperator(textToInt(cells.at(1), true, false));
        condition.text = cells.at(2);
    } else if (columnCount == 2) {
        condition.column = ColumnRef::fromString(cells.at(0));
        condition.text = cells.at(1);
    } else if (columnCount == 1) {
        condition.text = cells.at(0);
    }
    // A pasted column the source does not offer is stored as what is shown: "<Any>".
    if (m_columns.number(condition.column) == 0)
        condition.column = ColumnRef();
    appendRow(condition);
}

QList<QStringList> FilterColumnsTableWidget::copiedRows() const
{
    QList<QStringList> rows;
    const QList<Condition> list = terms();
    rows.reserve(list.size());
    for (const Condition &condition : list)
        rows.append({condition.column.toString(), QString::number(condition.op), condition.text});
    return rows;
}
