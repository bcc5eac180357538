#pragma once

#include "transforms/framework/transform.h"

// What Fill, Unfill and Slide share: the options "Columns" and "Direction", and the
// walk over the cells of the chosen columns next to their neighbour in the
// direction (the cell above for Down, below for Up, to the left for Right, to the
// right for Left), which may lie in any column.
class AdjacentCellsTransform : public Transform
{
public:
    using Transform::Transform;

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;

protected:
    // Changes data, a copy of the input, in the chosen columns (ascending) and returns
    // the summary.
    virtual QString transformCells(Dataset &data, const QList<ColumnIndex> &columns, int direction) = 0;
    // The tooltip of "Direction"; %1 stands for its first entry.
    virtual QString directionToolTip() const = 0;
    // The direction taken when the stored one is no entry.
    virtual int fallbackDirection() const = 0;
    // The summary of a run without one of the options.
    virtual QString missingOptionSummary() const { return QString(); }

    enum Edit {
        // An empty cell takes its neighbour's value and feeds the next cell in turn,
        // so a value runs on over a stretch of empty cells.
        FillEmpty,
        // A non-empty cell equal to its neighbour is emptied, compared before the
        // neighbour is emptied itself, so the first of each run stays.
        EmptyRepeats
    };
    // "%1 changed, %2 unchanged" over the cells of columns, or "No changes".
    QString editCells(Dataset &data, QList<ColumnIndex> columns, int direction, Edit edit);
};
