#pragma once

#include "graph/undoguard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class GraphScene;
class QTimer;

// The window's undo history by snapshots of the whole diagram. Before every edit
// the live scene is copied (options, positions and connections; the tables are
// shared, never copied) and kept in a list of at most ten, newest first; undo and
// redo make one of them the live scene. An edit that changed nothing (a run
// alone included) leaves no step; the keys typed into one field are one step
// (TypingScope). A restored diagram keeps its results, but an output whose file a
// later state wrote over is made stale, so that it is written again. No widgets:
// the window shows the scene given by liveSceneChanged and refreshes its actions
// on labelsChanged.
//
// Ownership: the entries belong to the history; the live scene belongs to the
// window while it is in no entry. A scene that stops being live and is in no entry
// is deleted (later, so that a slot of it on the stack is safe).
//
// The rule that keeps this safe: a command (an edit, an undo or redo step,
// loading, saving or closing a document) never lets the event loop turn in its
// middle, so that no key, click or queued call sent ahead runs inside it and
// replaces or frees the scene or an item the command still holds. Such input is
// handled after the command, in the order typed; a repaint the command wants
// comes with the next turn. The one turn a command may reach is that of the run it
// ends with, under the window's lock (graph/graphscene.h). Code that must turn the
// loop elsewhere does it through turnEventLoop (core/ui/eventloopturn.h), which
// keeps deferred deletes for after the work; a modal dialog takes the input for
// itself alone.
class UndoHistory : public QObject, public UndoHost
{
    Q_OBJECT

public:
    static constexpr int MaxSnapshots = 10;

    explicit UndoHistory(GraphScene *liveScene, QObject *parent = nullptr);
    ~UndoHistory() override;

    GraphScene *liveScene() const { return m_live; }
    // A new or loaded document: the history is emptied and scene becomes live.
    void setLiveScene(GraphScene *scene);

    void prepareUndo(const QString &text) override;
    void finishUndo() override;
    // Neither swaps the scene while it runs.
    void undo();
    void redo();
    void clear();

    bool canUndo() const;
    bool canRedo() const;
    // "&Undo <edit>" and "&Redo <edit>", or "&Undo" and "&Redo" when disabled.
    QString undoLabel() const;
    QString redoLabel() const;
    int count() const { return m_entries.size(); }
    // -1 while the live scene is newer than every entry, else its entry.
    int index() const { return m_index; }

    // The automatic run of a restored diagram waits the preference processing_delay
    // as it stands when the undo or redo is made. Stopping it answers whether one
    // was waiting; restarting waits the whole delay again.
    bool stopPendingRun();
    void restartPendingRun();

signals:
    // Before each snapshot (the window saves the auto-recovery document).
    void aboutToSnapshot();
    // scene is live now and previous is shown no more: the window swaps the scene
    // it shows and its connections.
    void liveSceneChanged(GraphScene *scene, GraphScene *previous);
    void labelsChanged();

protected:
    // Ends the typing step of a field on leaving it or on Return.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void snapshot(const QString &text);
    // The steps of field (null: none) go on with the head entry from now on.
    void followTyping(QObject *field);
    void restore();
    // Takes the entry out; deletes it unless it is the live scene.
    void drop(int entry);

    QPointer<GraphScene> m_live;
    QList<QPointer<GraphScene>> m_entries; // newest first
    int m_index = -1;
    QTimer *m_runTimer;
    // The text field being typed into and the entry its typing opened.
    QPointer<QObject> m_typingField;
    QPointer<GraphScene> m_typingEntry;
};
