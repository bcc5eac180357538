/*
 * Checks scope objects that change the state of a widget, an object or the application while they
 * live and put it back in their destructors, then a wheel event filter and single turns of the
 * event loop. The bare braces set how long each guard lives, so a check after a closing brace sees
 * what the destructor left behind. The recurring rule is that a guard undoes only what it changed
 * itself: a state that was already there, or that an outer guard set, must survive it.
 */
#include "core/ui/eventloopturn.h"
#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// The shape of the application's override cursor; -1 when there is none.
int overrideShape()
{
    // This is the top of Qt's stack of override cursors; one pushed beneath it does not show here.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// Turns the wheel towards the user, 120 being the angle of one notch. One step therefore scrolls a
// pane down or takes a spin box from 50 to 49.
void turnWheel(QWidget *widget, int steps)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent event(centre, widget->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system (sendEvent would clear the mark): only such wheel
    // events travel on to the parents of a widget that ignores them.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

} // namespace

class TestScopeGuards : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, also after a failed one. The cursor stack
    // belongs to the application, and one test ends with a cursor still pushed, so without this
    // the next would not start from -1. Each restore takes off one cursor, hence the loop.
    void cleanup()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void signalBlockerBlocksEachObjectOnce()
    {
        QObject a;
        QObject b;
        {
            SignalBlockerList guard;
            guard.add(&a);
            // A repeat must not count as an object that was blocked beforehand, or the guard would
            // leave it blocked at the end.
            guard.add(&a);
            guard.add(&b);
            guard.add(nullptr);
            QVERIFY(a.signalsBlocked());
            QVERIFY(b.signalsBlocked());
            {
                SignalBlockerList inner;
                inner.add(&a);
            }
            QVERIFY2(a.signalsBlocked(), "an inner guard leaves the object to the outer one");
        }
        QVERIFY(!a.signalsBlocked());
        QVERIFY(!b.signalsBlocked());
    }

    void signalBlockerLeavesOthersBlocks()
    {
        QObject object;
        object.blockSignals(true);
        {
            SignalBlockerList guard(&object);
        }
        QVERIFY(object.signalsBlocked());
    }

    void signalBlockerSkipsDestroyedObjects()
    {
        QObject survivor;
        auto doomed = std::make_unique<QComboBox>();
        {
            SignalBlockerList guard;
            guard.add(doomed.get());
            guard.add(&survivor);
            // The object dies while the guard still lists it. The guard's destructor has to pass
            // over it and still reach the survivor, which was added later.
            doomed.reset();
        }
        QVERIFY(!survivor.signalsBlocked());
    }

    void waitCursorsNest()
    {
        QCOMPARE(overrideShape(), -1);
        {
            WaitCursor outer;
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            {
                WaitCursor middle;
                {
                    WaitCursor inner;
                    // Counts the living guards, not the cursors pushed: three guards share a
                    // single cursor.
                    QCOMPARE(WaitCursor::busyCount(), 3);
                }
                QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            }
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            QGuiApplication::restoreOverrideCursor(); // the wait cursor was the only one pushed
            QCOMPARE(overrideShape(), -1);
            // Puts back what the check above took off, so that the outer guard finds a wait cursor
            // to remove when it ends.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QCOMPARE(overrideShape(), -1);
        QCOMPARE(WaitCursor::busyCount(), 0);
    }

    void waitCursorRestoresOnlyItsOwnCursor()
    {
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        {
            WaitCursor guard;
            // An override cursor that is already showing stays in view while the guard lives.
            QCOMPARE(overrideShape(), int(Qt::PointingHandCursor));
        }
        QCOMPARE(overrideShape(), int(Qt::PointingHandCursor));
        // A single restore empties the stack, so the guard left nothing of its own on it.
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(overrideShape(), -1);

        // A cursor pushed on top of the wait cursor and still showing is not taken off.
        {
            WaitCursor guard;
            QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
        }
        QCOMPARE(overrideShape(), int(Qt::IBeamCursor));
    }

    void arrowCursorOverAQuestion()
    {
        {
            WaitCursor run;
            {
                ArrowCursorScope question;
                QCOMPARE(overrideShape(), int(Qt::ArrowCursor));
                // Work begun while the question is open must not cover the arrow. Being declared
                // later, this guard is destroyed before the arrow scope, and the wait cursor of
                // the run shows again after both.
                WaitCursor inner;
                QCOMPARE(overrideShape(), int(Qt::ArrowCursor));
            }
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
        }
        QCOMPARE(overrideShape(), -1);
    }

    void updateBlockerNests()
    {
        // A null widget is accepted and does nothing.
        UpdateBlocker none(nullptr);
        QWidget widget;
        {
            UpdateBlocker outer(&widget);
            QVERIFY(!widget.updatesEnabled());
            {
                UpdateBlocker inner(&widget);
            }
            QVERIFY(!widget.updatesEnabled());
        }
        QVERIFY(widget.updatesEnabled());

        // Updates are off before the guard starts, so its end must not turn them on.
        widget.setUpdatesEnabled(false);
        {
            UpdateBlocker guard(&widget);
        }
        QVERIFY(!widget.updatesEnabled());
    }

    void wheelScrollsThePaneUntilTheSpinBoxHasFocus()
    {
        QScrollArea pane;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *other = new QLineEdit; // takes the focus when the pane shows
        layout->addWidget(other);
        auto *spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        installWheelFilter(spin);
        layout->addWidget(spin);
        // Makes the content far taller than the 200 pixel pane, so the scroll bar has somewhere to
        // go.
        layout->addSpacing(2000);
        // The layout is filled first because the pane gives the content its size hint at this
        // point. It also takes ownership of the content.
        pane.setWidget(content);
        pane.resize(200, 200);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        other->setFocus();
        QVERIFY(!spin->hasFocus());
        // StrongFocus takes focus by Tab and click but not by the wheel, so wheeling over the box
        // cannot focus it.
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);

        turnWheel(spin, 1);
        QCOMPARE(spin->value(), 50);
        QVERIFY(pane.verticalScrollBar()->value() > 0);

        // Back to 0, so that the later check shows whether the second wheel step leaked through to
        // the pane.
        pane.verticalScrollBar()->setValue(0);
        // The click goes to the line edit inside the spin box, which hands the focus on to the box
        // itself.
        QTest::mouseClick(spin->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(spin->hasFocus());
        QCOMPARE(spin->focusPolicy(), Qt::WheelFocus);
        turnWheel(spin, 1);
        QCOMPARE(spin->value(), 49);
        QCOMPARE(pane.verticalScrollBar()->value(), 0);

        other->setFocus();
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);
    }

    void wheelFilterIgnoresOtherWidgets()
    {
        QWidget plain;
        MouseWheelEventFilter filter(nullptr);
        plain.installEventFilter(&filter);
        // Gaining focus gave the spin box WheelFocus in the test above; a plain widget sent the
        // same event must keep its NoFocus.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(&plain, &focus);
        QCOMPARE(plain.focusPolicy(), Qt::NoFocus);
    }

    // What an event handled in a turn of the loop in the middle of some work asks
    // to delete later (a key typed ahead replacing what the work holds) lives until
    // the work is back in the loop above it, also through the turns nested in that
    // event. Qt alone would delete it at the work's next turn.
    void turnsOfTheLoopKeepDeferredDeletesForAfterTheWork()
    {
        // A QPointer turns null when its object is deleted, which is how the checks below tell
        // whether a delete has happened.
        QPointer<QObject> replaced(new QObject);
        QPointer<QObject> replacedInside(new QObject);
        QTimer::singleShot(0, replaced.data(), [&] {
            replaced->deleteLater();
            // Queued from inside the handler, so it fires in the nested turns that follow and asks
            // for its delete one level deeper.
            QTimer::singleShot(0, replacedInside.data(), [&] { replacedInside->deleteLater(); });
            turnEventLoop();
            turnEventLoop();
            QVERIFY(replacedInside);
        });
        // The first turn runs the handler above; the second gives the pending deletes a chance to
        // come too early.
        turnEventLoop();
        turnEventLoop();
        QVERIFY(replaced);
        QVERIFY(replacedInside);
        // The test function is called without an event loop above it, so the postponed deletes are
        // sent by hand; the null receiver takes in all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!replaced);
        QVERIFY(!replacedInside);
    }
};

QTEST_MAIN(TestScopeGuards)
#include "tst_scopeguards.moc"
