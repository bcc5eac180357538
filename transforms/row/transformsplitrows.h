#pragma once

#include "transforms/framework/transform.h"

// Cuts every row into several shorter rows before chosen columns (by name, at the
// repeats of a name, or every so many columns), so that side-by-side blocks of
// columns become one row each.
class TransformSplitRows : public TransformOf<TransformSplitRows>
{
    Q_OBJECT

public:
    TransformSplitRows() : TransformOf(TransformType::SplitRows) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
};
