#pragma once

#include "transforms/framework/transform.h"

#include <QList>

// Puts the tables of its inputs one under another, topmost input first, aligning
// the columns of each later input under the columns already there, by header name
// or by position; optional separator rows divide the inputs.
class TransformStack : public TransformOf<TransformStack>
{
    Q_OBJECT

public:
    TransformStack() : TransformOf(TransformType::Stack) {}

    // Also copies the order of the inputs last seen.
    Transform *clone() const override;
    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    // True when the inputs are not in the order last seen (the result then changes).
    bool updateInputOrder(const QList<Node *> &upstream) override;
    QString description() const override;
    QString iconFile() const override;
    ParameterStates parameterStates() const override;

private:
    class Run;

    // Node ids of the inputs, in the order last seen.
    QList<int> m_inputIds;
};
