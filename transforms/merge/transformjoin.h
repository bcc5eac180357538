#pragma once

#include "transforms/framework/transform.h"

class Parameter;

// Puts the bottom input's columns beside the top input's, pairing rows by equal keys
// or by position; the options to add the rows without partner make it an inner,
// left, right or full outer join.
class TransformJoin : public TransformOf<TransformJoin>
{
    Q_OBJECT

public:
    TransformJoin() : TransformOf(TransformType::Join) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    bool updateInputOrder(const QList<Node *> &upstream) override;
    QString description() const override;
    QString iconFile() const override;
    QString topKeyParameterKey() const override;
    QString bottomKeyParameterKey() const override;
    QString caseSensitiveParameterKey() const override;
    ParameterStates parameterStates() const override;

private:
    struct Options;

    Dataset joinByKey(const Dataset &top, const Dataset &bottom, const Options &options);
    Dataset joinByRowNumber(const Dataset &top, const Dataset &bottom, const Options &options);
    void reportKeys(const Dataset &top, const Dataset &bottom, const Options &options,
                    const QSet<QString> &matchedKeys);
    bool isRowNumberMode() const;
};
