/*
 * Sets up a spin box from the option's range, texts and step, then keeps the two in line: loading
 * fills the box silently, and a change of value is stored before it is announced.
 */
#include "parameters/intparameterwidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "parameters/spinboxwidth.h"
#include "transforms/framework/parameter.h"
#include "widgets/warningframe.h"

IntParameterWidget::IntParameterWidget(QWidget *parent, Parameter *parameter)
    : QSpinBox(parent), ParameterWidget(parameter)
{
    if (parameter) {
        setMinimum(parameter->minimumInt());
        if (!parameter->specialValueText().isEmpty())
            setSpecialValueText(parameter->specialValueText());
        setMaximum(parameter->maximumInt());
        // The step is chosen once from the stored value and does not follow later edits.
        setSingleStep(parameter->toInt() < 50 ? 1 : 10);
        setSuffix(parameter->suffix());
    }
    installWheelFilter(this);
    // The range has to be set before loading, because setValue() clamps: under the default maximum
    // of 99, a stored 250 would show as 99.
    loadFromParameter();
    // Every arrow step and every accepted key stores the value.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &IntParameterWidget::onChanged);
}

void IntParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    setValue(parameter()->toInt());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant IntParameterWidget::value() const
{
    // The qualified call is needed, as a plain value() would call this override again without end.
    return QSpinBox::value();
}

QSize IntParameterWidget::sizeHint() const
{
    return narrowed(QSpinBox::sizeHint());
}

QSize IntParameterWidget::minimumSizeHint() const
{
    return narrowed(QSpinBox::minimumSizeHint());
}

QSize IntParameterWidget::narrowed(const QSize &hint) const
{
    // The width is fitted to the texts of both range ends, the prefix and suffix, and the special
    // text.
    return narrowedSpinBoxHint(hint, fontMetrics(), textFromValue(minimum()), textFromValue(maximum()),
                               prefix() + suffix() + QLatin1Char(' '), specialValueText());
}

void IntParameterWidget::onChanged()
{
    saveToParameter();
    emit parameterValueChanged(true);
}

void IntParameterWidget::paintEvent(QPaintEvent *event)
{
    // The base class paints first, otherwise it would cover the frame.
    QSpinBox::paintEvent(event);
    if (isEnabled() && parameter() && parameter()->highlightWhenZero() && QSpinBox::value() == 0)
        drawWarningFrame(this, rect().adjusted(2, 2, -2, -2));
}
