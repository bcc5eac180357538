#pragma once

#include "core/positions.h"

#include <QSet>
#include <QString>
#include <QStringList>

class Dataset;

// Helpers of the keyed two-input transforms: the values that guessing key columns
// compares, and the reports on the keys after a run. Transform wraps the reports
// so that each transform appends them to its own messages.

// The distinct cell texts of column in the first maxRows rows; when there are more
// than maxValues of them, only the maxValues lowest (in QString order) remain.
QSet<QString> distinctColumnValues(const Dataset *data, ColumnIndex column, int maxRows, int maxValues);
// How many values of a are also in b; the empty text counts only with countEmpty.
int sharedValueCount(const QSet<QString> &a, const QSet<QString> &b, bool countEmpty);
QSet<QString> toLowerSet(const QSet<QString> &values);

// The warning for a key column number (1-based) that names no column of data; empty
// when it does. where names the key option ("Top key column").
QString keyColumnRangeWarning(const QString &where, ColumnNumber number, const Dataset *data);

// Message blocks about the keys in keyColumn of data; where names the key option
// ("Top key column"). Each is empty when there is nothing to report or the column
// does not exist.
QStringList duplicateKeysMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                                 bool caseSensitive);
QStringList whitespaceKeysMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn);
// misses receives the number of rows whose key is not in keysInBoth.
QStringList keyMissesMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                             const QSet<QString> &keysInBoth, bool caseSensitive, int *misses);
