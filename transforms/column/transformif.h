#pragma once

#include "transforms/framework/transform.h"

// Appends a column whose value in each row comes from the first branch of an
// IF / ELSE IF / ELSE table whose conditions all hold, else from the ELSE value.
class TransformIf : public TransformOf<TransformIf>
{
    Q_OBJECT

public:
    TransformIf() : TransformOf(TransformType::If) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
