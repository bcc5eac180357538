#pragma once

#include "transforms/framework/transform.h"

// Appends a column of pseudo-random reals or integers drawn uniformly from a
// range. The generator restarts from the stored seed at every run, so a document
// gives the same column on every run and machine.
class TransformRandom : public TransformOf<TransformRandom>
{
    Q_OBJECT

public:
    TransformRandom() : TransformOf(TransformType::Random) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
