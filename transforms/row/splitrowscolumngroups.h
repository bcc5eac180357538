#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
struct SplitRowsSpec;

// The 0-based indexes of the columns before which every row of input is cut, in
// ascending order; the pieces are the runs of columns between them (from column 0
// and up to the last column). Empty when rows are not cut; otherwise *widest gets
// the width of the widest piece. dateFormats are the preferred formats, used when
// the match value of a name test is a date.
//
// A name test with a regular expression that does not compile cuts nothing and
// puts its warning in *invalidRegex (when given).
QList<int> splitRowsColumnGroups(const SplitRowsSpec &spec, const Dataset *input, const QStringList &dateFormats,
                                 bool caseSensitive, int *widest, QString *invalidRegex = nullptr);
