#pragma once

#include "transforms/format/celledittransform.h"

// Replaces each value of the chosen columns by a part of it: a run of characters at
// an offset from the start or the end, or what a regular expression finds (its
// first group when it has one).
class TransformExtract : public TransformOf<TransformExtract, CellEditTransform>
{
    Q_OBJECT

public:
    TransformExtract() : TransformOf(TransformType::Extract) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
