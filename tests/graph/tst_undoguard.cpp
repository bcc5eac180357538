/*
 * Checks that nested undo guards, scoped or opened and closed across events, count as one action:
 * the outermost names the step and its end finishes it. RecordedUndo collects the steps and ends.
 */
#include "graph/undoguard.h"
#include "tests/support/recordedundo.h"

#include <QtTest>

class TestUndoGuard : public QObject
{
    Q_OBJECT

private slots:
    void outermostGuardMakesTheStep();
    void stepsSpanningEvents();
    void withoutHostGuardsOnlyCount();
};

void TestUndoGuard::outermostGuardMakesTheStep()
{
    RecordedUndo undo;
    {
        UndoGuard outer(QStringLiteral("duplicate branch"));
        QVERIFY(UndoGuard::isActive());
        {
            UndoGuard inner(QStringLiteral("add connection"));
        }
        // The inner end must not finish the outer action's step.
        QCOMPARE(undo.finished(), 0);
        // Still inside outer: locals are destroyed in reverse order, so second ends first and
        // outer's end closes the step.
        UndoGuard second(QStringLiteral("add connection"));
    }
    QVERIFY(!UndoGuard::isActive());
    QCOMPARE(undo.steps(), QStringList{QStringLiteral("duplicate branch")});
    QCOMPARE(undo.finished(), 1);
}

void TestUndoGuard::stepsSpanningEvents()
{
    RecordedUndo undo;
    UndoGuard::begin(QStringLiteral("move item(s)"));
    UndoGuard::begin(QStringLiteral("snap on")); // inside the drag: no step of its own
    UndoGuard::end();
    QVERIFY(UndoGuard::isActive());
    UndoGuard::end();
    UndoGuard::end(); // unmatched: ignored
    QVERIFY(!UndoGuard::isActive());
    QCOMPARE(undo.steps(), QStringList{QStringLiteral("move item(s)")});
    QCOMPARE(undo.finished(), 1);
    { UndoGuard next(QStringLiteral("delete")); }
    // Had the unmatched end pushed the count below zero, next would not have been an outermost
    // guard.
    QCOMPARE(undo.steps().size(), 2);
}

void TestUndoGuard::withoutHostGuardsOnlyCount()
{
    // No RecordedUndo lives here, so there is no host to tell.
    QCOMPARE(undoHost(), nullptr);
    UndoGuard guard(QStringLiteral("add note"));
    QVERIFY(UndoGuard::isActive());
}

QTEST_GUILESS_MAIN(TestUndoGuard)
#include "tst_undoguard.moc"
