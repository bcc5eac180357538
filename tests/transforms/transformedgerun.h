#pragma once

// Running one transform on test nodes, for the tests of what golden cases cannot
// reach (early returns, progress, columns changed upstream).

#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TransformType)

// Columns a, b, ... (as many as names) with references 7*1, 7*2, ... and rows of
// "<column name><row>".
inline std::unique_ptr<TestNode> tableNode(const QStringList &names, int rows)
{
    auto node = std::make_unique<TestNode>(names);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QString &name : names)
            cells.append(name + QString::number(r));
        node->data().appendRow(cells, false);
    }
    return node;
}

// A transform of that type with options for input, as a new item gets them.
inline std::unique_ptr<Transform> madeFor(TransformType type, Node *input)
{
    std::unique_ptr<Transform> transform(createTransform(type));
    transform->createParameters({input}, true);
    return transform;
}

inline Dataset runOn(Transform &transform, const QList<Node *> &inputs)
{
    transform.clearMessages();
    bool failed = false;
    return transform.execute(inputs, &failed);
}

// The fractions processed() reports during one run.
inline QList<double> progressOf(Transform &transform, Node *input)
{
    QSignalSpy spy(&transform, &Transform::processed);
    runOn(transform, {input});
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    return fractions;
}

// Column references of the test node's columns, by their 1-based serials.
inline QVariant refsOf(const QList<int> &serials)
{
    QList<ColumnRef> refs;
    for (int serial : serials)
        refs.append(TestNode::ref(serial));
    return columnRefListToVariant(refs);
}

// The early returns every transform shares: with no input or two inputs an empty
// table and no summary; with its option dropped missing, an empty table and summary.
inline void verifyEarlyReturns(Transform &transform, Node *input, const QString &dropped, const QString &summary)
{
    for (const QList<Node *> &inputs : {QList<Node *>(), QList<Node *>{input, input}}) {
        QCOMPARE(runOn(transform, inputs).columnCount(), 0);
        QVERIFY(transform.summary().isEmpty());
    }
    QList<Parameter *> kept = transform.parameters();
    QVERIFY(kept.removeOne(transform.parameter(dropped)));
    transform.setParameters(kept);
    QCOMPARE(runOn(transform, {input}).columnCount(), 0);
    QCOMPARE(transform.summary(), summary);
}

// The same for a transform of that type that works on a "Columns" option, both
// columns of a two-column table chosen; the test's row is fetched from the columns
// type, dropped and summary.
inline void verifyEarlyReturnsOnChosenColumns()
{
    QFETCH(TransformType, type);
    QFETCH(QString, dropped);
    QFETCH(QString, summary);
    const auto input = tableNode({"a", "b"}, 3);
    const auto transform = madeFor(type, input.get());
    transform->parameter("Columns")->setValue(refsOf({1, 2}));
    verifyEarlyReturns(*transform, input.get(), dropped, summary);
}
