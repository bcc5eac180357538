#pragma once

#include "transforms/framework/transform.h"

// Passes on a number of the input's rows, in input order: spread evenly, the first,
// the last, or chosen at random from a stored seed, so that a sample repeats.
class TransformSample : public TransformOf<TransformSample> {
    Q_OBJECT

public:
    TransformSample()
        : TransformOf(TransformType::Sample)
    {
    }

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;

private:
    // Each appends k of the input's rows (0 <= k < row count) to result.
    void sampleEvenly(const Dataset &input, int k, Dataset &result);
    void sampleTop(const Dataset &input, int k, Dataset &result);
    void sampleBottom(const Dataset &input, int k, Dataset &result);
    void sampleForQuality(const Dataset &input, int k, quint32 seed, Dataset &result);
    void sampleForSpeed(const Dataset &input, int k, quint32 seed, Dataset &result);
};
