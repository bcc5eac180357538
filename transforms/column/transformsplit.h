#pragma once

#include "transforms/framework/transform.h"

// Cuts the values of one column into parts (at a text or regular-expression
// delimiter, or by character lengths) and spreads the parts over new columns at the
// right of the table or over copies of the row.
class TransformSplit : public TransformOf<TransformSplit>
{
    Q_OBJECT

public:
    TransformSplit() : TransformOf(TransformType::Split) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
