#pragma once

class Dataset;
class QString;
class ReadReport;
struct TextReadOptions;

// Reading JSON into a table: one JSON document (an object, or an array whose
// elements are the records) or JSON lines (one object per line). Nested objects
// give dotted column names; arrays give more rows (layout Long) or numbered
// columns (layout Wide), as options.jsonArraysAsRows says.

// The longest JSON text read, in characters. The parsed document takes about
// eight times the text's size in memory on top of the text, so a longer text is
// refused as too big rather than risk the process.
constexpr int MaxJsonTextLength = 256 * 1024 * 1024;

// Fills the dataset (its header holds the column names) and returns true; false,
// with the dataset untouched and the reason among the report's warnings (none for
// an empty text), when the text is not readable as JSON or JSON lines. The caller
// marks the report failed.
bool parseJson(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report);
