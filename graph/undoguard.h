#pragma once

#include <QString>

class QObject;

// Where undo steps are kept: the main window's history of diagram snapshots. Code
// below the window opens and ends steps through UndoGuard, which reaches the host
// installed here; without a host (command-line runs, tests of lower layers) guards
// only keep count.
class UndoHost
{
public:
    virtual ~UndoHost() = default;
    // Keeps a snapshot of the diagram as it is, named after the edit about to be made.
    virtual void prepareUndo(const QString &text) = 0;
    // The edit is done: a step that changed nothing is dropped.
    virtual void finishUndo() = 0;
};

// Not owned; null removes the host. Returns the previous host.
UndoHost *setUndoHost(UndoHost *host);
UndoHost *undoHost();

// One user action is one undo step. Guards nest: only the outermost guard opens the
// step (with its text) and only its end finishes it, so an inner guard never splits
// the outer action. GUI thread only.
class UndoGuard
{
public:
    explicit UndoGuard(const QString &text) { begin(text); }
    ~UndoGuard() { end(); }
    UndoGuard(const UndoGuard &) = delete;
    UndoGuard &operator=(const UndoGuard &) = delete;

    // For steps that span several events (dragging items from the first move to the
    // mouse release). Every begin is matched by one end.
    static void begin(const QString &text);
    static void end();
    static bool isActive();
};

// Keys typed into one text field make one undo step, not a step a key. While a key
// is handled by a field, the application names the field with a TypingScope; the
// host then lets each step the field opens go on with its previous one, until
// another step comes between, the field loses the focus or Return is pressed in
// it. GUI thread only.
class TypingScope
{
public:
    // field null: nothing is being typed (an event inside the key's handling that
    // is not the key itself).
    explicit TypingScope(QObject *field);
    ~TypingScope();
    TypingScope(const TypingScope &) = delete;
    TypingScope &operator=(const TypingScope &) = delete;

    // The field whose key is being handled, or null.
    static QObject *field();

private:
    QObject *m_previous;
};
