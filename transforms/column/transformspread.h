#pragma once

#include "transforms/framework/transform.h"

// Turns key and value pairs into columns (long to wide): every distinct key becomes
// a column and every distinct combination of the other columns a row, whose cells
// take the value of the input row with that combination and key.
class TransformSpread : public TransformOf<TransformSpread>
{
    Q_OBJECT

public:
    TransformSpread() : TransformOf(TransformType::Spread) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    void setSourceNodes(const QList<Node *> &upstream, bool applyDefaults) override;
};
