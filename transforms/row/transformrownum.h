#pragma once

#include "transforms/framework/transform.h"

// Appends a column numbering the rows from a start value, growing by an increment
// once every so many rows.
class TransformRowNum : public TransformOf<TransformRowNum>
{
    Q_OBJECT

public:
    TransformRowNum() : TransformOf(TransformType::RowNum) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
