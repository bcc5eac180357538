#pragma once

#include "transforms/framework/transform.h"

// Puts the columns in the order the user dragged them into; columns the order does
// not name (added upstream later) follow in their own order.
class TransformReorder : public TransformOf<TransformReorder>
{
    Q_OBJECT

public:
    TransformReorder() : TransformOf(TransformType::Reorder) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
