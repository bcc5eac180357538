#pragma once

class Dataset;
class QString;
class ReadReport;
struct TextReadOptions;

// Reading XML into a table. Every child node of the document element is a record:
// its attributes (as "_name") and nested elements become columns named by their
// element path, the text inside an element is its value, and repeated elements
// give more rows (layout Long) or numbered columns (layout Wide), as
// options.jsonArraysAsRows says. The text is read as a stream, one record held at
// a time, so the document's size is bounded only by the text's.

// Documents nested deeper than this many elements are refused.
constexpr int MaxXmlDepth = 1024;

// Fills the dataset (its header holds the column names) and returns true; false,
// with the dataset untouched and the parser's message among the report's warnings,
// when the text is not well-formed XML. The caller marks the report failed.
bool parseXml(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report);
