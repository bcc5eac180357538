#pragma once

#include "transforms/framework/transform.h"

// The frequency table of one column: each distinct value with the number of rows
// holding it, sorted by count or by value, each row linked to its source rows.
class TransformCount : public TransformOf<TransformCount>
{
    Q_OBJECT

public:
    TransformCount() : TransformOf(TransformType::Count) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
