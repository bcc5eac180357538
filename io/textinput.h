#pragma once

class Dataset;
class QString;
class QStringList;
class ReadReport;
class TextSource;
struct TextReadOptions;

// Reading an input's text into its table by file type: a file opened with its
// encoding, or text from the clipboard. Excel workbooks are read elsewhere and
// fail here with a message. JSON, XML and vCard are read whole and parsed; a text
// that does not parse fails the read.

// Opens the file at the report's location and reads it. The encoding "Automatic"
// means UTF-8 unless a byte order mark names another Unicode encoding, and is
// noted in the infos; JSON is always read that way. The fixed-width results go to
// the report.
void readTextFile(int fileType, const TextReadOptions &options, Dataset &dataset, ReadReport &report);

// Reads text held in memory (an input's clipboard text) as the file type says.
void readTextByFileType(const QString &text, int fileType, const TextReadOptions &options, Dataset &dataset,
                        ReadReport &report);

// One value per line. Ignored rows count line pieces, empty ones included.
void readPlainText(TextSource &source, const TextReadOptions &options, Dataset &dataset, ReadReport &report);

// True when the table has at least two rows and no value of its first row reads
// as a number (currency symbols allowed) or as a date in one of the formats.
bool guessHasHeader(const Dataset &dataset, const QStringList &dateFormats);

// "%1 input is not supported yet." for the types that have no text reader.
QString unsupportedInputMessage(int fileType);
// True for the file types readTextFile and readTextByFileType can read.
bool isTextInputSupported(int fileType);
