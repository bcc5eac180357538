#pragma once

class Dataset;
class QString;
class QStringList;

// The variables of an input's meta information: tokens "$(Name)" replaced by the
// time of reading, the machine, the user, the table's size and the file's facts.

// "$(%1)" with the name.
QString metaInfoVariableToken(const QString &name);
// The tokens in the order of their names; without file variables those of names
// starting with "File" are left out.
QStringList metaInfoVariableNames(bool withFileVariables);
// The value of one token for this file, sheet and table. File tokens give an
// empty text without a path and "(file not found)" for a missing file.
QString metaInfoVariableValue(const QString &token, const QString &path, const QString &sheet,
                              const Dataset &data);
// The text with every known token replaced; file tokens only when there is a path.
QString substituteMetaInfoVariables(const QString &text, const QString &path, const QString &sheet,
                                    const Dataset &data);
