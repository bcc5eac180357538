/*
 * Maps the option's column references to ticks in a list and back, by way of the column numbers in
 * m_columns.
 */
#include "parameters/multiplecolumnsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/columnslistwidget.h"

MultipleColumnsParameterWidget::MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : MultipleColumnsWidget(parent), ParameterWidget(parameter)
{
    {
        SignalBlockerList blocker(list());
        loadFromParameter();
    }
    // Comes after the load, which fills the m_columns passed here.
    reloadOnSourceChange(this, m_columns);
}

void MultipleColumnsParameterWidget::loadFromParameter()
{
    if (!parameter()) {
        updateCountLabel();
        return;
    }
    {
        SignalBlockerList blocker(this);
        // The list is a separate object with its own signals, so blocking this widget alone would
        // not silence it.
        blocker.add(list());
        list()->clear();
        m_columns = SourceColumns(parameter());
        if (!m_columns.isEmpty()) {
            QList<int> checked;
            for (const ColumnRef &ref : parameter()->columnRefList()) {
                // A result of 0 means the reference matches no current column, and it is then not
                // ticked.
                if (const int n = m_columns.number(ref))
                    checked.append(n);
            }
            setColumns(m_columns.names(), m_columns.examples(), checked);
        }
    }
    updateCountLabel();
}

QVariant MultipleColumnsParameterWidget::value() const
{
    return m_columns.refsVariant(checkedColumns());
}

void MultipleColumnsParameterWidget::onChanged()
{
    // Without columns nothing is shown ticked, and storing that would drop the choice.
    const bool store = !m_columns.isEmpty();
    // The value is stored before the base class handler runs, and announced after it.
    if (store)
        saveToParameter();
    MultipleColumnsWidget::onChanged();
    if (store)
        emit parameterValueChanged(true);
}
