#pragma once

#include "transforms/framework/transform.h"

// Adds a column holding, for every row, the average, median, sum, minimum or
// maximum of the numbers of one column over a window of neighbouring rows.
class TransformMoving : public TransformOf<TransformMoving>
{
    Q_OBJECT

public:
    TransformMoving() : TransformOf(TransformType::Moving) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
