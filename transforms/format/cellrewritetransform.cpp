#include "transforms/format/cellrewritetransform.h"

#include "core/dataset.h"
#include "transforms/framework/parameter.h"

CellRewriteTransform::CellCounts CellRewriteTransform::rewriteCells(Dataset &data, const QList<ColumnIndex> &columns,
                                                                      const Rewrite &rewrite)
{
    CellCounts counts;
    QString rewritten;
    const int rowCount = data.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (const ColumnIndex column : columns) {
            const QString &cell = data.cell(row, column);
            if (rewrite(row, cell, &rewritten) && rewritten != cell) {
                data.setCell(row, column, rewritten);
                ++counts.changed;
            } else {
                ++counts.unchanged;
            }
        }
    }
    return counts;
}

Parameter *CellRewriteTransform::newTextSideParameter(const QString &key, const QString &label,
                                                      const QString &toolTip)
{
    const QStringList sides{QStringLiteral("Start"), QStringLiteral("End")};
    auto *p = new Parameter(ParameterKind::Selection, key, label, sides.first(), sides);
    p->setToolTip(toolTip);
    return p;
}

int CellRewriteTransform::characterBoundary(const QString &text, qint64 position, bool forward)
{
    const int at = int(qBound<qint64>(0, position, text.size()));
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return forward ? at + 1 : at - 1;
    return at;
}
