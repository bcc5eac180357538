#pragma once

#include "io/writeprogress.h"

class Dataset;
class QString;
class QStringList;
class QTextStream;

// Writes the table as an XML document: the root element (rootName; "a.b" gives the
// element a holding b), one row element per row (rowName, nested the same way),
// and in it one element per column. Column names holding '.' nest into elements;
// columns whose names start with '_' become attributes of the element around them.
// aboveRoot and belowRoot are written as they stand, one line each, before and
// just inside the root's start tag. With removeEmpty, empty cells are left out,
// and so are elements and rows left empty.
//
// Texts are escaped; characters XML cannot hold at all (most control characters)
// are replaced with U+FFFD, and *warnings (when given) says how many. A column "a"
// beside columns "a.x" keeps its values in an attribute of the element a, which
// *warnings says once per column. Tag names are not changed: checkXmlTagName says
// which column names make invalid ones.
void writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec,
              const QString &aboveRoot, const QString &rootName, const QString &belowRoot, const QString &rowName,
              int indent, const QString &comment, bool removeEmpty, int lineEnding, QStringList *warnings,
              const WriteProgress &progress = WriteProgress());

// The text escaped for XML. As a name (content false) leading '!' are removed and
// spaces become '-'.
QString xmlNameOrContent(const QString &text, bool content);

// "Column name '%1' invalid as an XML tag: %2." for a column name that gives no
// valid tag; empty for a valid one, and for the names starting with '_' (attributes)
// or '!' (which the writer drops).
QString checkXmlTagName(const QString &columnName);
