#pragma once

#include "transforms/framework/transform.h"

// Turns chosen columns into rows (wide to long): every input row becomes one row per
// chosen column, holding the row's other cells, the column's name in a new key
// column and its cell in a new value column.
class TransformGather : public TransformOf<TransformGather>
{
    Q_OBJECT

public:
    TransformGather() : TransformOf(TransformType::Gather) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
