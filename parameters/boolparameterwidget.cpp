/*
 * A check box that edits one option: loading copies the option into the box, and a toggle writes
 * it back and then announces it. The warning colour is worked out at each paint from the current
 * state.
 */
#include "parameters/boolparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "transforms/framework/parameter.h"
#include "widgets/warningframe.h"

BoolParameterWidget::BoolParameterWidget(QWidget *parent, Parameter *parameter)
    : QCheckBox(parent), ParameterWidget(parameter)
{
    if (parameter)
        setText(parameter->label());
    loadFromParameter();
    connect(this, &QCheckBox::toggled, this, &BoolParameterWidget::onChanged);
}

void BoolParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    // With signals blocked, setChecked() does not reach onChanged(), so loading neither writes the
    // option back nor announces an edit.
    SignalBlockerList blocker(this);
    setChecked(parameter()->toBool());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant BoolParameterWidget::value() const
{
    return isChecked();
}

void BoolParameterWidget::onChanged()
{
    // Stored first, so that a listener reading the option gets the new value.
    saveToParameter();
    emit parameterValueChanged(true);
}

void BoolParameterWidget::paintEvent(QPaintEvent *event)
{
    if (parameter() && parameter()->highlightWhenChecked()) {
        const QString wanted = isEnabled() && isChecked()
            ? QStringLiteral("BoolParameterWidget{ color: %1; }").arg(warningColor().name())
            : QString();
        // Only a change restyles, so that repainting does not loop.
        if (styleSheet() != wanted)
            setStyleSheet(wanted);
    }
    QCheckBox::paintEvent(event);
}
