#pragma once

#include "transforms/framework/transform.h"

#include <QString>

class Parameter;

// Options and message lines that several analysis transforms share, so that they
// read the same in each of them. The caller owns a new option.

// "Case_Sensitive", on by default, for transforms that lower-case values when off.
Parameter *newLowerCaseUnlessSensitiveParameter();
// "Drilldown": whether result rows record their source rows, off by default.
Parameter *newDrilldownParameter();

// "New_Name" is used only while "Auto_New_Name" is off; empty without either.
ParameterStates newNameStates(const Transform &transform);

// The closing line of a capped list of cell messages: "+ 1 other", "+ 2 others".
QString unlistedLine(int unlisted);
