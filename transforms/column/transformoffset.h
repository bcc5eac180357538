#pragma once

#include "transforms/framework/transform.h"

// Shifts the values of the chosen columns up or down by a number of rows; values
// pushed off one end come back at the other with wrap-around, or are lost and the
// vacated cells get a fill text.
class TransformOffset : public TransformOf<TransformOffset>
{
    Q_OBJECT

public:
    TransformOffset() : TransformOf(TransformType::Offset) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
