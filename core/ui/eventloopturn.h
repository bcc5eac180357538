#pragma once

#include <QEventLoop>

// The one way the program lets the event loop turn in the middle of its own work:
// a run's progress (so that Stop is seen and the window repaints), a long
// analysis with a Stop button, start-up before the first document opens.
//
// An object whose deletion was asked for while the loop turns here (deleteLater)
// is deleted only once control is back in the event loop above that work, never
// in this turn: Qt would otherwise delete it here when deleteLater was called from
// a deeper event, while the code below this turn may still hold it (an undo step
// replacing the scene a command is working on, a pane replaced while it is shown).
//
// With QEventLoop::ExcludeUserInputEvents, keys and clicks stay queued and are
// handled after the work, in the order typed; timers and queued calls still run.
// Without it, user input is handled in the turn: only a run under the window's
// lock, or an analysis whose owner checks itself afterwards, may do that.
//
// Commands (an edit, an undo step, loading or closing a document) do not turn the
// loop at all; graph/undohistory.h gives the rule. GUI thread only; turns nest.
void turnEventLoop(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
