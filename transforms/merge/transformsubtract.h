/*
 * Declares a key filter that drops matched rows: it answers the questions of its base class, with
 * keepsMatchedRows and collectsMatchedKeys both false, and adds its own texts and report.
 */
#pragma once

#include "transforms/merge/keyfiltertransform.h"

// Removes the top input's rows whose key the bottom input also holds.
class TransformSubtract : public TransformOf<TransformSubtract, KeyFilterTransform>
{
    Q_OBJECT

public:
    TransformSubtract() : TransformOf(TransformType::Subtract) {}

    QSet<QString> keywords() const override;
    QString description() const override;

protected:
    QString topKeyToolTip() const override;
    QString bottomKeyToolTip() const override;
    bool keepsMatchedRows() const override { return false; }
    bool collectsMatchedKeys() const override { return false; }
    Dataset resultForOneInput(const Dataset &input) const override;
    // columnsOnly goes unused here; the whole top table is returned.
    Dataset resultWithoutKeys(const Dataset &top, Dataset columnsOnly) override;
    void report(const Run &run, const Dataset &result) override;
};
