#pragma once

#include "core/dataset.h"
#include "transforms/framework/transform.h"

#include <QSignalSpy>

// One run of a transform as its node makes it: messages cleared, then execute.
inline Dataset runTransform(Transform &transform, const QList<Node *> &inputs)
{
    transform.clearMessages();
    bool failed = false;
    return transform.execute(inputs, &failed);
}

// The fractions a spy on Transform::processed caught, in order.
inline QList<double> reportedFractions(const QSignalSpy &spy)
{
    QList<double> fractions;
    for (const QList<QVariant> &arguments : spy)
        fractions.append(arguments.at(0).toDouble());
    return fractions;
}

// Thrown from a progress report in place of the memory guard's exception, which
// ends a run the same way.
struct StoppedByGuard
{
};
