#pragma once

#include "core/dataset.h"
#include "transforms/framework/transform.h"
#include "tests/transforms/framework/testnode.h"

#include <QSignalSpy>

#include <memory>

// An input node whose column "a" holds the keys and "b" each row's 0-based number;
// "a" and "b" carry the references 7*1 and 7*2.
inline std::unique_ptr<TestNode> keyNode(const QStringList &keys)
{
    auto node = std::make_unique<TestNode>(QStringList{"a", "b"});
    for (int r = 0; r < keys.size(); ++r)
        node->data().appendRow({keys.at(r), QString::number(r)}, false);
    return node;
}

// A transform of that class with its options made for input.
template <class T>
std::unique_ptr<T> transformFor(Node *input)
{
    auto transform = std::make_unique<T>();
    transform->createParameters({input}, true);
    return transform;
}

// One execute, its messages cleared first as the node clears them.
inline Dataset runOn(Transform &transform, Node *input, bool *failed = nullptr)
{
    transform.clearMessages();
    bool ignored = false;
    bool *flag = failed ? failed : &ignored;
    *flag = false;
    return transform.execute({input}, flag);
}

// The fractions that a spy on Transform::processed caught, in order.
inline QList<double> progressFractions(const QSignalSpy &spy)
{
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    return fractions;
}
