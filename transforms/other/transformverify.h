#pragma once

#include "transforms/framework/transform.h"

// Checks its input against the verification rules of its Rules option: six rules
// about the whole dataset and, per column, rules about its name and values. The
// input passes through with every failure marked on its cells, rows and columns;
// rows can be kept or removed by their failures. Failures of severity Error put
// the node into error.
class TransformVerify : public TransformOf<TransformVerify>
{
    Q_OBJECT

public:
    TransformVerify();

    QString description() const override;
    QSet<QString> keywords() const override;
    // True when a column with rules is of the Date type: its format may be
    // inferred from the preferred date formats.
    bool usesDateFormats() const override;
    ParameterStates parameterStates() const override;
    void createParameters(const QList<Node *> &inputs, bool applyDefaults) override;
    Dataset execute(const QList<Node *> &inputs, bool *failed) override;
};

// The 1-based numbers of rows joined by ","; when total is larger than their
// number, "…+N more" follows for the N rows left out.
QString rowListText(const QList<RowIndex> &rows, qint64 total);
