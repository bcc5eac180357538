/*
 * Joins fixed text and cells of the same row into a new last column. execute copies the input,
 * adds the column to the copy, parses the script into a ColumnTemplate against the input's column
 * names and fills it in once per row. Rows are read from the input and written to the copy, so the
 * new column is not among those a script can refer to.
 */
#include "transforms/other/transformsubstitute.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/other/columntemplate.h"

namespace {
const QString newNameKey = QStringLiteral("New_Name");
const QString scriptKey = QStringLiteral("Script");
}

QSet<QString> TransformSubstitute::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("into"),   QStringLiteral("templates"), QStringLiteral("scripting"),
                        QStringLiteral("values"), QStringLiteral("text"),      QStringLiteral("replaces")};
}

void TransformSubstitute::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // execute looks this parameter up by newNameKey, so the helper must create it under that same
    // key.
    addParameter(newNewNameParameter(QStringLiteral("Substitute")));
    auto *script = new Parameter(ParameterKind::Script, scriptKey, QStringLiteral("Substitution script"),
                                 inputs.isEmpty() ? nullptr : inputs.first());
    script->setValue(QStringLiteral("First column value is $(1)"));
    addParameter(script);
}

Dataset TransformSubstitute::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Dataset &input = *inputs.first()->dataset();
    result = input;
    const Parameter *newName = parameter(newNameKey);
    const Parameter *script = parameter(scriptKey);
    // The input has been copied by now, so a missing parameter gives back the table unchanged,
    // while a wrong number of inputs gives an empty one.
    if (!newName || !script)
        return result;
    result.addColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();

    // Parsed once; a row only joins pieces, and what a cell holds is never read as
    // a reference.
    const ColumnTemplate text(script->toString(), input.columnNames());
    const int rowCount = input.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        // With the default script, a row whose first cell is 7 gets "First column value is 7".
        result.setCell(RowIndex(r), newColumn, text.filledIn(input.rowView(RowIndex(r))));
    }

    // Only a table with rows took cells from the first of the columns sharing a name.
    if (rowCount > 0 && !text.ambiguityWarning().isEmpty())
        addWarning(text.ambiguityWarning());
    const QString name = newName->toString();
    if (!name.isEmpty())
        result.setColumnName(newColumn, name);
    setSummary(QStringLiteral("%1 evaluated").arg(intToString(rowCount, true)));
    return result;
}

QString TransformSubstitute::description() const
{
    return QStringLiteral("Substitute column values into text.");
}
