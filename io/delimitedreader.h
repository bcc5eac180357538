#pragma once

#include <QChar>

class Dataset;
class QString;
class ReadReport;
class TextSource;
struct TextReadOptions;

// Delimited text (CSV, TSV and the like) into a table. Each reader starts from the
// beginning of the source and replaces the table's contents; notes go to the
// report's infos, ragged rows to its warnings.

// The delimiter and quoting of the options, guessing those set to Automatic, then
// the parse. A table too big for memory leaves the table empty and the report
// failed.
void readDelimited(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report);

// The most frequent of comma, semicolon, pipe, caret, tab and unit separator in the
// first 4096 characters, the earlier one winning a tie; a comma when none occurs.
// note explains the guess.
QChar guessDelimiter(TextSource &source, QString &note);

// Double quotes enclose values, which may then hold delimiters, line breaks and
// doubled quotes. Ignored rows count records.
void parseQuotedDelimited(TextSource &source, QChar delimiter, const TextReadOptions &options, Dataset &dataset,
                          ReadReport &report);
// Every line is one record and quotes are ordinary characters. Ignored rows count
// lines, each piece between carriage returns counting as one.
void parseUnquotedDelimited(TextSource &source, QChar delimiter, const TextReadOptions &options, Dataset &dataset,
                            ReadReport &report);
