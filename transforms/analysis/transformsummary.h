#pragma once

#include "transforms/framework/transform.h"

// Profiles the chosen columns: one row per measure (counts of empty, numeric,
// boolean, date and text values, distinct values, lengths, numeric range, and
// optionally statistics and dates), one column per chosen column.
class TransformSummary : public TransformOf<TransformSummary>
{
    Q_OBJECT

public:
    TransformSummary() : TransformOf(TransformType::Summary) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
