#pragma once

#include "transforms/format/celledittransform.h"

// Tidies the whitespace of the chosen columns: trims, turns line feeds, tabs and
// other space characters into spaces, removes carriage returns, collapses runs of
// spaces and strips characters that do not print; each clean-up can be switched off.
class TransformWhitespace : public TransformOf<TransformWhitespace, CellEditTransform>
{
    Q_OBJECT

public:
    TransformWhitespace() : TransformOf(TransformType::Whitespace) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
};
