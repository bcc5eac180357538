// Delimited text through the file road (UTF-8 decoding with byte order mark
// detection, delimiter and quoting guesses) with options taken from the input.
// Besides not crashing, a read must give a rectangular table, and the same
// table and messages however the file is cut into chunks or blocks read on
// worker threads (where more than one core is there to run them), and whichever
// way cells are pooled.
#include "fuzzinput.h"

#include "core/dataset.h"
#include "core/systeminfo.h"
#include "io/delimitedreader.h"
#include "io/paralleldelimitedreader.h"
#include "io/readreport.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"

#include <QBuffer>
#include <QTextCodec>

#include <cstdlib>
#include <limits>

namespace {
struct Read
{
    QList<QStringList> rows;
    int columns = 0;
    QStringList infos;
    QStringList warnings;
};

Read read(const QByteArray &bytes, const TextReadOptions &options, int chunkSize, int optimizeFor,
          int blockBytes = 0)
{
    // Blocks on threads only when asked for, however small the text. Not on a single
    // core: the gate of the tests runs each target on one, so that the same inputs
    // take the same paths on every run, and threads would race over the coverage
    // that steers the fuzzer. A longer campaign on more cores reads them.
    static const bool manyCores = usableCores() > 1;
    ParallelReadLimits limits;
    limits.minimumBytes = blockBytes > 0 ? 0 : std::numeric_limits<qint64>::max();
    limits.blockBytes = blockBytes;
    limits.threads = manyCores ? 3 : 1;
    setParallelReadLimits(limits);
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
        if (dataset.rowView(RowIndex(r)).size() != dataset.columnCount())
            std::abort(); // every row holds every column
        result.rows.append(dataset.rowView(RowIndex(r)).toStringList());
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
    const Read blocks = read(bytes, options, 1 << 15, a % 2, 1 + b % 13);
    for (const Read *other : {&chunked, &blocks}) {
        if (whole.rows != other->rows || whole.columns != other->columns || whole.infos != other->infos
            || whole.warnings != other->warnings)
            std::abort();
    }
    return 0;
}
