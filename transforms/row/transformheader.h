#pragma once

#include "transforms/framework/transform.h"

// Moves the top rows into the header: each column's name is built from its cells in
// those rows, replacing the name it had or appended to it.
class TransformHeader : public TransformOf<TransformHeader>
{
    Q_OBJECT

public:
    TransformHeader() : TransformOf(TransformType::Header) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
