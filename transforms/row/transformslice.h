#pragma once

#include "transforms/framework/transform.h"

class SingleRowCondition;

// Keeps, or removes, one continuous run of rows: from the first row or the first or
// last row matching a condition, to the last row or the next or last row matching a
// second condition.
class TransformSlice : public TransformOf<TransformSlice> {
    Q_OBJECT

public:
    TransformSlice()
        : TransformOf(TransformType::Slice)
    {
    }

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;

private:
    // The first row from first towards last (either way, both included) that
    // matches; -1 when none does. Progress runs from progressFrom over progressSpan.
    int findRow(const SingleRowCondition &condition, int first, int last, double progressFrom, double progressSpan);
};
