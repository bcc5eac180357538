#pragma once

class QStringList;

// The program's main(): prepares the process, builds the application and the
// window and runs the event loop; the exit code of the process.
int runQuarrow(int argc, char *argv[]);

// The new-handler: logs "Out of memory" and aborts, saving nothing.
[[noreturn]] void outOfMemoryHandler();

// Connects the standard streams to the console of the parent process. A process
// started from a terminal has them already, so there is nothing to do.
bool attachParentConsole();

// Chooses the offscreen platform for a command-line run when no platform was
// chosen, so that the run needs no display. Call before the application exists.
void chooseHeadlessPlatform(const QStringList &arguments);
