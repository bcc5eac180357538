#pragma once

#include "graph/maxmemoryexception.h"
#include "graph/nodeprogress.h"
#include "tests/settings/testsettings.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/transform.h"

#include <QSignalSpy>
#include <QtTest>

namespace memoryguardcheck {
// Milliseconds of a clock 300 ms further at every reading, so that every report of a
// node passes its time window; its first reading lowers the memory limit below what
// any process uses.
inline qint64 &now()
{
    static qint64 milliseconds = 0;
    return milliseconds;
}

inline qint64 steppingClock()
{
    if (now() == 0)
        settings()->setMaxMemoryUsage(1e-6);
    now() += 300;
    return now();
}

// The system clock again when the check ends, also when it fails.
struct ClockScope
{
    ClockScope()
    {
        now() = 0;
        setProgressClock(steppingClock);
    }
    ~ClockScope() { setProgressClock(nullptr); }
};
} // namespace memoryguardcheck

// Executes transform on inputs for a node in an unattended run whose memory guard
// finds the process within bounds at the first progress report and beyond them at
// the next: that second report, which the transform must make before its work is
// done, ends the run with the guard's exception and message.
inline void verifyMemoryGuardStopsAtSecondReport(Transform &transform, const QList<Node *> &inputs)
{
    TestSettings preferences;
    settings()->setMaxMemoryUsage(1000.0);
    const memoryguardcheck::ClockScope clock;
    UnattendedRunScope unattended;
    TestNode node({});
    node.setStatus(Node::Processing);
    // The spy first: the guard's exception leaves the slots after it uncalled.
    QSignalSpy progress(&transform, &Transform::processed);
    QObject::connect(&transform, &Transform::processed, &node, &Node::onProcessed);
    bool failed = false;
    QVERIFY_EXCEPTION_THROWN(transform.execute(inputs, &failed), MaxMemoryException);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(node.status(), int(Node::Error));
    QCOMPARE(node.warningsText(false), QStringLiteral("Maximum memory exceeded"));
}
