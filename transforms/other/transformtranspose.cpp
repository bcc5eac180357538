/*
 * Turns each input column into a list of cells and writes these lists out as rows. execute puts
 * the column name, if there is a header, at the front of each list, then adds the cells row by
 * row. The first list can become the header instead of a row.
 */
#include "transforms/other/transformtranspose.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/framework/parameter.h"

namespace {
const QString headerKey = QStringLiteral("Header");
}

QSet<QString> TransformTranspose::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("transposes"), QStringLiteral("rotates"), QStringLiteral("into")};
}

void TransformTranspose::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *header = new Parameter(ParameterKind::Bool, headerKey, QStringLiteral("has header"), false, QVariant());
    header->setToolTip(QStringLiteral("Check to make the new first row the header."));
    addParameter(header);
}

Dataset TransformTranspose::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *header = parameter(headerKey);
    const Dataset &input = *inputs.first()->dataset();
    // A header without rows still goes on: its names become a single output column.
    if (!header || (!input.hasHeader() && !input.hasRows())) {
        setSummary(QStringLiteral("Transposed"));
        return result;
    }

    const bool makeHeader = header->toBool();
    const bool namesAsRow = input.hasHeader() && input.hasColumns();
    const int inputRows = input.rowCount();
    // The output is n cells wide and has m lists. Three rows of two named columns give n = 4 and m
    // = 2.
    const int n = inputRows + (namesAsRow ? 1 : 0);
    const int m = input.columnCount();

    // Output row j collects input column j; the cells are shared, not copied.
    QVector<QStringList> columns(m);
    for (QStringList &column : columns)
        column.reserve(n);
    if (namesAsRow) {
        const QStringList names = input.columnNames();
        for (int j = 0; j < m; ++j)
            columns[j].append(names.at(j));
    }
    for (int i = 0; i < inputRows; ++i) {
        reportProgress(i + (namesAsRow ? 1 : 0), n);
        const RowView row = input.rowView(RowIndex(i));
        // Cells beyond the column count are left out and short rows are filled up with empty
        // cells, so that each list ends with exactly n cells and position i means the same input
        // row in all of them.
        const int cells = qMin(m, row.size());
        for (int j = 0; j < cells; ++j)
            columns[j].append(row.at(j));
        for (int j = cells; j < m; ++j)
            columns[j].append(QString());
    }

    int first = 0;
    // columns.first() needs a list to exist, hence the test of m.
    if (makeHeader && m > 0) {
        result.setHeader(columns.first());
        first = 1;
    }
    result.setColumnCount(n);
    for (int j = first; j < m; ++j)
        result.appendRow(columns.at(j), false);
    setSummary(QStringLiteral("Transposed"));
    return result;
}

QString TransformTranspose::description() const
{
    return QStringLiteral("Swap rows and columns.");
}
