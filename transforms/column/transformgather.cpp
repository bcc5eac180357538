/*
 * Reshapes a table from wide to long. execute splits the input's columns into kept and gathered
 * ones, builds the new header and column refs from the kept ones plus two, then writes one output
 * row for each pair of input row and gathered column. The summary is worked out last, by comparing
 * the shape of the input with that of the result.
 */
#include "transforms/column/transformgather.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/column/shapechangesummary.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/parameter.h"

#include <vector>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString keyColumnKey = QStringLiteral("Key_Column");
const QString valueColumnKey = QStringLiteral("Value_Column");

// Makes a text option that starts out empty. The caller hands the new object on to addParameter.
Parameter *newNameParameter(const QString &key, const QString &label, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Text, key, label, QString(), QVariant());
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformGather::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("gathers"), QStringLiteral("unpivots"),  QStringLiteral("long"),
                        QStringLiteral("tall"),    QStringLiteral("pivots"),    QStringLiteral("groups"),
                        QStringLiteral("keys"),    QStringLiteral("values"),    QStringLiteral("normalize"),
                        QStringLiteral("normalise"), QStringLiteral("molten"), QStringLiteral("melts")};
}

void TransformGather::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(new Parameter(ParameterKind::MultipleColumns, columnsKey, QStringLiteral("Columns"), inputs.value(0)));
    addParameter(newNameParameter(keyColumnKey, QStringLiteral("Key column name"),
                                  QStringLiteral("The name for the new key column.")));
    addParameter(newNameParameter(valueColumnKey, QStringLiteral("Value column name"),
                                  QStringLiteral("The name for the new value column.")));
}

Dataset TransformGather::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *keyColumn = parameter(keyColumnKey);
    const Parameter *valueColumn = parameter(valueColumnKey);
    if (!columns || !keyColumn || !valueColumn)
        return result;
    const Dataset *input = inputs.first()->dataset();

    // An input without rows skips the whole block, so the result stays as default-built, with no
    // header set.
    if (input->hasRows()) {
        const QString keyName = keyColumn->toString();
        const QString valueName = valueColumn->toString();
        const QList<ColumnIndex> selected = chosenColumnIndexes(columns);
        const int columnCount = input->columnCount();
        // One flag per input column lets the loop below tell kept from gathered columns without
        // searching the selection each time.
        std::vector<bool> isSelected(size_t(columnCount), false);
        for (const ColumnIndex column : selected)
            isSelected[size_t(column.value())] = true;

        // The kept columns in input order, then the key and the value column.
        const QStringList inputNames = input->columnNames();
        // kept, header and refs grow together, so entry i of each describes the same output
        // column. The key and value columns come from no single input column and get default-built
        // refs.
        QList<int> kept;
        QStringList header;
        QList<ColumnRef> refs;
        for (int c = 0; c < columnCount; ++c) {
            if (!isSelected[size_t(c)]) {
                kept.append(c);
                header.append(inputNames.at(c));
                refs.append(input->columnRef(ColumnIndex(c)));
            }
        }
        header << keyName << valueName;
        refs << ColumnRef() << ColumnRef();

        // Without a selection every column is kept and the table only gains two empty columns. The
        // row loop could not do this: it appends one row per gathered column, so it would append
        // none and lose the data.
        if (selected.isEmpty()) {
            result = *input;
            result.addColumn();
            result.addColumn();
        } else {
            // Rows are built without the gathered columns rather than built whole and
            // then cut, which would move every cell once per gathered column.
            result.setColumnCount(header.size());
            // The gathered columns' names become the key cells. They are the same for every input
            // row, so they are looked up once.
            QStringList keyValues;
            for (const ColumnIndex column : selected)
                keyValues.append(input->columnName(column));
            const int rowCount = input->rowCount();
            for (int r = 0; r < rowCount; ++r) {
                reportProgress(r, rowCount);
                const RowView row = input->rowView(RowIndex(r));
                // The kept cells are collected once per input row, and only the last two cells
                // change between its output rows. With columns id, a, b and both a and b gathered,
                // the row 1, 5, 6 gives 1, a, 5 and then 1, b, 6.
                QStringList cells;
                cells.reserve(header.size());
                for (const int c : qAsConst(kept))
                    cells.append(row.at(c));
                cells << QString() << QString();
                const int keyCell = cells.size() - 2;
                for (int i = 0; i < selected.size(); ++i) {
                    cells[keyCell] = keyValues.at(i);
                    cells[keyCell + 1] = row.at(selected.at(i).value());
                    result.appendRow(cells, false);
                }
            }
        }
        // Both branches above leave the result with as many columns as refs and header have
        // entries: the kept ones plus two.
        result.setColumnRefs(refs);
        result.setHeader(header);
    }

    // Gathering k of n columns gives n - k + 2 columns and k times the rows: 3 columns and 10 rows
    // with two gathered become 3 columns and 20 rows.
    const QString changes =
        shapeChangeSummary(input->columnCount(), input->rowCount(), result.columnCount(), result.rowCount());
    setSummary(changes.isEmpty() ? QStringLiteral("No changes") : changes);
    return result;
}

QString TransformGather::description() const
{
    return QStringLiteral("Gather selected columns into key and value columns.");
}
