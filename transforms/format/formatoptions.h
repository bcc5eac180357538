#pragma once

#include <QStringList>

class Parameter;

// Options and option rules that the number transforms of this folder share.

// "Non_Numeric": what to do with a value that is no number (the InvalidNumberAction
// choices), "Leave" to start with.
Parameter *newNonNumericParameter(const QString &label, const QString &toolTip);

// The value of an Int option within its editor's range. A document edited by hand
// can store any number; one the transform cannot work with (a base of 0, a string
// of a billion decimals) is brought within the range, and a warning naming the
// option and both values is appended to warnings.
int intWithinEditorRange(const Parameter *option, QStringList &warnings);
