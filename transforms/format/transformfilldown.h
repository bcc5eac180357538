#pragma once

#include "transforms/format/adjacentcellstransform.h"

// Fills the empty cells of the chosen columns from the adjacent cell in one
// direction; filled cells feed the next, so a value runs on down a group.
class TransformFillDown : public TransformOf<TransformFillDown, AdjacentCellsTransform>
{
    Q_OBJECT

public:
    TransformFillDown() : TransformOf(TransformType::FillDown) {}

    QSet<QString> keywords() const override;
    QString description() const override;

protected:
    QString transformCells(Dataset &data, const QList<ColumnIndex> &columns, int direction) override
    {
        return editCells(data, columns, direction, FillEmpty);
    }
    QString directionToolTip() const override;
    // Such a direction has always filled from the left.
    int fallbackDirection() const override;
};
