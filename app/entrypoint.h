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

// Whether the window can be shown without trying: false when no platform was
// chosen and the system has no display to offer the default one.
bool displayAvailable();

// What starting the window without a display ends with, after the lines that
// -version and -build ask for: one line saying so and suggesting -cli (exit code
// 1); or, for arguments in error (a document that cannot be opened among them),
// their message (exit code -1).
int reportNoDisplay(const QStringList &arguments);

// Installs the program's message handler; call before the application exists. The
// program's own messages go to the console as they are. Qt's diagnostics go there
// too while the window runs, but never in a command-line run. A platform that
// cannot start while the application is made ends the process with one line that
// says so instead of Qt's abort.
void installMessageHandler(const QStringList &arguments);
