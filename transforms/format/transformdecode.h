#pragma once

#include "transforms/format/celledittransform.h"

// Converts the values of the chosen columns to or from Base64, URL (percent)
// encoding, escaped HTML or escaped XML.
class TransformDecode : public TransformOf<TransformDecode, CellEditTransform>
{
    Q_OBJECT

public:
    TransformDecode() : TransformOf(TransformType::Decode) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
