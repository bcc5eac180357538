#pragma once

#include "transforms/framework/transform.h"

// Keeps the checked columns of its input and drops the others; every column is
// checked to start with.
class TransformRemoveCols : public TransformOf<TransformRemoveCols>
{
    Q_OBJECT

public:
    TransformRemoveCols() : TransformOf(TransformType::RemoveCols) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    // With applyDefaults every column of the new input is checked again.
    void setSourceNodes(const QList<Node *> &upstream, bool applyDefaults) override;
};
