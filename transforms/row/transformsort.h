#pragma once

#include "transforms/framework/transform.h"

// Orders the rows by one or more columns, each ascending or descending, with dates
// and numbers recognised; can add a rank column, over the whole table or per group.
class TransformSort : public TransformOf<TransformSort>
{
    Q_OBJECT

public:
    TransformSort() : TransformOf(TransformType::Sort) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
