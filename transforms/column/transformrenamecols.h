#pragma once

#include "transforms/framework/transform.h"

// Gives columns new header names, found by reference so that a new name follows its
// column; reports the names that more than one column ends up with.
class TransformRenameCols : public TransformOf<TransformRenameCols>
{
    Q_OBJECT

public:
    TransformRenameCols() : TransformOf(TransformType::RenameCols) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
