#pragma once

#include "io/writeprogress.h"

class Dataset;
class QString;
struct EncodingIssues;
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
// The document always has its root element, rows or none. Texts are escaped;
// characters XML cannot hold at all (most control characters) are replaced with
// U+FFFD, and *warnings (when given) says how many. A column "a" beside columns
// "a.x" keeps its values in an attribute of the element a, and columns that come
// to the same attribute keep the later one's values: *warnings says either once
// per column. Names that are no XML names are written as valid ones
// (xmlNameOrContent); checkXmlTagName and checkXmlElementName say which and how.
// Characters the encoding cannot hold are counted in *issues.
void writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec,
              const QString &aboveRoot, const QString &rootName, const QString &belowRoot, const QString &rowName,
              int indent, const QString &comment, bool removeEmpty, int lineEnding, QStringList *warnings,
              const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);

// The text escaped as content (content true), or the element or attribute name
// the writer makes of it: leading '!' removed, spaces as '-', and then made a
// valid XML name (validXmlName).
QString xmlNameOrContent(const QString &text, bool content);

// "Column name '%1' invalid as an XML tag: %2. Written as '%3'." for a column name
// with a dotted part that is no XML name (the part after a leading '_' for an
// attribute), and "Column name '%1' invalid as an XML tag: starts with 'xml'." for
// a reserved one; empty for a valid name.
QString checkXmlTagName(const QString &columnName);

// The same for the root or row name of the document: "%1 '%2' invalid as an XML
// tag: %3. Written as '%4'." with option naming the option ("Root name").
QString checkXmlElementName(const QString &option, const QString &name);
