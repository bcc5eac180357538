#include "transforms/format/transforminsert.h"

#include "core/dataset.h"
#include "core/datasettext.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString insertKey = QStringLiteral("Insert");
const QString withKey = QStringLiteral("With");
} // namespace

QSet<QString> TransformInsert::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("inserts"), QStringLiteral("appends"), QStringLiteral("prepends"),
                        QStringLiteral("text"), QStringLiteral("at")};
}

void TransformInsert::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    auto *text = new Parameter(ParameterKind::Text, insertKey, QStringLiteral("Insert"), QString(), QVariant());
    text->setToolTip(QStringLiteral("Text to insert.\n"
                                    "You can use column variables. e.g. $(1) to reference the first column value."));
    addParameter(text);
    addParameter(newTextSideParameter(withKey, QStringLiteral("At"), QStringLiteral("Where to insert text.")));
}

Dataset TransformInsert::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *insert = parameter(insertKey);
    const Parameter *with = parameter(withKey);
    if (!columns || !insert || !with) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // Variables read the input, never the result, so a column changed earlier in a
    // row gives its value as it came in.
    const Dataset *input = inputs.first()->dataset();
    result = *input;
    const bool atEnd = selectedIndex(with, AtStart) == AtEnd;
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    const QString text = insert->toString();
    if (chosen.isEmpty() || text.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const bool hasVariables = text.contains(QLatin1String("$("));
    const QHash<QString, ColumnIndex> columnsByName = hasVariables ? input->columnIndexesByName()
                                                                   : QHash<QString, ColumnIndex>();
    // The text is expanded once a row, for all its chosen cells.
    QString expanded = text;
    RowIndex expandedRow;
    const auto insertText = [&](RowIndex row, const QString &cell, QString *inserted) {
        if (hasVariables && row != expandedRow) {
            expanded = input->substituteColumnVariables(columnsByName, row, text);
            expandedRow = row;
        }
        if (expanded.isEmpty())
            return false;
        *inserted = atEnd ? cell + expanded : expanded + cell;
        return true;
    };
    const CellCounts counts = rewriteCells(result, chosen, insertText);
    setSummary(counts.changed == 0 ? QStringLiteral("No changes")
                                   : QStringLiteral("%1 changed").arg(intToString(counts.changed, true)));
    return result;
}

QString TransformInsert::description() const
{
    return QStringLiteral("Append/prepend text in the selected column(s).");
}
