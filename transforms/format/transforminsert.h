#pragma once

#include "transforms/format/celledittransform.h"

// Adds a text, which may hold column variables, at the start or the end of each
// value of the chosen columns.
class TransformInsert : public TransformOf<TransformInsert, CellEditTransform>
{
    Q_OBJECT

public:
    TransformInsert() : TransformOf(TransformType::Insert) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
