#include "transforms/format/celledittransform.h"

#include "core/dataset.h"
#include "transforms/framework/summarytext.h"

namespace {
// UTF-16 units of new text between two extra progress reports.
constexpr qint64 WrittenUnitsPerReport = qint64(1) << 22;
}

QString CellEditTransform::editCells(Dataset &data, const QList<ColumnIndex> &columns, const CellEdit &edit)
{
    const int rowCount = data.rowCount();
    qint64 changed = 0;
    qint64 written = 0;
    for (int r = 0; r < rowCount && !columns.isEmpty(); ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (const ColumnIndex column : columns) {
            const QString &text = data.cell(row, column);
            const QString edited = edit(row, text);
            if (edited == text)
                continue;
            written += edited.size();
            data.setCell(row, column, edited);
            ++changed;
            if (written >= WrittenUnitsPerReport) {
                emit processed(double(r) / rowCount);
                written = 0;
            }
        }
    }
    return changedCellsSummary(changed, qint64(rowCount) * columns.size());
}
