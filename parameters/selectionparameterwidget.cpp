/*
 * Shows an option's texts in a combo box and stores the chosen text back. Loading fills the list
 * with signals blocked; a later pick runs onChanged(), which saves value() and then reports the
 * change. Painting also sets the first-item warning colour through the style sheet.
 */
#include "parameters/selectionparameterwidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/warningframe.h"

#include <QAbstractItemView>

SelectionParameterWidget::SelectionParameterWidget(QWidget *parent, Parameter *parameter)
    : QComboBox(parent), ParameterWidget(parameter)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installWheelFilter(this);
    loadFromParameter();
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SelectionParameterWidget::onChanged);
}

void SelectionParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    // On a reload the connection to onChanged() exists, and clear() and addItems() move the
    // current index; unblocked, they would overwrite the stored text.
    SignalBlockerList blocker(this);
    clear();
    addItems(parameter()->options().toStringList());
    // A stored text that is no entry shows the first entry and stays stored until
    // the user picks one.
    const int index = parameter()->currentIndex();
    if (index != -1)
        setCurrentIndex(index);
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

bool SelectionParameterWidget::isPopupVisible() const
{
    return view() && view()->isVisible();
}

QVariant SelectionParameterWidget::value() const
{
    return currentText();
}

void SelectionParameterWidget::onChanged()
{
    saveToParameter();
    emit parameterValueChanged(true);
}

void SelectionParameterWidget::paintEvent(QPaintEvent *event)
{
    if (parameter() && parameter()->highlightFirstItem()) {
        const QString wanted = isEnabled() && currentIndex() == 0 && !isPopupVisible()
            ? QStringLiteral("QComboBox{ color: %1; }").arg(warningColor().name())
            : QString();
        // Setting a style sheet asks for another paint, so an unconditional call here would
        // repaint without end.
        if (styleSheet() != wanted)
            setStyleSheet(wanted);
    }
    QComboBox::paintEvent(event);
}
