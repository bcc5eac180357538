#pragma once

#include "core/positions.h"
#include "transforms/framework/transform.h"

class Dataset;

// The shared part of Intersect and Subtract: both keep the top input's columns and
// filter its rows by whether their key is among the bottom input's keys, and differ
// only in which rows they keep, what they return when something is missing and what
// they report.
class KeyFilterTransform : public Transform
{
    Q_OBJECT

public:
    explicit KeyFilterTransform(TransformType type) : Transform(type) {}

    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    bool updateInputOrder(const QList<Node *> &upstream) override;
    QString topKeyParameterKey() const override;
    QString bottomKeyParameterKey() const override;
    QString caseSensitiveParameterKey() const override;

protected:
    // What one filtering run saw, for the report of the derived class.
    struct Run
    {
        const Dataset *top = nullptr;
        const Dataset *bottom = nullptr;
        QString topLabel;
        QString bottomLabel;
        ColumnIndex topKey;
        ColumnIndex bottomKey;
        bool caseSensitive = true;
        // Top rows whose key the bottom input holds: how many, and the first few.
        int matchedRowCount = 0;
        QList<RowIndex> firstMatchedRows;
        // Their keys (lower case when matching ignores case); only collected when
        // collectsMatchedKeys() says so.
        QSet<QString> matchedKeys;
    };

    // The two tooltips in which the transforms differ.
    virtual QString topKeyToolTip() const = 0;
    virtual QString bottomKeyToolTip() const = 0;
    // Whether the top rows whose key the bottom input holds are the ones kept.
    virtual bool keepsMatchedRows() const = 0;
    virtual bool collectsMatchedKeys() const = 0;
    // The result with only one input (the summary is set).
    virtual Dataset resultForOneInput(const Dataset &input) const = 0;
    // The result when a key column is not chosen, given the top table and an empty
    // result that already has its columns; sets the summary.
    virtual Dataset resultWithoutKeys(const Dataset &top, Dataset columnsOnly) = 0;
    // Messages and summary after filtering; result holds the kept rows.
    virtual void report(const Run &run, const Dataset &result) = 0;
};
