#pragma once

#include "transforms/framework/transform.h"

// Completes a sequence of whole numbers or dates held in one column: every value
// between a minimum and a maximum that no row holds gets a new row, and the table
// is then sorted by that column.
class TransformSequence : public TransformOf<TransformSequence>
{
    Q_OBJECT

public:
    TransformSequence() : TransformOf(TransformType::Sequence) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    bool usesDateFormats() const override;
    ParameterStates parameterStates() const override;
};
