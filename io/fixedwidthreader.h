#pragma once

#include <QList>

class Dataset;
class QStringList;
class ReadReport;
class TextSource;
struct TextReadOptions;

// Text in columns of fixed widths, set by the user or guessed from the text.

// Reads every line of the source and cuts it as parseFixedWidth does; empty lines
// are dropped and counted first when the options ignore empty rows. A table too
// big for memory leaves the table empty and the report failed.
void readFixedWidthText(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report);

// Cuts each line into cells at the widths: those of the options in mode Manual,
// else guessed (and noted in the infos in mode Automatic). The widths used and the
// first lines read go to the report. The last column takes the rest of its line.
// No lines leave the table as it is.
void parseFixedWidth(const QStringList &lines, const TextReadOptions &options, Dataset &dataset, ReadReport &report);

// Column widths from the columns of non-blank characters in a sample of at most
// 200 lines from the middle of the text; the most common layout of groups of
// lines wins.
QList<int> guessFixedWidths(const QStringList &lines);
