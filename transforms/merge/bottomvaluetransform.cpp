/*
 * Adds one column to a copy of the top table and names it, leaving the cell values to
 * fillColumn(). execute() is the fixed frame: it checks that the options exist, appends the
 * column, turns the three chosen columns into checked indexes and sets the name last. An unusable
 * column choice does not empty the result; the new column stays and the summary tells the reason.
 * Most methods find the options by key, but updateInputOrder() finds them by position, so the
 * order in addColumnParameters() and the position constants must agree.
 */
#include "transforms/merge/bottomvaluetransform.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <algorithm>

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString valueColumnKey = QStringLiteral("Bottom_Value_Column");

// Positions of the column options in the list, for updateInputOrder().
constexpr int TopColumnPosition = 2;
// Positions count from zero, and the two name options take 0 and 1. An option inserted before the
// column options would shift all three.
constexpr int BottomColumnPosition = 3;
constexpr int ValueColumnPosition = 4;
} // namespace

BottomValueTransform::BottomValueTransform(TransformType type, const QString &topColumnKey,
                                           const QString &bottomColumnKey)
    : Transform(type), m_topColumnKey(topColumnKey), m_bottomColumnKey(bottomColumnKey)
{
}

void BottomValueTransform::addColumnParameters(const QList<Node *> &inputs, const QString &topLabel,
                                               const QString &topToolTip, const QString &bottomLabel,
                                               const QString &valueToolTip)
{
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));
    // value() gives a null node for an input that is not connected, so the options can be created
    // before both inputs exist.
    auto *top = new Parameter(ParameterKind::SingleColumn, m_topColumnKey, topLabel, inputs.value(0));
    top->setToolTip(topToolTip);
    addParameter(top);
    auto *bottom = new Parameter(ParameterKind::SingleColumn, m_bottomColumnKey, bottomLabel, inputs.value(1));
    bottom->setToolTip(QStringLiteral("Select a column in the bottom dataset matching '%1'.").arg(topLabel));
    addParameter(bottom);
    auto *value = new Parameter(ParameterKind::SingleColumn, valueColumnKey, QStringLiteral("Bottom value column"),
                                inputs.value(1));
    value->setToolTip(valueToolTip);
    addParameter(value);
}

Parameter *BottomValueTransform::topColumnParameter() const
{
    return parameter(m_topColumnKey);
}

Parameter *BottomValueTransform::bottomColumnParameter() const
{
    return parameter(m_bottomColumnKey);
}

Parameter *BottomValueTransform::valueColumnParameter() const
{
    return parameter(valueColumnKey);
}

Dataset BottomValueTransform::execute(const QList<Node *> &inputs, bool *)
{
    if (inputs.isEmpty())
        return {};
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    // Checked before anything is dereferenced; resolveColumns() relies on it and does not test the
    // three column options again.
    if (!autoNewName || !newName || !topColumnParameter() || !bottomColumnParameter() || !valueColumnParameter()
        || !hasOwnParameters()) {
        return {};
    }

    const Dataset &top = *inputs.first()->dataset();
    Dataset result = top;
    // Has to come before fillColumn(), which writes into the last column.
    result.addColumn();
    const bool automaticName = autoNewName->toBool();
    QString name = automaticName ? displayName() : newName->toString();
    Columns columns;
    // The top rows are still returned, with the added column left unfilled.
    if (inputs.size() != 2) {
        setSummary(QStringLiteral("Connect a second dataset"));
    } else if (!resolveColumns(top, *inputs.at(1)->dataset(), &columns)) {
        setSummary(QStringLiteral("No changes"));
    } else {
        const Dataset &bottom = *inputs.at(1)->dataset();
        fillColumn(result, top, bottom, columns);
        // A display name "Lookup" and a value column "Price" give "Lookup Price". The index can be
        // used here because resolveColumns() has accepted it.
        if (automaticName)
            name = QStringLiteral("%1 %2").arg(displayName(), bottom.columnName(columns.value));
    }

    // The result always has a header: a top table without one (or without some names)
    // lends its numbers. One with every name only names the new column, which leaves
    // the pools of the other columns shared with the input instead of copying them
    // to pool their names.
    const QStringList &header = result.header();
    // The last name is left out of the test because it belongs to the new column, which is not
    // named yet. The size check comes first and guarantees at least one entry, so cend() - 1 is a
    // valid position.
    const bool named = result.hasHeader() && header.size() == result.columnCount()
        && std::none_of(header.cbegin(), header.cend() - 1, [](const QString &n) { return n.isEmpty(); });
    if (named) {
        result.setColumnName(result.lastColumnIndex(), name);
    } else {
        QStringList names = result.columnNames();
        names.last() = name;
        result.setHeader(names);
    }
    return result;
}

bool BottomValueTransform::resolveColumns(const Dataset &top, const Dataset &bottom, Columns *columns)
{
    const Parameter *topColumn = topColumnParameter();
    const Parameter *bottomColumn = bottomColumnParameter();
    const Parameter *valueColumn = valueColumnParameter();
    const ColumnNumber topNumber = topColumn->column();
    const ColumnNumber bottomNumber = bottomColumn->column();
    const ColumnNumber valueNumber = valueColumn->column();
    // An invalid number means that no column is chosen. The output struct is written only on
    // success.
    if (!topNumber.isValid() || !bottomNumber.isValid() || !valueNumber.isValid())
        return false;
    // The numbers come from the tables the options are bound to, the cells from the
    // inputs: each is checked against the table it indexes, and each wrong one named.
    const bool topInRange = isKeyColumnOf(topColumn, topNumber, &top);
    const bool bottomInRange = isKeyColumnOf(bottomColumn, bottomNumber, &bottom);
    const bool valueInRange = isKeyColumnOf(valueColumn, valueNumber, &bottom);
    // Tested after all three calls, since joining the calls with && would stop at the first wrong
    // option and leave the others unnamed.
    if (!topInRange || !bottomInRange || !valueInRange)
        return false;
    columns->top = numberToIndex(topNumber);
    columns->bottom = numberToIndex(bottomNumber);
    columns->value = numberToIndex(valueNumber);
    return true;
}

void BottomValueTransform::setSourceNodes(const QList<Node *> &upstream, bool)
{
    // Options that do not exist are skipped, so this may run before they are created.
    const auto bind = [](Parameter *p, Node *node) {
        if (p)
            p->setSourceNode(node, true);
    };
    if (!upstream.isEmpty())
        bind(topColumnParameter(), upstream.at(0));
    // With a single input the two bottom options keep the node they had.
    if (upstream.size() >= 2) {
        bind(bottomColumnParameter(), upstream.at(1));
        bind(valueColumnParameter(), upstream.at(1));
    }
}

bool BottomValueTransform::updateInputOrder(const QList<Node *> &upstream)
{
    // The last argument is one past the highest position used, 5 here. The list.at() calls below
    // rely on a true return to mean that all five options exist.
    if (!keepKeyOptionsInInputOrder(upstream, TopColumnPosition, BottomColumnPosition, ValueColumnPosition + 1))
        return false;
    const QList<Parameter *> list = parameters();
    Parameter *value = list.at(ValueColumnPosition);
    // Must follow the exchange above: the bottom option already points to its new input, and the
    // value option takes over the same node. Its old choice belonged to the other table and is
    // cleared.
    value->setSourceNode(list.at(BottomColumnPosition)->sourceNode(), true);
    value->setValue(QVariant());
    return true;
}

ParameterStates BottomValueTransform::parameterStates() const
{
    const Parameter *autoNewName = parameter(autoNewNameKey);
    if (!autoNewName || !parameter(newNameKey))
        return {};
    // The flag is the inverse of the automatic name option: automatic on gives false for New_Name.
    return {{newNameKey, !autoNewName->toBool()}};
}
