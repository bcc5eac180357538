#pragma once

#include "transforms/framework/transform.h"

// Collapses the rows that share their values in the key columns into one row per
// key, in order of first occurrence; every other column keeps the first or last
// value, a sum, extreme, average or the values joined, as its option says.
class TransformUnique : public TransformOf<TransformUnique>
{
    Q_OBJECT

public:
    TransformUnique() : TransformOf(TransformType::Unique) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    bool usesDateFormats() const override;
    ParameterStates parameterStates() const override;
};
