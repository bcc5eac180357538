#pragma once

#include "transforms/format/celledittransform.h"

// Rewrites the letters of the chosen columns in one of nine case styles.
class TransformCase : public TransformOf<TransformCase, CellEditTransform>
{
    Q_OBJECT

public:
    TransformCase() : TransformOf(TransformType::Case) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
