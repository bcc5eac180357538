#pragma once

#include "transforms/merge/bottomvaluetransform.h"

// Adds a column to the top input holding, for the number in each top row's sample
// column, the value that the bottom input's sample points give at that number:
// on the straight line between the two neighbouring points, or the value of the
// nearer one.
class TransformInterpolate : public TransformOf<TransformInterpolate, BottomValueTransform>
{
    Q_OBJECT

public:
    TransformInterpolate();

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    QString description() const override;

protected:
    bool hasOwnParameters() const override;
    void fillColumn(Dataset &result, const Dataset &top, const Dataset &bottom, const Columns &columns) override;
};
