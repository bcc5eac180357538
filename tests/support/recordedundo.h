#pragma once

#include "graph/undoguard.h"

#include <QStringList>

// Installed as the undo host while it lives: records the steps opened and finished,
// so a test can check that one action made one step with its name.
class RecordedUndo : public UndoHost
{
public:
    RecordedUndo() : m_previous(setUndoHost(this)) {}
    ~RecordedUndo() override { setUndoHost(m_previous); }
    RecordedUndo(const RecordedUndo &) = delete;
    RecordedUndo &operator=(const RecordedUndo &) = delete;

    void prepareUndo(const QString &text) override
    {
        m_steps.append(text);
        ++m_open;
    }
    void finishUndo() override
    {
        --m_open;
        ++m_finished;
    }

    // The names of the steps opened, in order.
    const QStringList &steps() const { return m_steps; }
    int finished() const { return m_finished; }
    bool allFinished() const { return m_open == 0; }
    void clear()
    {
        m_steps.clear();
        m_finished = 0;
    }

private:
    UndoHost *m_previous;
    QStringList m_steps;
    int m_open = 0;
    int m_finished = 0;
};
