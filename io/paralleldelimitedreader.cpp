#include "io/paralleldelimitedreader.h"

#include "core/cellcolumn.h"
#include "core/dataset.h"
#include "core/orderedwork.h"
#include "io/delimitedparsing.h"
#include "io/linesplitter.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "io/utf8decoder.h"

#include <QByteArray>
#include <QMutex>

#include <cstring>
#include <memory>
#include <vector>

namespace {
ParallelReadLimits g_limits;

// Where records end in the raw bytes of delimited text, following the quotes as
// the quoted parser does. The delimiter, the quote and the line ends are ASCII,
// which never occurs inside a multi-byte UTF-8 sequence, so bytes serve.
class RecordEnds
{
public:
    RecordEnds(char delimiter, bool quoted) : m_delimiter(delimiter), m_quoted(quoted) {}

    // Scans data from `from` to `size`, going on from the state the last scan left;
    // the offset just past the last line end in it that ends a record, -1 if none.
    // A carriage return counts only once the next byte shows it is no CR LF, so
    // that a file of lone carriage returns is cut into blocks too.
    qint64 scan(const char *data, qint64 from, qint64 size)
    {
        if (!m_quoted) {
            for (qint64 i = size - 1; i >= from; --i) {
                if (data[i] == '\n' || (data[i] == '\r' && i + 1 < size && data[i + 1] != '\n'))
                    return i + 1;
            }
            return -1;
        }
        qint64 last = -1;
        State state = m_state;
        qint64 i = from;
        while (i < size) {
            switch (state) {
            case FieldStart:
            case Unquoted: {
                // Up to the next quote only the last line end matters, and the last
                // byte, which tells whether a value has just started.
                const void *quote = std::memchr(data + i, '"', size_t(size - i));
                const qint64 stop = quote ? static_cast<const char *>(quote) - data : size;
                if (stop > i) {
                    for (qint64 j = stop - 1; j >= i; --j) {
                        if (data[j] == '\n' || (data[j] == '\r' && j + 1 < size && data[j + 1] != '\n')) {
                            last = j + 1;
                            break;
                        }
                    }
                    const char c = data[stop - 1];
                    state = c == m_delimiter || c == '\n' || c == '\r' ? FieldStart : Unquoted;
                }
                // A quote opens a value only at its start; inside an unquoted value
                // it is an ordinary character.
                if (stop < size && state == FieldStart)
                    state = Quoted;
                i = stop + 1;
                break;
            }
            case Quoted: {
                // Everything up to the next quote belongs to the value.
                const void *quote = std::memchr(data + i, '"', size_t(size - i));
                if (!quote) {
                    i = size;
                    break;
                }
                i = static_cast<const char *>(quote) - data + 1;
                state = QuoteAfter;
                break;
            }
            case QuoteAfter: {
                // A doubled quote, the value's end, or text read as quoted again.
                const char c = data[i];
                if (c == '"')
                    state = Quoted;
                else if (c == m_delimiter)
                    state = FieldStart;
                else if (c == '\n' || c == '\r')
                    state = FieldStart, last = lineEnd(data, i, size, last);
                else
                    state = Quoted;
                ++i;
                break;
            }
            }
        }
        m_state = state;
        return last;
    }

private:
    enum State { FieldStart, Unquoted, Quoted, QuoteAfter };

    // The record end after the line end character at i, or last when that is not
    // known yet.
    static qint64 lineEnd(const char *data, qint64 i, qint64 size, qint64 last)
    {
        if (data[i] == '\n' || (i + 1 < size && data[i + 1] != '\n'))
            return i + 1;
        return last;
    }

    const char m_delimiter;
    const bool m_quoted;
    State m_state = FieldStart;
};

// What the workers make of one block: its rows in a table of their own, counted
// as the intake counts them, taken over whole by the calling thread. The block's
// first records, as many as the file's ignored rows, are kept apart as rows: only
// the calling thread knows whether they are ignored.
struct Block
{
    std::unique_ptr<Dataset> table;
    std::unique_ptr<RowIntake> rows;
    std::vector<RowIntake::Row> head;
    qint64 bytes = 0;
    qint64 characters = 0;
    qint64 invalidUtf8 = 0;
    qint64 firstInvalidUtf8 = -1; // byte offset in the file
    QuotingFindings quoting; // offsets in the block's characters
};

// The parsers' sink on a worker: the first records into the block's head, the
// rest into its intake.
class BlockSink
{
public:
    using Row = RowIntake::Row;

    BlockSink(Block &block, qint64 headRows) : m_rows(*block.rows), m_head(block.head), m_headRows(headRows) {}
    void appendCell(Row &row, const QChar *data, int size) { m_rows.appendCell(row, data, size); }
    void addRow(Row &row)
    {
        if (qint64(m_head.size()) < m_headRows) {
            m_head.push_back(std::move(row));
            row.clear();
            return;
        }
        m_rows.addRow(row);
    }
    int columnCount() const { return m_rows.columnCount(); }

private:
    RowIntake &m_rows;
    std::vector<Row> &m_head;
    const qint64 m_headRows;
};

// What the blocks read so far found of each column's texts. A column whose texts
// hardly repeated within two blocks, and repeated within none, is stored as it
// comes in the blocks read next: finding that out again cost hashing half the
// cells of every block for columns of names, numbers or notes.
class PoolingHints
{
public:
    std::vector<bool> unpooledColumns() const
    {
        QMutexLocker locker(&m_mutex);
        std::vector<bool> unpooled(m_distinct.size());
        for (size_t c = 0; c < unpooled.size(); ++c)
            unpooled[c] = m_distinct[c] >= 2 && m_repeating[c] == 0;
        return unpooled;
    }

    void note(const std::vector<int> &verdicts)
    {
        QMutexLocker locker(&m_mutex);
        if (m_distinct.size() < verdicts.size()) {
            m_distinct.resize(verdicts.size());
            m_repeating.resize(verdicts.size());
        }
        for (size_t c = 0; c < verdicts.size(); ++c) {
            m_distinct[c] += verdicts[c] == CellColumn::Distinct;
            m_repeating[c] += verdicts[c] == CellColumn::Repeating;
        }
    }

private:
    mutable QMutex m_mutex;
    std::vector<int> m_distinct;
    std::vector<int> m_repeating;
};

Block parseBlock(const QByteArray &bytes, qint64 offset, QChar delimiter, bool quoted, const TextReadOptions &options,
                 PoolingHints &hints)
{
    Block block;
    block.bytes = bytes.size();
    QString text;
    {
        Utf8Decoder decoder;
        decoder.startAt(offset);
        decoder.decode(bytes.constData(), bytes.size(), text);
        // Only the last block can end inside a sequence.
        QString tail;
        decoder.finish(tail);
        text += tail;
        block.invalidUtf8 = decoder.invalidCount();
        block.firstInvalidUtf8 = decoder.firstInvalidOffset();
    }
    block.characters = text.size();

    block.table = std::make_unique<Dataset>();
    block.rows = std::make_unique<RowIntake>(*block.table, options.trimWhitespace, options.simplifyWhitespace,
                                             options.ignoreEmptyRows);
    block.rows->setUnpooledColumns(hints.unpooledColumns());
    BlockSink sink(block, qMax(options.ignoredRows, 0));
    const bool ignoreRepeated = options.ignoreRepeatedDelimiters;
    if (quoted) {
        QuotedParser<BlockSink> parser(delimiter, ignoreRepeated, 0, sink);
        parser.feed(text.constData(), text.size());
        parser.finish();
        block.quoting = parser.findings();
    } else {
        LineSplitter lines;
        RowIntake::Row row;
        const auto onPiece = [&](const QChar *data, int size) {
            row.reserve(sink.columnCount());
            splitDelimitedPiece(data, size, delimiter, ignoreRepeated, sink, row);
            sink.addRow(row);
        };
        lines.feed(text.constData(), text.size(), onPiece);
        lines.finish(onPiece);
    }
    hints.note(block.table->poolingVerdicts());
    // The dictionaries of the blocks being built go, and their spare room.
    block.table->clearStringPools();
    return block;
}

// The file's bytes cut into blocks that end where records end.
class BlockCutter
{
public:
    BlockCutter(TextSource &source, char delimiter, bool quoted, int blockBytes)
        : m_source(source), m_ends(delimiter, quoted), m_blockBytes(blockBytes)
    {
    }

    // The next block and the file offset of its first byte; false at the end.
    bool next(QByteArray &block, qint64 &offset)
    {
        for (;;) {
            if (!m_ended && m_source.readBytes(m_pending, m_blockBytes) == 0)
                m_ended = true;
            if (m_ended) {
                if (m_pending.isEmpty())
                    return false;
                take(m_pending.size(), block, offset);
                return true;
            }
            if (m_pendingOffset == 0 && m_scanned == 0) {
                if (m_pending.size() < 3)
                    continue; // too few bytes yet to tell a byte order mark
                if (m_pending.startsWith("\xEF\xBB\xBF"))
                    m_scanned = 3; // no text: the decoder drops it
            }
            const qint64 end = m_ends.scan(m_pending.constData(), m_scanned, m_pending.size());
            m_scanned = m_pending.size();
            // Earlier scans of the pending bytes found no record end, or they would
            // have been cut: read on until one comes.
            if (end > 0) {
                take(int(end), block, offset);
                return true;
            }
        }
    }

private:
    void take(int size, QByteArray &block, qint64 &offset)
    {
        QByteArray rest;
        rest.reserve(m_pending.size() - size + m_blockBytes);
        rest.append(m_pending.constData() + size, m_pending.size() - size);
        m_pending.truncate(size);
        block = std::move(m_pending);
        offset = m_pendingOffset;
        m_pendingOffset += size;
        m_pending = std::move(rest);
        m_scanned = m_pending.size(); // scanned already, and the state goes on from there
    }

    TextSource &m_source;
    RecordEnds m_ends;
    const int m_blockBytes;
    QByteArray m_pending;
    qint64 m_pendingOffset = 0;
    qint64 m_scanned = 0;
    bool m_ended = false;
};

bool roadApplies(TextSource &source, QChar delimiter, int threads)
{
    const ushort d = delimiter.unicode();
    return threads > 1 && source.isUtf8Device() && source.size() >= g_limits.minimumBytes && d > 0 && d < 0x80
        && d != '"' && d != '\n' && d != '\r';
}
}

ParallelReadLimits parallelReadLimits()
{
    return g_limits;
}

void setParallelReadLimits(const ParallelReadLimits &limits)
{
    g_limits = limits;
}

bool readDelimitedInParallel(TextSource &source, QChar delimiter, const TextReadOptions &options, RowIntake &intake,
                             QuotingFindings *findings, const ReadReport &report)
{
    const int threads = g_limits.threads > 0 ? g_limits.threads : blockWorkerThreads();
    if (!roadApplies(source, delimiter, threads))
        return false;
    source.rewind();

    const bool quoted = findings != nullptr;
    // A smaller file is cut finer, so that it still reaches every worker.
    const qint64 spreadBytes = qMax<qint64>(64 << 10, source.size() / (2 * threads));
    BlockCutter cutter(source, char(delimiter.unicode()), quoted, int(qBound<qint64>(1, spreadBytes, g_limits.blockBytes)));
    PoolingHints hints;
    OrderedWork<Block> work(threads); // after what its tasks use, so that it is waited for first

    ProgressThrottle progress(report, SourceProgressStep);
    QuotingFindings found;
    qint64 characters = 0;
    qint64 bytes = 0;
    qint64 invalid = 0;
    qint64 firstInvalid = -1;
    qint64 record = 0;
    bool more = true;
    for (;;) {
        while (more && !work.isFull()) {
            QByteArray block;
            qint64 offset = 0;
            more = cutter.next(block, offset);
            if (more) {
                work.submit([block = std::move(block), offset, delimiter, quoted, &options, &hints] {
                    return parseBlock(block, offset, delimiter, quoted, options, hints);
                });
            }
        }
        if (!work.hasPending())
            break;
        Block block = work.takeNext();
        if (block.quoting.requoted > 0) {
            if (found.requoted == 0)
                found.firstRequoted = characters + block.quoting.firstRequoted;
            found.requoted += block.quoting.requoted;
        }
        if (block.quoting.unclosedQuoteAt >= 0)
            found.unclosedQuoteAt = characters + block.quoting.unclosedQuoteAt;
        if (block.invalidUtf8 > 0) {
            if (invalid == 0)
                firstInvalid = block.firstInvalidUtf8;
            invalid += block.invalidUtf8;
        }
        characters += block.characters;
        for (RowIntake::Row &row : block.head) {
            if (record++ >= options.ignoredRows)
                intake.addRow(row);
        }
        record += block.rows->countedRowCount();
        intake.addRowsOf(*block.rows);
        bytes += block.bytes;
        progress.update(bytes, source.size());
    }
    source.setInvalidUtf8(invalid, firstInvalid);
    if (findings)
        *findings = found;
    return true;
}
