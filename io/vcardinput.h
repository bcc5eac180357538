#pragma once

class Dataset;
class QString;
class ReadReport;
struct TextReadOptions;

// Reading vCard text into a table: each card between "BEGIN:VCARD" and
// "END:VCARD" is a row, each property name (the text before a line's first colon:
// group, name and parameters together) a column, in the order the names first
// occur. Folded lines are unfolded; values are taken as they stand, without
// decoding. A property that occurs again in a card fills the numbered columns
// name.1, name.2, ..., so that no value is lost.

// Fills the dataset (its header holds the property names) and returns true; false
// only for an empty text, with the dataset untouched. The caller marks the report
// failed.
bool parseVcard(const QString &text, const TextReadOptions &options, Dataset &dataset, ReadReport &report);
