#pragma once

#include "transforms/framework/transform.h"

// Appends one column holding the same text in every row.
class TransformNewCol : public TransformOf<TransformNewCol>
{
    Q_OBJECT

public:
    TransformNewCol() : TransformOf(TransformType::NewCol) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
