/*
 * Runs an edit that sets cells against their neighbours in a chosen direction. execute copies the
 * input, resolves the two options and hands the copy to the subclass's transformCells, which
 * changes it in place and returns the summary. editCells is the walk a subclass can use for that:
 * it turns the direction into a row or column step and picks the order of visits that the kind of
 * edit depends on.
 */
#include "transforms/format/adjacentcellstransform.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <algorithm>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString directionKey = QStringLiteral("Direction");

// Down, Right, Up or Left, "Down" to start with.
Parameter *newDirectionParameter(const QString &toolTip)
{
    QStringList names;
    // The choice is later read back as an index and passed on as the direction, so the names have
    // to keep the order of directionValues().
    for (int direction : directionValues())
        names.append(directionName(direction));
    auto *p = new Parameter(ParameterKind::Selection, directionKey, QStringLiteral("Direction"), names.first(),
                            names);
    p->setToolTip(toolTip.arg(names.first()));
    return p;
}
} // namespace

void AdjacentCellsTransform::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
    addParameter(newDirectionParameter(directionToolTip()));
}

Dataset AdjacentCellsTransform::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *direction = parameter(directionKey);
    if (!columns || !direction) {
        setSummary(missingOptionSummary());
        return result;
    }
    result = *inputs.first()->dataset();
    // Without a chosen column the plain copy is returned and transformCells is not called.
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    if (chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // transformCells works on result itself, so it must run before result is returned.
    setSummary(transformCells(result, chosen, selectedIndex(direction, fallbackDirection())));
    return result;
}

QString AdjacentCellsTransform::editCells(Dataset &data, QList<ColumnIndex> columns, int direction, Edit edit)
{
    // Where the neighbour lies.
    int rowStep = 0;
    int columnStep = 0;
    switch (direction) {
    case DirectionDown:
        rowStep = -1;
        break;
    case DirectionUp:
        rowStep = 1;
        break;
    case DirectionLeft:
        columnStep = 1;
        break;
    default:
        columnStep = -1;
        break;
    }
    // A fill visits every neighbour before its cell, so that filled cells feed the
    // next ones; an unfill visits it after, so that it is compared unchanged.
    const bool fill = edit == FillEmpty;
    // Emptying repeats to the Right goes from the last column to the first: a, a, a becomes a,
    // empty, empty. In ascending order the second cell would be emptied first, and the third,
    // compared with an empty cell, would stay.
    if (columnStep != 0 && (columnStep > 0) == fill)
        std::reverse(columns.begin(), columns.end());
    // Filling Down goes from the top, so in a, empty, empty the second cell takes a and passes it
    // to the third. Filling Up goes from the bottom, and emptying repeats reverses both.
    const bool rowsAscending = rowStep == 0 || (rowStep < 0) == fill;

    // The rows whose neighbour exists.
    const int firstRow = qMax(0, -rowStep);
    const int lastRow = data.rowCount() - 1 - qMax(0, rowStep);
    qint64 changed = 0;
    for (int i = 0; i < columns.size(); ++i) {
        emit processed(double(i) / columns.size());
        const ColumnIndex column = columns.at(i);
        // The neighbour is taken by position in the table, whether or not its column is chosen. A
        // column at the edge has none and is skipped.
        const ColumnIndex neighbourColumn(column.value() + columnStep);
        if (neighbourColumn.value() < 0 || neighbourColumn.value() >= data.columnCount())
            continue;
        for (int k = 0; k <= lastRow - firstRow; ++k) {
            const RowIndex row(rowsAscending ? firstRow + k : lastRow - k);
            const QString &cell = data.cell(row, column);
            const QString &neighbour = data.cell(RowIndex(row.value() + rowStep), neighbourColumn);
            // Stays empty when repeats are removed, and is then what gets written.
            QString value;
            if (fill) {
                if (!cell.isEmpty() || neighbour.isEmpty())
                    continue;
                value = neighbour;
            } else if (cell.isEmpty() || cell != neighbour) {
                continue;
            }
            // Only changed rows are written, so that the others stay shared with the input.
            data.setCell(row, column, value);
            ++changed;
        }
    }
    // Cells skipped for want of a neighbour are part of the total and so count as unchanged. The
    // product is taken in 64 bits, as rows times columns can exceed an int.
    return changedCellsSummary(changed, qint64(data.rowCount()) * columns.size());
}
