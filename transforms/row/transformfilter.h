#pragma once

#include "transforms/framework/transform.h"

// Keeps, or removes, the rows that match a list of terms, combined by any or all;
// can be switched off without losing its terms.
class TransformFilter : public TransformOf<TransformFilter>
{
    Q_OBJECT

public:
    TransformFilter() : TransformOf(TransformType::Filter) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
