#pragma once

#include "transforms/framework/transform.h"

// Appends a column filled row by row from a text template whose column references
// "$(name)" or "$(number)" are replaced by the row's cells.
class TransformSubstitute : public TransformOf<TransformSubstitute>
{
    Q_OBJECT

public:
    TransformSubstitute() : TransformOf(TransformType::Substitute) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
