/*
 * Edits a double in a spin box that keeps enough decimals for the stored value and its range, yet
 * shows no padding zeros. The constructor sets decimals and range before it loads the value, then
 * connects the change signal. From then on a change is stored in the parameter first and announced
 * after, while loads run with signals blocked so that they are not written back.
 */
#include "parameters/realparameterwidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "parameters/spinboxwidth.h"
#include "transforms/framework/parameter.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Decimals of the shortest text that reads back as exactly this value.
int decimalsOf(double value)
{
    if (!std::isfinite(value))
        return 0;
    // 0.125 gives "0.125": size 5, point at 1, so 5 - 1 - 1 = 3 decimals. 5 gives "5" with no
    // point, so 0.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const int point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : text.size() - point - 1;
}

} // namespace

RealParameterWidget::RealParameterWidget(QWidget *parent, Parameter *parameter)
    : QDoubleSpinBox(parent), ParameterWidget(parameter)
{
    if (parameter) {
        // Decimals first: the spin box rounds its range and value to them.
        const int needed = std::max({MinimumDecimals, decimalsOf(parameter->toReal()),
                                     decimalsOf(parameter->minimumReal()), decimalsOf(parameter->maximumReal())});
        // The cap is the largest count that setDecimals accepts.
        setDecimals(std::min(needed, DBL_MAX_10_EXP + DBL_DIG));
        setRange(parameter->minimumReal(), parameter->maximumReal());
    }
    installWheelFilter(this);
    loadFromParameter();
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RealParameterWidget::onChanged);
}

void RealParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker(this);
    setValue(parameter()->toReal());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant RealParameterWidget::value() const
{
    // Qualified because this class's own value() hides the one of the spin box; a plain call would
    // recurse without end.
    return QDoubleSpinBox::value();
}

QString RealParameterWidget::textFromValue(double value) const
{
    QString text = locale().toString(value, 'f', decimals());
    if (!isGroupSeparatorShown())
        text.remove(locale().groupSeparator());
    const QString point = locale().decimalPoint();
    // With 10 decimals 2.5 arrives as "2.5000000000" and leaves as "2.5"; 3 is cut to "3." and
    // then loses the point too. The scan stops at the point, so 100 keeps its own zeros.
    if (text.contains(point)) {
        int end = text.size();
        while (end > 0 && text.at(end - 1) == locale().zeroDigit())
            --end;
        if (text.midRef(0, end).endsWith(point))
            end -= point.size();
        text.truncate(end);
    }
    return text;
}

QSize RealParameterWidget::sizeHint() const
{
    return narrowed(QDoubleSpinBox::sizeHint());
}

QSize RealParameterWidget::minimumSizeHint() const
{
    return narrowed(QDoubleSpinBox::minimumSizeHint());
}

QSize RealParameterWidget::narrowed(const QSize &hint) const
{
    return narrowedSpinBoxHint(hint, fontMetrics(), textFromValue(minimum()), textFromValue(maximum()),
                               prefix() + suffix() + QLatin1Char(' '), specialValueText());
}

void RealParameterWidget::onChanged()
{
    saveToParameter();
    emit parameterValueChanged(true);
}
