#pragma once

#include "transforms/framework/transform.h"

// Appends copies of the chosen columns after the last column, a chosen number of
// copies of each, with the name of its source.
class TransformCopy : public TransformOf<TransformCopy>
{
    Q_OBJECT

public:
    TransformCopy() : TransformOf(TransformType::Copy) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
