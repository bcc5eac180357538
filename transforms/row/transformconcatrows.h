#pragma once

#include "transforms/framework/transform.h"

// Joins consecutive rows side by side: every N rows into one, a stream of cells cut
// where a cell meets (or fails) a condition, or the runs of rows sharing a key.
class TransformConcatRows : public TransformOf<TransformConcatRows> {
    Q_OBJECT

public:
    TransformConcatRows()
        : TransformOf(TransformType::ConcatRows)
    {
    }

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;

private:
    // Each mode fills result from input; false when a row would grow beyond what a
    // table can hold (result is then unusable).
    bool concatenateFixed(const Dataset &input, Dataset &result);
    bool concatenateVariable(const Dataset &input, Dataset &result);
    bool concatenateByKey(const Dataset &input, Dataset &result);
};
