/*
 * Builds one joined text per row and puts it in a column added at the end of a copy of the input's
 * table. execute resolves the chosen columns to indexes, appends the target column, fills it row
 * by row and names it last. createParameters sets up the options, and execute and parameterStates
 * look them up again by the key constants below, so a key has to stay the same in all of them.
 */
#include "transforms/column/transformconcat.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString columnsKey = QStringLiteral("Columns");
const QString delimiterKey = QStringLiteral("Delimiter");
const QString keepEmptyKey = QStringLiteral("Keep_Empty");
}

QSet<QString> TransformConcat::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("delimiters"), QStringLiteral("unite"), QStringLiteral("joins"),
                        QStringLiteral("merges"), QStringLiteral("concatenates")};
}

void TransformConcat::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));
    addParameter(newColumnsParameter(inputs.value(0)));
    auto *delimiter = new Parameter(ParameterKind::Text, delimiterKey, QStringLiteral("Delimiter"),
                                    QStringLiteral(","), QVariant());
    // No delimiter is a valid choice: the values are then joined directly, so an empty field is no
    // mistake to point out.
    delimiter->setHighlightWhenEmpty(false);
    delimiter->setToolTip(QStringLiteral("Choose the text to place between values concatenated in the new column "
                                         "(optional), e.g. a Comma."));
    addParameter(delimiter);
    auto *keepEmpty = new Parameter(ParameterKind::Bool, keepEmptyKey, QStringLiteral("keep empty values"), false,
                                    QVariant());
    keepEmpty->setToolTip(
        QStringLiteral("Check to concatenate empty values. NB/ Values containing whitespace are not empty."));
    addParameter(keepEmpty);
}

// Gives back a default-built dataset unless there is exactly one input and every option is found,
// and the plain copy of the input when no column is chosen.
Dataset TransformConcat::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *delimiterOption = parameter(delimiterKey);
    const Parameter *keepEmptyOption = parameter(keepEmptyKey);
    if (inputs.size() != 1 || !columns || !autoNewName || !newName || !delimiterOption || !keepEmptyOption)
        return result;
    result = *inputs.first()->dataset();
    const QList<ColumnIndex> sources = chosenColumnIndexes(columns);
    if (sources.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // Appending at the end leaves the source indexes valid, and the row views below are taken from
    // the widened table.
    result.addColumn();
    const int target = result.lastColumnIndex().value();

    const QString delimiter = delimiterOption->toString();
    const bool keepEmpty = keepEmptyOption->toBool();
    const int rowCount = result.rowCount();
    QString joined;
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowView row = result.rowView(RowIndex(r));
        joined.clear();
        // A flag is needed because joined can still be empty after a value was added: with empty
        // values kept, an empty cell and "b" have to give ",b", not "b".
        bool first = true;
        for (const ColumnIndex source : sources) {
            const CellText value = row.text(source.value());
            // For the cells "a", "" and "c" with a comma this gives "a,c", or "a,,c" when empty
            // values are kept.
            if (value.isEmpty() && !keepEmpty)
                continue;
            if (!first)
                joined += delimiter;
            value.appendTo(joined);
            first = false;
        }
        result.setCell(RowIndex(r), ColumnIndex(target), joined);
    }

    // With automatic naming the typed name is replaced by the source names, so columns a and b
    // give "a + b".
    QString name = newName->toString();
    if (autoNewName->toBool()) {
        const QStringList names = result.columnNames();
        QStringList joinedNames;
        for (const ColumnIndex source : sources)
            joinedNames.append(names.at(source.value()));
        name = joinedNames.join(QStringLiteral(" + "));
    }
    setLastColumnName(result, name);

    setSummary(QStringLiteral("Concatenated ") + countText(sources.size(), QStringLiteral("col"), QStringLiteral("cols")));
    return result;
}

QString TransformConcat::description() const
{
    return QStringLiteral("Concatenate selected columns into a single new column.");
}

ParameterStates TransformConcat::parameterStates() const
{
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *delimiter = parameter(delimiterKey);
    if (!autoNewName || !parameter(newNameKey) || !delimiter || !parameter(keepEmptyKey))
        return {};
    // The typed name counts only without automatic naming. Keeping empty values makes no
    // difference without a delimiter, as an empty value then adds nothing to the joined text.
    return {{newNameKey, !autoNewName->toBool()}, {keepEmptyKey, !delimiter->toString().isEmpty()}};
}
