#pragma once

#include "transforms/framework/transform.h"

// Turns the table into a pivot table: the distinct values of one column become the
// rows, those of another the columns, and each cell summarises the values of a third
// column over the rows with that pair, with optional totals and drill-down links.
class TransformPivot : public TransformOf<TransformPivot>
{
    Q_OBJECT

public:
    TransformPivot() : TransformOf(TransformType::Pivot) {}

    QSet<QString> keywords() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
    QString description() const override;
    ParameterStates parameterStates() const override;
    void setSourceNodes(const QList<Node *> &upstream, bool applyDefaults) override;
};
