/*
 * Copies the input table and deletes the columns that are not checked, so the columns that stay
 * keep their input order whatever order the parameter lists them in. createParameters and
 * setSourceNodes both set the selection to all columns, which makes a fresh transform remove
 * nothing. execute first marks the columns to keep, then deletes the rest in a second pass.
 */
#include "transforms/column/transformremovecols.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QSet>
#include <QVector>

namespace {
const QString columnsKey = QStringLiteral("Columns");
}

QSet<QString> TransformRemoveCols::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("cut"),     QStringLiteral("drop"),   QStringLiteral("choosecols"),
                        QStringLiteral("deletes"), QStringLiteral("select"), QStringLiteral("pull"),
                        QStringLiteral("remove")};
}

void TransformRemoveCols::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *columns = new Parameter(ParameterKind::RemoveColumns, columnsKey, QStringLiteral("Columns"),
                                  inputs.value(0));
    // The selection names what stays, so an empty one would drop each column; starting with all of
    // them leaves the table whole until the user unchecks something.
    columns->selectAllColumns();
    addParameter(columns);
}

void TransformRemoveCols::setSourceNodes(const QList<Node *> &upstream, bool applyDefaults)
{
    Transform::setSourceNodes(upstream, applyDefaults);
    // Without applyDefaults the existing selection has to survive a change of input, so it is left
    // as the base call leaves it.
    if (!applyDefaults)
        return;
    if (Parameter *columns = parameter(columnsKey))
        columns->selectAllColumns();
}

Dataset TransformRemoveCols::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *columns = parameter(columnsKey);
    if (inputs.size() != 1 || !columns)
        return result;
    const Dataset *input = inputs.first()->dataset();
    result = *input;
    ensureHeader(result);

    // The checked columns are the ones to keep.
    const int columnCount = input->columnCount();
    // One flag for each input column, so each chosen index must be below columnCount.
    QVector<bool> kept(columnCount, false);
    int keptCount = 0;
    // A column a document lists twice is still one column.
    for (const ColumnIndex column : chosenColumnIndexes(columns)) {
        if (!kept.at(column.value()))
            ++keptCount;
        kept[column.value()] = true;
    }
    // From the last column down, so that the columns still to visit keep their index.
    for (int c = columnCount - 1; c >= 0; --c) {
        // The column index falls while progress rises: four columns report 0, 0.25, 0.5 and 0.75.
        emit processed(double(columnCount - 1 - c) / columnCount);
        if (!kept.at(c))
            result.removeColumn(ColumnIndex(c));
    }

    // keptCount holds distinct columns, so this equals the number of deletions. Five columns with
    // the list 0, 2, 2 keep two, and columns 4, 3 and 1 go, which makes 3.
    const int removed = columnCount - keptCount;
    setSummary(countSummary(removed, QStringLiteral("col"), QStringLiteral("cols"), QStringLiteral("removed")));
    return result;
}

QString TransformRemoveCols::description() const
{
    return QStringLiteral("Uncheck the column(s) you wish to remove.");
}
