/*
 * Creates two heap-allocated options, derives the state of a name option from its automatic
 * counterpart, and words the closing line of a shortened list.
 */
#include "transforms/analysis/analysisparameters.h"

#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

Parameter *newLowerCaseUnlessSensitiveParameter()
{
    // Reuses the common option and replaces only its tooltip.
    Parameter *p = newCaseSensitiveParameter();
    p->setToolTip(QStringLiteral("Converts all to lower case if unchecked."));
    return p;
}

Parameter *newDrilldownParameter()
{
    auto *p = new Parameter(ParameterKind::Bool, QStringLiteral("Drilldown"), QStringLiteral("allow drilldown"), false,
                            QVariant());
    p->setToolTip(QStringLiteral("Allow double-click to drilldown in the data table."));
    return p;
}

ParameterStates newNameStates(const Transform &transform)
{
    const Parameter *autoNewName = transform.parameter(QStringLiteral("Auto_New_Name"));
    const QString newNameKey = QStringLiteral("New_Name");
    // Both options must exist, because the state of one is the negated value of the other: with
    // Auto_New_Name on, New_Name maps to false.
    if (!autoNewName || !transform.parameter(newNameKey))
        return {};
    return {{newNameKey, !autoNewName->toBool()}};
}

QString unlistedLine(int unlisted)
{
    return QStringLiteral("+ %1 %2").arg(QString::number(unlisted),
                                         unlisted == 1 ? QStringLiteral("other") : QStringLiteral("others"));
}
