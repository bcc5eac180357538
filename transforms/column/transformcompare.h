#pragma once

#include "transforms/framework/transform.h"

// Compares, row by row, a cell of one column with the cell of another by a match
// operator and appends a column of "true" and "false".
class TransformCompare : public TransformOf<TransformCompare>
{
    Q_OBJECT

public:
    TransformCompare() : TransformOf(TransformType::Compare) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
