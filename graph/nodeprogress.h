#pragma once

#include <QtGlobal>

// Process-wide parts of the progress reports of nodes and of the run that shows
// them. GUI thread only.

// Milliseconds of the wall clock as the progress throttles read it. A clock can be
// installed in its place (tests step one by hand); null restores the system clock.
using ProgressClock = qint64 (*)();
qint64 progressClockMsecs();
void setProgressClock(ProgressClock clock);

// How a run lets the event loop turn (so that Stop is seen and the window
// repaints): turnEventLoop with user input, which the window's lock keeps to Stop
// and the view. The application installs its own, which beats the status bar's
// heart first; null (the start) turns the loop without it.
using EventPump = void (*)();
void setEventPump(EventPump pump);
void letEventLoopRun();

// What a run in the window does when the process uses more memory than the
// preference max_memory_usage allows: asks the user, stores a raised limit and
// returns true to go on, or returns false to leave the program. The main window
// installs it; null (the start) means nobody can be asked.
using MemoryLimitPrompt = bool (*)(double currentGiB, double maximumGiB);
void setMemoryLimitPrompt(MemoryLimitPrompt prompt);
MemoryLimitPrompt memoryLimitPrompt();

// While one lives, the memory guard asks nobody: the node over the limit ends in
// error with "Maximum memory exceeded" and throws MaxMemoryException, which the
// run catches to end as failed. Command-line and batch runs hold one. Scopes nest.
class UnattendedRunScope
{
public:
    UnattendedRunScope();
    ~UnattendedRunScope();
    UnattendedRunScope(const UnattendedRunScope &) = delete;
    UnattendedRunScope &operator=(const UnattendedRunScope &) = delete;

    static bool isActive();
};

// Whether the memory guard would ask the user now: a prompt is installed and no
// unattended run is going.
bool memoryGuardAsksUser();
