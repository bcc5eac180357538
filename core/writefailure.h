#pragma once

class QString;

// Why no file can be written at path at all: its folder does not exist, its
// folder is a file, or the path is a folder. Empty when none of these holds.
QString placeProblem(const QString &path);

// The message of a file that could not be written at path: failed (such as
// "Unable to write '...'"), then ": " and why: the place problem, or else
// systemReason (Permission denied, No space left on device, ...); failed alone
// when there is nothing to say. Every writer of files says it this way, so the
// user knows what to mend.
QString writeFailureMessage(const QString &failed, const QString &path, const QString &systemReason);
