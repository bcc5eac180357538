#pragma once

#include "io/writeprogress.h"

class Dataset;
class QString;
class QStringList;
class QTextStream;
struct EncodingIssues;

// Writes the table as vCard 3.0 records, one card per row. Every column becomes a
// property named by its output column name, in column order, empty values
// included; names are not mapped to vCard's own. A name that is no property name
// (vcardPropertyNames), or BEGIN, END or VERSION, would split or fold a card: it is
// written as an extension property instead, which *warnings says once per column.
// A value is trimmed, its colons are written "\:" and its line breaks become
// spaces, which *warnings counts. Characters the encoding cannot hold are counted
// in *issues.
void writeVcard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int lineEnding,
                QStringList *warnings, const WriteProgress &progress = WriteProgress(),
                EncodingIssues *issues = nullptr);

// The properties the columns of those names are written as. A vCard 3.0 property
// line starts with an optional group and '.', the name, and parameters each after
// a ';' (a name, and '=' with values, like the EMAIL;TYPE=INTERNET of a vCard read
// in); groups, names and parameter names are letters, digits and '-'. Such a name
// stays as it is unless it is BEGIN, END or VERSION. Any other becomes "X-"
// followed by the name with each character but letters, digits and '-' as '-'
// (the column number for an empty name; no second "X-"), numbered "-2", "-3", ...
// where another column has that property already.
QStringList vcardPropertyNames(const QStringList &names);
