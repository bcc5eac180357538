#pragma once

#include "transforms/framework/transform.h"

#include <QList>

// Every combination of one row of each input, the cells of the chosen rows side by
// side, the topmost input's columns first and its rows changing slowest.
class TransformCross : public TransformOf<TransformCross>
{
    Q_OBJECT

public:
    TransformCross() : TransformOf(TransformType::Cross) {}

    QSet<QString> keywords() const override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    // True when the inputs are not in the order of the last execute.
    bool updateInputOrder(const QList<Node *> &upstream) override;
    QString description() const override;
    QString iconFile() const override;

private:
    // Node ids of the inputs of the last execute, in order; a clone starts without.
    QList<int> m_inputIds;
};
