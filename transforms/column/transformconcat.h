#pragma once

#include "transforms/framework/transform.h"

// Joins, row by row, the values of the chosen columns into a new last column, in
// the table's column order, with a delimiter between them.
class TransformConcat : public TransformOf<TransformConcat>
{
    Q_OBJECT

public:
    TransformConcat() : TransformOf(TransformType::Concat) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
