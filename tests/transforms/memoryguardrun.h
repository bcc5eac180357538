#pragma once

// Running a transform in a transform item whose memory guard is set just above what
// the process holds, for the tests of loops that a document's counts can make
// grow beyond memory.

#include "core/systeminfo.h"
#include "graph/connection.h"
#include "graph/maxmemoryexception.h"
#include "graph/nodeprogress.h"
#include "graph/transformnode.h"
#include "tests/settings/testsettings.h"
#include "tests/transforms/framework/testnode.h"

#include <QGraphicsScene>
#include <QtTest>

namespace memoryguardrun {
inline qint64 &now()
{
    static qint64 value = 0;
    return value;
}
// Every report is a new time window, so each one reads the process memory.
inline qint64 steppingClock()
{
    return now() += 1000;
}
} // namespace memoryguardrun

// Runs transform (its options already set for input) in an item fed by input, both
// taken over by the run, and checks that the run ends with the guard's exception and message, not with the
// process out of memory.
inline void verifyStopsAtMemoryGuard(Transform *transform, TestNode *input)
{
    TestSettings store;
    setProgressClock(memoryguardrun::steppingClock);
    QGraphicsScene scene;
    auto *node = new TransformNode(transform);
    scene.addItem(input);
    scene.addItem(node);
    scene.addItem(new Connection(input, node));
    store.store()->setMaxMemoryUsage(processMemoryInGiB() + 0.1);
    QVERIFY_EXCEPTION_THROWN(node->process(false, false), MaxMemoryException);
    setProgressClock(nullptr);
    QCOMPARE(node->status(), int(Node::Error));
    QCOMPARE(node->warningsText(false), QStringLiteral("Maximum memory exceeded"));
}
