#pragma once

#include "transforms/framework/transform.h"

// Fills the empty cells of the chosen columns with the average, median or mode of
// the column's other values, taken from every row or only from the rows that agree
// with the row being filled on other columns.
class TransformImpute : public TransformOf<TransformImpute>
{
    Q_OBJECT

public:
    TransformImpute() : TransformOf(TransformType::Impute) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
