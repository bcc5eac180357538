#include "transforms/format/celledittransform.h"

#include "core/dataset.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

namespace {
// UTF-16 units of new text between two extra progress reports.
constexpr qint64 WrittenUnitsPerReport = qint64(1) << 22;
}

CellEditTransform::CellCounts CellEditTransform::rewriteCells(Dataset &data, const QList<ColumnIndex> &columns,
                                                              const Rewrite &rewrite)
{
    CellCounts counts;
    QString rewritten;
    qint64 written = 0;
    const int rowCount = data.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (const ColumnIndex column : columns) {
            const QString &cell = data.cell(row, column);
            if (!rewrite(row, cell, &rewritten) || rewritten == cell) {
                ++counts.unchanged;
                continue;
            }
            written += rewritten.size();
            data.setCell(row, column, rewritten);
            ++counts.changed;
            if (written >= WrittenUnitsPerReport) {
                emit processed(double(r) / rowCount);
                written = 0;
            }
        }
    }
    return counts;
}

QString CellEditTransform::editCells(Dataset &data, const QList<ColumnIndex> &columns, const CellEdit &edit)
{
    if (columns.isEmpty())
        return changedCellsSummary(0, 0);
    const CellCounts counts = rewriteCells(data, columns, [&edit](RowIndex row, const QString &text, QString *out) {
        *out = edit(row, text);
        return true;
    });
    return changedCellsSummary(counts.changed, counts.changed + counts.unchanged);
}

Parameter *CellEditTransform::newTextSideParameter(const QString &key, const QString &label, const QString &toolTip)
{
    const QStringList sides{QStringLiteral("Start"), QStringLiteral("End")};
    auto *p = new Parameter(ParameterKind::Selection, key, label, sides.first(), sides);
    p->setToolTip(toolTip);
    return p;
}

int CellEditTransform::characterBoundary(const QString &text, qint64 position, bool forward)
{
    const int at = int(qBound<qint64>(0, position, text.size()));
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return forward ? at + 1 : at - 1;
    return at;
}
