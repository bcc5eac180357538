/*
 * Creates options with new and returns the bare pointers, keeping none. The operator names come
 * from matchOperatorValues, so the list follows that function's order.
 */
#include "transforms/row/rowoptions.h"

#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"

Parameter *newSelectionParameter(const QString &key, const QString &label, const QStringList &entries, int chosen,
                                 const QString &toolTip)
{
    // The preset goes in as the entry's text, not its index, so chosen must lie within entries:
    // at() does no bounds recovery.
    auto *p = new Parameter(ParameterKind::Selection, key, label, entries.at(chosen), entries);
    p->setToolTip(toolTip);
    return p;
}

QStringList matchOperatorNames(bool withEmptinessTests)
{
    QStringList names;
    for (int op : matchOperatorValues(withEmptinessTests))
        names.append(matchOperatorName(op, false));
    return names;
}

Parameter *newConditionColumnParameter(const QString &key, const QString &toolTip, Node *source)
{
    auto *column = new Parameter(ParameterKind::SingleColumn, key, QStringLiteral("Column"), source);
    column->setNoneText(QStringLiteral("<Any>"));
    column->setColumnRequired(false);
    column->setToolTip(toolTip);
    column->preselectOnlyColumn();
    return column;
}
