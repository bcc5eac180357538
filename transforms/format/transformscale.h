#pragma once

#include "transforms/framework/transform.h"

// Rescales the numbers of the chosen columns in place: to a given sum, to a given
// maximum, or linearly onto a range, over all values, each column or each row.
class TransformScale : public TransformOf<TransformScale>
{
    Q_OBJECT

public:
    TransformScale() : TransformOf(TransformType::Scale) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
