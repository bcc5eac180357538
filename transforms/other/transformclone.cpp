/*
 * Copies the table of its single input to its output and says so in the summary.
 */
#include "transforms/other/transformclone.h"

#include "core/dataset.h"
#include "graph/node.h"

QSet<QString> TransformClone::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("clones"), QStringLiteral("copy"), QStringLiteral("copies"),
                        QStringLiteral("exact"), QStringLiteral("duplicates")};
}

Dataset TransformClone::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    // Without exactly one input the result is an empty table and no summary is set.
    if (inputs.size() != 1)
        return result;
    // A copy of the table, so the input node keeps its own.
    result = *inputs.first()->dataset();
    setSummary(QStringLiteral("Cloned"));
    return result;
}

QString TransformClone::description() const
{
    return QStringLiteral("Make an identical copy. Can be useful to improve the Center pane layout.");
}
