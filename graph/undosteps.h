#pragma once

class QString;

// Opens and closes the undo steps of edits made directly on the canvas (dragging
// items). The main window installs its undo handling; without one nothing is
// recorded. GUI thread only.
class UndoSteps
{
public:
    virtual ~UndoSteps();

    // Opens a step with that description unless one is open already.
    virtual void begin(const QString &description) = 0;
    virtual bool isActive() const = 0;
    // Closes the open step.
    virtual void end() = 0;
};

// The installed undo handling, or null.
UndoSteps *undoSteps();
// Installs it (not owned; null removes it) and returns the one installed before.
UndoSteps *setUndoSteps(UndoSteps *steps);
