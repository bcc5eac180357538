#pragma once

#include "transforms/framework/transform.h"

// Passes its input on unchanged: a second item carrying the same table, which
// helps to lay out a diagram.
class TransformClone : public TransformOf<TransformClone>
{
    Q_OBJECT

public:
    TransformClone() : TransformOf(TransformType::Clone) {}

    QSet<QString> keywords() const override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
