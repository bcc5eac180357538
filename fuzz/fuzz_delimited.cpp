// Delimited text through the file road (UTF-8 decoding with byte order mark
// detection, delimiter and quoting guesses) with options taken from the input.
// Besides not crashing, a read must give a rectangular table, and the same
// table and messages however the file is cut into chunks and whichever way
// cells are pooled.
#include "fuzzinput.h"

#include "core/dataset.h"
#include "io/delimitedreader.h"
#include "io/readreport.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QBuffer>
#include <QTextCodec>

#include <cstdlib>

namespace {
struct Read
{
    QList<QStringList> rows;
    int columns = 0;
    QStringList infos;
    QStringList warnings;
};

Read read(const QByteArray &bytes, const TextReadOptions &options, int chunkSize, int optimizeFor)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TextSource source(&buffer, QTextCodec::codecForName("UTF-8"), true);
    source.setChunkSize(chunkSize);
    Dataset::optimizeFor = optimizeFor;
    Dataset dataset;
    ReadReport report;
    readDelimited(source, options, dataset, report);
    Read result{{}, dataset.columnCount(), report.infos, report.warnings};
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (dataset.row(RowIndex(r)).size() != dataset.columnCount())
            std::abort(); // every row holds every column
        result.rows.append(dataset.row(RowIndex(r)));
    }
    return result;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uchar a = input.option();
    const uchar b = input.option();
    TextReadOptions options;
    options.delimiter = a % 11; // every delimiter option, Automatic included, and one beyond
    options.customDelimiter = QChar(b % 2 ? '"' : ';');
    options.quoting = (a / 11) % 3;
    options.ignoreRepeatedDelimiters = b & 2;
    options.trimWhitespace = b & 4;
    options.simplifyWhitespace = b & 8;
    options.ignoreEmptyRows = b & 16;
    options.ignoredRows = (b >> 5) % 4;
    const QByteArray bytes = input.rest();

    const Read whole = read(bytes, options, 1 << 15, 0);
    const Read chunked = read(bytes, options, 1 + b % 7, 1);
    if (whole.rows != chunked.rows || whole.columns != chunked.columns || whole.infos != chunked.infos
        || whole.warnings != chunked.warnings)
        std::abort();
    return 0;
}
