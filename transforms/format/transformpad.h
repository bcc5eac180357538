#pragma once

#include "transforms/format/celledittransform.h"

// Lengthens the values of the chosen columns to a minimum length with a padding
// character at the left or the right end; longer values are left alone.
class TransformPad : public TransformOf<TransformPad, CellEditTransform>
{
    Q_OBJECT

public:
    TransformPad() : TransformOf(TransformType::Pad) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
