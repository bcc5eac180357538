#pragma once

#include "core/dataset.h"
#include "graph/transformnode.h"
#include "transforms/framework/transform.h"

#include <QList>
#include <QObject>
#include <QStringList>

// A transform of the given kind that computes nothing: the test sets its node's
// table. Count records drill-down rows, Verify verification results, Sort neither.
template <TransformType Type>
class ResultOnlyTransform : public TransformOf<ResultOnlyTransform<Type>>
{
public:
    ResultOnlyTransform() : TransformOf<ResultOnlyTransform<Type>>(Type) {}
    QString description() const override { return QString(); }
    Dataset execute(const QList<Node *> &, bool *) override { return Dataset(); }
};

// An up-to-date item of that kind holding table.
template <TransformType Type>
TransformNode *resultNode(const Dataset &table)
{
    auto *node = new TransformNode(new ResultOnlyTransform<Type>);
    *node->dataset() = table;
    node->setStatus(Node::UpToDate, false);
    return node;
}

// A table with a header; every row is as wide as the header.
inline Dataset makeTable(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset table;
    table.setColumnCount(header.size());
    table.setHeader(header);
    for (const QStringList &row : rows)
        table.appendRow(row, false);
    return table;
}

// The child of that class and object name; a test without it cannot go on.
template <class T>
T *child(const QObject *parent, const char *name)
{
    auto *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}
