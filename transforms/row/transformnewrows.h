#pragma once

#include "transforms/framework/transform.h"

// Adds rows above or below every row, the first or last row, or the rows matching a
// condition: a fixed number or a number read from a column, blank, copied or filled
// with one text.
class TransformNewRows : public TransformOf<TransformNewRows> {
    Q_OBJECT

public:
    TransformNewRows()
        : TransformOf(TransformType::NewRows)
    {
    }

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
