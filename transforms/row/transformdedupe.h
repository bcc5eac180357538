#pragma once

#include "transforms/framework/transform.h"

// Removes the rows that duplicate an earlier row on the key columns (exactly or
// fuzzily, optionally ignoring case, whitespace and punctuation), keeps only those
// rows, or keeps every row and describes its duplicate group. DuplicateFinder does
// the matching.
class TransformDedupe : public TransformOf<TransformDedupe>
{
    Q_OBJECT

public:
    TransformDedupe() : TransformOf(TransformType::Dedupe) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;

    QString caseSensitiveParameterKey() const override;
    QString columnsParameterKey() const override;
    QString matchTypeParameterKey() const override;
    QString ignoreSpacesParameterKey() const override;
    QString ignorePunctuationParameterKey() const override;
    QString fuzzinessParameterKey() const override;
    QString dedupeModeParameterKey() const override;

    ParameterStates parameterStates() const override;
};
