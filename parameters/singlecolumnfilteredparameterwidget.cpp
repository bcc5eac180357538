#include "parameters/singlecolumnfilteredparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/columncombobox.h"

#include <QToolButton>

SingleColumnFilteredParameterWidget::SingleColumnFilteredParameterWidget(QWidget *parent, Parameter *parameter)
    : SingleColumnFilteredWidget(parent, false), ParameterWidget(parameter)
{
    loadFromParameter();
    SingleColumnFilteredWidget::updateIcons();
    connect(this, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &SingleColumnFilteredParameterWidget::onChanged);
    reloadOnSourceChange(this, m_columns);
}

void SingleColumnFilteredParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    m_columns = SourceColumns(parameter());
    // The none entry leads both lists, so the filter field offers it as well.
    QStringList names = m_columns.names();
    QStringList data = m_columns.examples();
    names.prepend(parameter()->noneText());
    data.prepend(QString());
    setColumns(names, data, m_columns.number(parameter()->columnRef()));
    // The none entry reads whole, where a narrow pane would leave only its start.
    comboBox()->setWholeText(parameter()->noneText());
    if (!parameter()->toolTip().isEmpty())
        setComboToolTip(parameter()->toolTip());
    // Nothing to choose from: choosing would only lose the stored column.
    comboBox()->setEnabled(!m_columns.isEmpty());
    filterButton()->setEnabled(!m_columns.isEmpty());
}

QVariant SingleColumnFilteredParameterWidget::value() const
{
    return m_columns.refVariant(currentIndex());
}

void SingleColumnFilteredParameterWidget::onChanged()
{
    if (m_columns.isEmpty())
        return;
    saveToParameter();
    emit parameterValueChanged(true);
}
