/*
 * Blocks each object as it is added and holds it by a guarded pointer, so that the destructor
 * unblocks what add() blocked and skips deleted objects.
 */
#include "core/ui/signalblockerlist.h"

#include <QObject>

SignalBlockerList::~SignalBlockerList()
{
    for (const QPointer<QObject> &object : qAsConst(m_objects)) {
        if (object)
            object->blockSignals(false);
    }
}

void SignalBlockerList::add(QObject *object)
{
    if (!object || object->signalsBlocked())
        return;
    for (const QPointer<QObject> &entry : qAsConst(m_objects)) {
        if (entry == object)
            return;
    }
    m_objects.append(QPointer<QObject>(object));
    object->blockSignals(true);
}
