#include "transforms/format/formatoptions.h"

#include "core/options.h"
#include "transforms/framework/parameter.h"

#include <algorithm>

int intWithinEditorRange(const Parameter *option, QStringList &warnings)
{
    const int stored = option->toInt();
    const int value = std::clamp(stored, option->minimumInt(), option->maximumInt());
    if (value != stored) {
        warnings.append(QStringLiteral("Option \"%1\": %2 is out of range; %3 used instead")
                       .arg(option->label(), QString::number(stored), QString::number(value)));
    }
    return value;
}

Parameter *newNonNumericParameter(const QString &label, const QString &toolTip)
{
    QStringList actions;
    for (int action : invalidNumberActionValues())
        actions.append(invalidNumberActionName(action));
    auto *p = new Parameter(ParameterKind::Selection, QStringLiteral("Non_Numeric"), label, actions.first(), actions);
    p->setToolTip(toolTip.arg(QStringLiteral("NaN")));
    return p;
}
