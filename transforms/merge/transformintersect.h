#pragma once

#include "transforms/merge/keyfiltertransform.h"

// Keeps the top input's rows whose key the bottom input also holds, and reports the
// keys found on one side only.
class TransformIntersect : public TransformOf<TransformIntersect, KeyFilterTransform>
{
    Q_OBJECT

public:
    TransformIntersect() : TransformOf(TransformType::Intersect) {}

    QSet<QString> keywords() const override;
    QString description() const override;

protected:
    QString topKeyToolTip() const override;
    QString bottomKeyToolTip() const override;
    bool keepsMatchedRows() const override { return true; }
    bool collectsMatchedKeys() const override { return true; }
    Dataset resultForOneInput(const Dataset &input) const override;
    Dataset resultWithoutKeys(const Dataset &top, Dataset columnsOnly) override;
    void report(const Run &run, const Dataset &result) override;
};
