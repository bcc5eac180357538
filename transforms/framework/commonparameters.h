#pragma once

#include <QString>

class Node;
class Parameter;

// Options that many transforms share, each with its standard key, label, default
// and tooltip, so that they read the same in every pane and document. The caller
// owns the option (usually handing it straight to Transform::addParameter).

// "Case_Sensitive": case sensitive text matching, on by default.
Parameter *newCaseSensitiveParameter();
// "Auto_New_Name": whether the new column is named automatically, on by default.
Parameter *newAutoNewNameParameter();
// "New_Name": the name of the new column, defaultName to start with; counts as not
// set while empty.
Parameter *newNewNameParameter(const QString &defaultName);
// "Columns": the columns of source to work on; none chosen to start with, unless
// source has a single column, which is then chosen.
Parameter *newColumnsParameter(Node *source);
