#pragma once

#include "transforms/framework/transform.h"

// Counts the sequences of N consecutive words (n-grams) in one column, for every N
// in a range, or sums a numeric column over the rows holding each one; the
// longest and most frequent first, each row linked to its source rows.
class TransformNgram : public TransformOf<TransformNgram>
{
    Q_OBJECT

public:
    TransformNgram() : TransformOf(TransformType::Ngram) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
