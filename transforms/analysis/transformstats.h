#pragma once

#include "transforms/framework/transform.h"

// Adds one statistic of the numbers in the chosen columns: a row with the value of
// every column, a column with the value of every row, or both, where they meet the
// statistic of all the numbers together.
class TransformStats : public TransformOf<TransformStats>
{
    Q_OBJECT

public:
    TransformStats() : TransformOf(TransformType::Stats) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
