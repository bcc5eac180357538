#pragma once

#include "transforms/framework/transform.h"

// Appends a column with the running total of a numeric column, over all rows or
// separately for each value of a grouping column.
class TransformTotal : public TransformOf<TransformTotal>
{
    Q_OBJECT

public:
    TransformTotal() : TransformOf(TransformType::Total) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
