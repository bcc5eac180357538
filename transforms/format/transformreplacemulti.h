#pragma once

#include "transforms/format/celledittransform.h"

// Applies an ordered list of replace terms (a text, a whole value, a regular
// expression, an empty value or a class of characters, each with its replacement)
// to every value of the chosen columns; find and replacement texts may name other
// columns of the row.
class TransformReplaceMulti : public TransformOf<TransformReplaceMulti, CellEditTransform>
{
    Q_OBJECT

public:
    TransformReplaceMulti() : TransformOf(TransformType::ReplaceMulti) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
