#include "core/ui/eventloopturn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>

namespace {

// Installed on the application while a turn is under way: takes the deferred
// deletes that Qt would carry out in the turn and asks for them again afterwards,
// at the level of the code that turned the loop.
class DeferredDeleteHold : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        m_held.append(watched);
        return true;
    }

    QList<QPointer<QObject>> takeHeld()
    {
        QList<QPointer<QObject>> held;
        held.swap(m_held);
        return held;
    }

private:
    QList<QPointer<QObject>> m_held;
};

int g_turnDepth = 0;
DeferredDeleteHold *g_hold = nullptr;

class TurnScope
{
public:
    explicit TurnScope(QCoreApplication *application) : m_application(application)
    {
        if (g_turnDepth++ == 0) {
            g_hold = new DeferredDeleteHold;
            m_application->installEventFilter(g_hold);
        }
    }

    ~TurnScope()
    {
        const QList<QPointer<QObject>> held = g_hold->takeHeld();
        if (--g_turnDepth == 0) {
            m_application->removeEventFilter(g_hold);
            delete g_hold;
            g_hold = nullptr;
        }
        // Asked for at this level, they wait for the loop above the work; in an
        // outer turn the hold takes them again.
        for (const QPointer<QObject> &object : held) {
            if (object)
                object->deleteLater();
        }
    }

    TurnScope(const TurnScope &) = delete;
    TurnScope &operator=(const TurnScope &) = delete;

private:
    QCoreApplication *m_application;
};

} // namespace

void turnEventLoop(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    const TurnScope scope(application);
    QCoreApplication::processEvents(flags);
}
