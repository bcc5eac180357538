/*
 * Turns a Condition into three cell widgets and back. set() builds the widgets, puts the column
 * reference on the chooser as a dynamic property and connects the signals; read() takes the column
 * from that property, not from the chooser's index, and the operator and text from the other two
 * widgets. The class has no data members, so what is known about a row lives in its widgets.
 */
#include "parameters/conditioncells.h"

#include "parameters/sourcecolumns.h"
#include "parameters/invalidregexmark.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"
#include "widgets/lineeditwithinsertcontrolchars.h"
#include "widgets/operatorcomboboxdelegate.h"
#include "widgets/singlecolumnfilteredwidget.h"
#include "widgets/tablewidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace {

// The reference the row stands for, on its chooser.
const char *const columnRefProperty = "quarrowColumnRef";

// Applies what depends on the operator: whether a value can be typed and whether the text is to be
// checked as a regular expression. The text is not cleared here, so it is still there when the
// user returns to an operator that needs one.
void updateValueField(QLineEdit *field, int op)
{
    field->setEnabled(!isEmptinessOperator(op));
    markInvalidRegex(field, op == MatchRegex || op == MatchNotRegex);
}

} // namespace

QStringList ConditionCells::chooserNames(const SourceColumns &columns)
{
    QStringList names;
    names.reserve(columns.count() + 1);
    // "<Any>" takes entry 0 and shifts the source columns by one, which set() undoes with index -
    // 1.
    names.append(QStringLiteral("<Any>"));
    names.append(columns.names());
    return names;
}

QStringList ConditionCells::operatorSymbols()
{
    static const QStringList symbols = [] {
        QStringList list;
        for (int op : matchOperatorValues(true))
            list.append(matchOperatorName(op, true));
        return list;
    }();
    return symbols;
}

void ConditionCells::set(TableWidget *table, int row, int firstColumn, const QStringList &chooserNames,
                         const SourceColumns &columns, const Condition &condition, const ToolTips &toolTips,
                         int comboStretch)
{
    if (row < 0 || row >= table->rowCount())
        return;
    // Building the cells must not be reported as an edit. The earlier state is put back at the
    // end, so a caller that had already blocked the table keeps it blocked.
    const bool wasBlocked = table->blockSignals(true);

    SingleColumnFilteredWidget *chooser = table->setColumnChooserCell(
        row, firstColumn, chooserNames, columns.examples(), columns.number(condition.column));
    chooser->setHighlightFirstItem(false);
    chooser->setToolTip(toolTips.column);
    if (comboStretch > 0)
        chooser->setComboStretch(comboStretch);
    chooser->setProperty(columnRefProperty, condition.column.toVariant());
    // The reference must be current before the table reports the change.
    QObject::disconnect(chooser, &SingleColumnFilteredWidget::currentIndexChanged, table,
                        &TableWidget::contentChanged);
    // A copy for the lambda, which runs long after the columns parameter may be gone.
    const QList<ColumnRef> refs = columns.refs();
    QObject::connect(chooser, &SingleColumnFilteredWidget::currentIndexChanged, table, [chooser, refs, table](int index) {
        // Entry 3 gives refs.value(2), the third column. Entry 0 gives refs.value(-1), which QList
        // answers with a default ColumnRef, the one that stands for "<Any>".
        chooser->setProperty(columnRefProperty, refs.value(index - 1).toVariant());
        emit table->contentChanged();
    });

    const int opColumn = firstColumn + 1;
    QComboBox *combo = table->setComboBoxCell(row, opColumn, operatorSymbols(), toMatchOperator(condition.op));
    combo->setToolTip(toolTips.op);
    combo->setMaximumWidth(table->columnWidth(opColumn));
    installOperatorComboDelegate(combo);

    auto *field = new LineEditWithInsertControlChars(table);
    field->setAttribute(Qt::WA_MacSmallSize);
    field->setText(condition.text);
    field->setToolTip(toolTips.value);
    table->setCellWidget(row, firstColumn + 2, field);
    // The combo's signal is not connected yet, so the first state is set by hand.
    updateValueField(field, combo->currentIndex());

    // The three widgets move together with their row, so each can hold the others.
    QPointer<QComboBox> operatorCombo = combo;
    // textEdited comes only from typing, not from setText(). The QPointer turns null if the combo
    // is destroyed before the field.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, operatorCombo] {
        if (operatorCombo)
            markInvalidRegex(field, operatorCombo->currentIndex() == MatchRegex
                                        || operatorCombo->currentIndex() == MatchNotRegex);
    });
    QObject::connect(field, &QLineEdit::textEdited, table, &TableWidget::contentChanged);
    // With the field as context object, the connection ends when the field is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), field,
                     [field](int op) { updateValueField(field, op); });

    table->blockSignals(wasBlocked);
}

// Writes to the condition only when all three widgets are found; otherwise the caller's values
// stay as they were.
bool ConditionCells::read(const TableWidget *table, int row, int firstColumn, Condition *condition)
{
    const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(table->cellWidget(row, firstColumn));
    const auto *combo = qobject_cast<const QComboBox *>(table->cellWidget(row, firstColumn + 1));
    const auto *field = qobject_cast<const LineEditWithInsertControlChars *>(table->cellWidget(row, firstColumn + 2));
    if (!chooser || !combo || !field)
        return false;
    condition->column = ColumnRef::fromVariant(chooser->property(columnRefProperty));
    condition->op = toMatchOperator(combo->currentIndex());
    condition->text = field->text();
    return true;
}

// Checks the column chooser's list as well as the operator's; a row with neither widget counts as
// closed.
bool ConditionCells::isPopupVisible(const TableWidget *table, int row, int firstColumn)
{
    const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(table->cellWidget(row, firstColumn));
    const auto *combo = qobject_cast<const QComboBox *>(table->cellWidget(row, firstColumn + 1));
    return (chooser && chooser->isPopupVisible()) || (combo && combo->view()->isVisible());
}
