#pragma once

#include "transforms/framework/transform.h"

// The Pearson correlation coefficient of every pair of the chosen columns, as a
// square table with the column names as row labels and as headers.
class TransformCorrelate : public TransformOf<TransformCorrelate>
{
    Q_OBJECT

public:
    TransformCorrelate() : TransformOf(TransformType::Correlate) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
