#pragma once

#include "transforms/format/celledittransform.h"

// Removes a number of characters from the start or the end of each value of the
// chosen columns.
class TransformChop : public TransformOf<TransformChop, CellEditTransform>
{
    Q_OBJECT

public:
    TransformChop() : TransformOf(TransformType::Chop) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
