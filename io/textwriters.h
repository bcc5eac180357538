#pragma once

#include "io/writeprogress.h"

struct EncodingIssues;

class Dataset;
class QChar;
class QString;
class QStringList;
class QTextStream;

// Writers of a whole table as line-oriented text. Each one sets the codec (by name;
// an unknown name leaves the stream's codec as it is) and the byte order mark on the
// stream, writes every line with the ending lineEndingText(lineEnding) gives, and
// flushes. They never open, close or check the device: the caller checks
// stream.status() and the device afterwards. When given issues, they note an
// unknown encoding and the characters the encoding cannot hold.

// The warnings of an output about its encoding (the option's value as given, and
// what the writer found); empty when there is nothing to say.
QStringList encodingWarnings(const QString &encoding, const EncodingIssues &issues);

// The names Markdown, YAML and vCard give the columns: the column names, or
// "value1", "value2", ... for a table without a header.
QStringList outputColumnNames(const Dataset &dataset);

// Delimited text (also used for fixed width). quoting: 0 as needed, 1 always,
// 2 never. With quoting never, values holding the delimiter or a line break have
// those characters replaced; *warning (when given) then receives a text saying so
// and is otherwise left alone.
void writeDelimited(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int delimiter,
                    QChar customDelimiter, int quoting, int lineEnding, bool writeHeader, QString *warning,
                    const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);

// A large table written as delimited or plain text through a device in UTF-8 is
// formatted and encoded in blocks of rows on worker threads and written in order;
// the bytes, progress reports and issues are those of one thread. From how many
// rows, the rows of a block and the threads (0: one per core, up to 16); tests
// lower them.
struct ParallelWriteLimits
{
    int minimumRows = 10000;
    int blockRows = 1024;
    int threads = 0;
};
ParallelWriteLimits parallelWriteLimits();
void setParallelWriteLimits(const ParallelWriteLimits &limits);

// The cells of each row run together, without separators or escaping.
void writePlainText(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int lineEnding,
                    bool writeHeader, const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);

// A Markdown table with columns padded to their widest text. A '|' in a value is
// written as "\|" and a line break as "<br>", so no value can break the table.
void writeMarkdown(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec,
                   const QString &comment, int lineEnding, bool writeHeader,
                   const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);

// An HTML document holding one table. The title and comment are always escaped; cells
// and column names are escaped when escapeHtml is set, and written as they are (so a
// cell may carry markup on purpose) when it is not.
void writeHtml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &codec, int indent,
               const QString &title, const QString &comment, int lineEnding, bool writeHeader,
               bool escapeHtml, const WriteProgress &progress = WriteProgress(), EncodingIssues *issues = nullptr);
