#pragma once

#include <QList>
#include <QPointer>

class QObject;

// Blocks the signals of several objects for a scope, so that refilling controls
// does not echo back into the model. An object already blocked when added is left
// to whoever blocked it; objects destroyed during the scope are skipped at its end.
class SignalBlockerList
{
public:
    SignalBlockerList() = default;
    explicit SignalBlockerList(QObject *object) { add(object); }
    ~SignalBlockerList();
    SignalBlockerList(const SignalBlockerList &) = delete;
    SignalBlockerList &operator=(const SignalBlockerList &) = delete;

    void add(QObject *object);

private:
    QList<QPointer<QObject>> m_objects;
};
