/*
 * Copies its one input table, appends a column at the end and writes the same text into each of
 * that column's cells. The name and the text come from two parameters that createParameters
 * registers and execute looks up again by the same keys. With any number of inputs other than one,
 * or with a parameter not found, execute returns an empty Dataset and sets no summary.
 */
#include "transforms/column/transformnewcol.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

namespace {
const QString newNameKey = QStringLiteral("New_Name");
const QString newValueKey = QStringLiteral("New_Value");
}

QSet<QString> TransformNewCol::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("new"),    QStringLiteral("inserts"), QStringLiteral("creates"),
                        QStringLiteral("mutate"), QStringLiteral("adds"),    QStringLiteral("expand")};
}

void TransformNewCol::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *name = new Parameter(ParameterKind::Text, newNameKey, QStringLiteral("New column name"), QString(),
                               QVariant());
    name->setToolTip(QStringLiteral("The name for the new column."));
    addParameter(name);
    auto *value = new Parameter(ParameterKind::Text, newValueKey, QStringLiteral("New column value"), QString(),
                                QVariant());
    value->setToolTip(QStringLiteral("Value to populate the new column."));
    addParameter(value);
}

Dataset TransformNewCol::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *newName = parameter(newNameKey);
    const Parameter *newValue = parameter(newValueKey);
    if (inputs.size() != 1 || !newName || !newValue)
        return result;
    result = *inputs.first()->dataset();
    result.addColumn();

    // Taken as typed: no column variables here. One string shared by every row.
    const QString value = newValue->toString();
    // Must follow addColumn: only then is the last index that of the new column. The input's
    // columns keep their positions in front of it.
    const ColumnIndex column = result.lastColumnIndex();
    const int rowCount = result.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        result.setCell(RowIndex(r), column, value);
    }
    const QString name = newName->toString();
    // An empty name skips the call, so the column keeps whatever header state addColumn left it
    // with.
    if (!name.isEmpty())
        result.setColumnName(column, name);

    setSummary(QStringLiteral("1 col added"));
    return result;
}

QString TransformNewCol::description() const
{
    return QStringLiteral("Add a new column filled with a specified value.");
}
