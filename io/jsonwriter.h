#pragma once

#include "io/writeprogress.h"

#include <QMap>

class Dataset;
class QString;
struct EncodingIssues;
class QStringList;
class QTextStream;

// Writes the table as a JSON array with one object per row. Column names holding
// '.' nest into objects ("a.b" gives the member b of the object a). columnTypes
// gives each column's JsonValueType (a missing column is a String). Every file
// written is valid JSON:
// - a Boolean cell that does not read as one is written null, and a Number or Raw
//   data cell that is not a valid JSON number or value is written as a string;
//   each adds to *issueCount, and the first five are described in *issues;
// - a column "a" beside columns "a.x" keeps its values in a member of the object
//   a, which *warnings (when given) says once per column.
// With removeEmpty, empty cells are left out, and so are objects and rows left
// without members. An empty part of a column name (".NET", "a..b") is a member
// with the empty name. Characters the encoding cannot hold are counted in
// *encodingIssues.
void writeJson(QTextStream &stream, const Dataset &dataset, const QMap<int, int> &columnTypes, bool bom,
               const QString &codec, int indent, bool removeEmpty, int lineEnding, int *issueCount,
               QStringList *issues, QStringList *warnings, const WriteProgress &progress = WriteProgress(),
               EncodingIssues *encodingIssues = nullptr);

// The text as the inside of a JSON string: '"', '\' and '/' preceded by '\', and
// every control character (U+0000 to U+001F) and every half of a surrogate pair
// that stands alone written as \uXXXX.
QString jsonEscape(const QString &text);

// Whether the text is one JSON value (surrounding whitespace allowed), or one JSON
// number, by the letter of the JSON grammar.
bool isJsonText(const QString &text);
bool isJsonNumber(const QString &text);
