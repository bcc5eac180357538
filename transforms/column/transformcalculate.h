#pragma once

#include "transforms/framework/transform.h"

// Adds a column computed row by row from one column, or from a column and a second
// column or a constant, by one of the operations of calculateoperations.h.
class TransformCalculate : public TransformOf<TransformCalculate>
{
    Q_OBJECT

public:
    TransformCalculate();

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
