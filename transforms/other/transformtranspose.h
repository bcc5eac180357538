#pragma once

#include "transforms/framework/transform.h"

// Swaps rows and columns; the column names take part as the first row, so they
// end up in the first column, and the new first row can become the header.
class TransformTranspose : public TransformOf<TransformTranspose>
{
    Q_OBJECT

public:
    TransformTranspose() : TransformOf(TransformType::Transpose) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
