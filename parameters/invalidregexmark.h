#pragma once

class QLineEdit;

// Marks a field whose text is taken as a regular expression that does not compile:
// a frame in the warning colour and the reason, as the transform gives it, before
// the field's own tool tip. A text holding column variables is only known per row,
// when it runs, and is not marked.
void markInvalidRegex(QLineEdit *field, bool takenAsRegex);
