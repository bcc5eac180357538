#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Ordering, counting and converting the values of one column.

// Whether a orders before b: as numbers when both read as numbers in the default
// locale, otherwise (or when the numbers are equal) as dates when dateFormat is
// set and both read as dates in it, otherwise as texts by UTF-16 code units.
// Not transitive over lists that mix numbers, dates and texts: sort with
// sortValues, not with this.
bool valueLessThan(const QString &a, const QString &b, const QString &dateFormat);

// Sorts numbers first (by value), then dates in dateFormat (by date), then the
// other texts; ties and texts by UTF-16 code units. Within a list of one kind this
// is the order of valueLessThan. Stable.
void sortValues(QStringList &values, const QString &dateFormat);

// The number of different texts (exact comparison); with skipEmpty the empty text
// does not count.
int distinctValueCount(const QStringList &values, bool skipEmpty);

// The number of values, or with skipEmpty of the non-empty ones.
int valueCount(const QStringList &values, bool skipEmpty);

// The keys with the highest count, in key order.
QStringList mostFrequentKeys(const QMap<QString, int> &counts);

// The values that read as numbers (textToDouble with these flags), in list order.
QList<double> numericValues(const QStringList &values, bool emptyIsZero, bool ignoreCurrency);
