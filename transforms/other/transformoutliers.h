#pragma once

#include "transforms/framework/transform.h"

// Scores the numbers of one column by how far they lie outside the interquartile
// box or from the mean, and changes, removes, keeps or overwrites the outliers;
// can add the scores as a column.
class TransformOutliers : public TransformOf<TransformOutliers>
{
    Q_OBJECT

public:
    TransformOutliers() : TransformOf(TransformType::Outliers) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
