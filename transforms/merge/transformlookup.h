#pragma once

#include "transforms/merge/bottomvaluetransform.h"

// Adds a column to the top input holding, for every top row, the value of the
// bottom row (or rows) whose key matches the row's key: equal texts through a hash
// of the bottom keys, close texts by edit distance, or one of 21 comparisons in
// either direction.
class TransformLookup : public TransformOf<TransformLookup, BottomValueTransform>
{
    Q_OBJECT

public:
    TransformLookup();

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    QString description() const override;
    QString topKeyParameterKey() const override;
    QString bottomKeyParameterKey() const override;
    QString caseSensitiveParameterKey() const override;
    ParameterStates parameterStates() const override;

protected:
    bool hasOwnParameters() const override;
    void fillColumn(Dataset &result, const Dataset &top, const Dataset &bottom, const Columns &columns) override;

private:
    struct Run;
    class Cells;

    void matchExact(const Run &run, Cells &cells);
    void matchByComparison(const Run &run, int matchType, Cells &cells);
    void matchFuzzy(const Run &run, Cells &cells);
    // Emits progress for the pairs compared so far, every so many pairs, so that Stop
    // and the memory guard are heard while one top row meets a large bottom table.
    void reportPairProgress(qint64 &pairs, int topRow, int bottomRow, const Run &run);
};
