/*
 * Binds the split-rows form to an option. Loading fills the start-column list from the source,
 * hands the stored spec to setSpec() with a map from reference to list position, and then sets the
 * read-only state. An edit sends changed, on which onChanged() saves value() and reports it.
 */
#include "parameters/splitrowsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "parameters/sourcecolumns.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "ui_splitrowswidget.h"
#include "widgets/columncombodelegate.h"

#include <QAbstractItemView>

SplitRowsParameterWidget::SplitRowsParameterWidget(QWidget *parent, Parameter *parameter)
    : SplitRowsWidget(parent), ParameterWidget(parameter)
{
    m_ui->m_startColComboBox->setItemDelegate(new ColumnComboDelegate(this));
    loadFromParameter();
    connect(this, &SplitRowsWidget::changed, this, &SplitRowsParameterWidget::onChanged);
}

SplitRowsParameterWidget::~SplitRowsParameterWidget() = default;

void SplitRowsParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    // setSpec() emits changed as it goes, which on a reload would save a half-loaded form.
    SignalBlockerList blocker(this);
    QComboBox *start = m_ui->m_startColComboBox;
    start->clear();
    // The none entry takes position 0, so a column's list position equals its 1-based number.
    start->addItem(parameter()->noneText());
    const SourceColumns columns(parameter());
    QHash<ColumnRef, int> numbers;
    numbers.reserve(columns.count());
    for (int i = 0; i < columns.count(); ++i) {
        start->addItem(columns.names().at(i), columns.examples().value(i));
        numbers.insert(columns.refs().at(i), i + 1);
    }
    // Only after the list is filled, as setSpec() selects the start column by position.
    setSpec(parameter()->splitRowsSpec(), numbers);
    // Without the source's columns a stored start column cannot be shown, and an
    // edit would store the null column in its place.
    setReadOnly(columns.isEmpty());
}

bool SplitRowsParameterWidget::isPopupVisible() const
{
    return m_ui->m_matchOperationComboBox->view()->isVisible() || m_ui->m_startColComboBox->view()->isVisible();
}

QVariant SplitRowsParameterWidget::value() const
{
    return splitRowsSpecToVariant(spec());
}

void SplitRowsParameterWidget::onChanged()
{
    if (isReadOnly())
        return;
    saveToParameter();
    emit parameterValueChanged(true);
}
