#pragma once

#include <QString>
#include <QStringList>

class RunLog;

// What the program's arguments ask for.
struct CommandLineOptions
{
    bool commandLineMode = false; // -cli: run the document without the window
    bool verbose = false;         // -verbose: report the start, inputs, outputs and end
    bool newWindow = false;       // -new_window: open nothing but a named document
    bool version = false;
    bool build = false;
    QString document;         // absolute path of the named document; empty when none
    QStringList fileAliases;  // the values of -file: "alias=location"
    // The message that ends the process; empty when the arguments are sound.
    QString error;
    // Why the named document cannot be opened (not there, or no project document),
    // when the window is to open: it opens without a document and says so. In
    // command-line mode the same message is the error.
    QString documentError;
};

// Reads the arguments (the program's name first). Options begin with one or two
// dashes and are matched in any case; -log and -file take the next argument
// verbatim. The log sees the options as they are read: -cli switches it to
// command-line mode and -log opens its file at once; the version and build lines
// are reported through it. The first error stops the parse and is returned in
// CommandLineOptions::error; a document that cannot be opened is no error when no
// -cli is given (CommandLineOptions::documentError).
CommandLineOptions parseCommandLine(const QStringList &arguments, RunLog &log);

// The option name of an argument: lower case, without one leading dash and, when
// another follows, without that one too. Empty for an argument that is no option.
QString commandLineOptionName(const QString &argument);

// Whether the arguments ask for command-line mode, read by the same rules as the
// parse but without checking anything: the platform is chosen before the
// application, and so before the parse.
bool argumentsAskForCommandLineMode(const QStringList &arguments);

// The suffix every project document has.
QString documentSuffix();
