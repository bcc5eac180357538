#pragma once

#include <QString>

class GraphScene;

// The command that runs a document without the window, and what it cannot address.
struct CommandLineText
{
    // One line: the program, the document, "-file" and "alias=location" for each
    // usable input and single-file output, then "-cli -verbose".
    QString text;
    // One warning a line; empty when none.
    QString warnings;
};

// The command for the diagram in scene, saved at documentPath (empty when never
// saved), run by programPath. Paths and "alias=location" values are quoted for a
// POSIX shell, so the command runs as shown whatever they hold.
CommandLineText commandLineText(const GraphScene &scene, const QString &programPath, const QString &documentPath);

// The text as one word of a POSIX shell command: in single quotes, each single
// quote inside written as '\''.
QString shellQuoted(const QString &text);
