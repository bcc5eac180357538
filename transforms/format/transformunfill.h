#pragma once

#include "transforms/format/adjacentcellstransform.h"

// Empties the cells of the chosen columns that repeat the adjacent cell in one
// direction, so that one value of each run is left: the counterpart of Fill.
class TransformUnfill : public TransformOf<TransformUnfill, AdjacentCellsTransform>
{
    Q_OBJECT

public:
    TransformUnfill() : TransformOf(TransformType::Unfill) {}

    QSet<QString> keywords() const override;
    QString description() const override;

protected:
    QString transformCells(Dataset &data, const QList<ColumnIndex> &columns, int direction) override
    {
        return editCells(data, columns, direction, EmptyRepeats);
    }
    QString directionToolTip() const override;
    int fallbackDirection() const override;
};
