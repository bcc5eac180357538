#pragma once

#include "transforms/format/adjacentcellstransform.h"

// Moves the non-empty values of the chosen columns into the empty cells next to
// them in one direction, keeping their order: down or up a column, or right or left
// along a row, where columns not chosen stay put and stop the slide.
class TransformSlide : public TransformOf<TransformSlide, AdjacentCellsTransform>
{
    Q_OBJECT

public:
    TransformSlide() : TransformOf(TransformType::Slide) {}

    QSet<QString> keywords() const override;
    QString description() const override;

protected:
    QString transformCells(Dataset &data, const QList<ColumnIndex> &columns, int direction) override;
    QString directionToolTip() const override;
    int fallbackDirection() const override;
    QString missingOptionSummary() const override;

private:
    // Each returns the number of columns or rows changed.
    int slideColumns(Dataset &data, const QList<ColumnIndex> &columns, bool down);
    int slideRows(Dataset &data, const QList<ColumnIndex> &columns, bool right);
};
