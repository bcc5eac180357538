/*
 * Rebuilds the input table with its columns in another order. applyColumnOrder merges the input's
 * column references with the saved list into a list of input positions, and execute counts how
 * many differ from their own index. If none does, the input is copied whole; otherwise a new table
 * is assembled in steps: cells first, then references, then the header.
 */
#include "transforms/column/transformreorder.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/parameter.h"

namespace {
const QString columnsKey = QStringLiteral("Columns");
}

QSet<QString> TransformReorder::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("reorders"), QStringLiteral("rearranges"), QStringLiteral("swaps"),
                        QStringLiteral("moves"),    QStringLiteral("orders"),     QStringLiteral("relocate")};
}

void TransformReorder::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(new Parameter(ParameterKind::ReorderColumns, columnsKey, QStringLiteral("Drag columns to reorder"),
                               inputs.value(0)));
}

Dataset TransformReorder::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    const Parameter *columns = parameter(columnsKey);
    if (inputs.size() != 1 || !columns)
        return result;
    const Dataset *input = inputs.first()->dataset();
    // The entry at position c is the input index of the column that ends up there, not the place
    // that input column c moves to.
    const QList<ColumnIndex> order = applyColumnOrder(input->columnRefs(), columns->columnRefList());

    int moved = 0;
    for (int c = 0; c < order.size(); ++c) {
        // Each position filled by another column counts, not each drag. Moving the last of three
        // columns to the front gives the order 2, 0, 1 and counts 3.
        if (order.at(c).value() != c)
            ++moved;
    }
    if (moved == 0) {
        result = *input;
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    // A new table: the cells travel with their header name and reference; the
    // drill-down and verification tables of the input do not apply to it.
    const int columnCount = order.size();
    QStringList header;
    QList<int> sources;
    for (int c = 0; c < columnCount; ++c) {
        emit processed(double(c) / columnCount);
        const ColumnIndex source = order.at(c);
        sources.append(source.value());
        // value() gives an empty text where the header has no such entry, so an input without a
        // header passes through here too.
        header.append(input->header().value(source.value()));
    }
    // The cells are shared with the input.
    result.appendColumnsOf(*input, sources);
    // The references can be set only once appendColumnsOf has made the columns. Carrying them over
    // lets later steps that refer to a column by reference still find it in its new place.
    for (int c = 0; c < columnCount; ++c)
        result.setColumnRef(ColumnIndex(c), input->columnRef(order.at(c)));
    // Without this test, an input that has no header would get one made of empty names.
    if (input->hasHeader())
        result.setHeader(header);

    setSummary(QStringLiteral("%1 cols reordered").arg(intToString(moved, true)));
    return result;
}

QString TransformReorder::description() const
{
    return QStringLiteral("Drag columns to reorder.");
}
