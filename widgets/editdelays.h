#pragma once

class QTimer;

// How long a delayed field waits after the last change before it reports: 1000 ms
// for edits of the model, 400 ms for filters. Tests shorten them; a field reads the
// value each time it restarts its timer.
int delayedEditMsecs();
void setDelayedEditMsecs(int msecs);
int filterEditMsecs();
void setFilterEditMsecs(int msecs);

// Stops the timer and starts it again, single-shot, for msecs.
void restartDelay(QTimer &timer, int msecs);
