#pragma once

#include "transforms/framework/transform.h"

// Converts the numbers of the chosen columns, in place, from one unit of measure
// to another of the same dimension (through the dimension's base unit).
class TransformUnits : public TransformOf<TransformUnits>
{
    Q_OBJECT

public:
    TransformUnits() : TransformOf(TransformType::Units) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
