#include "io/paralleldelimitedreader.h"

#include "core/orderedwork.h"
#include "io/cellmaker.h"
#include "io/delimitedparsing.h"
#include "io/linesplitter.h"
#include "io/readreport.h"
#include "io/rowintake.h"
#include "io/sharedcellpool.h"
#include "io/textreadoptions.h"
#include "io/textsource.h"
#include "io/utf8decoder.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <mutex>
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

// The rows of one block, kept in order for the calling thread.
class BlockRows
{
public:
    explicit BlockRows(CellMaker &cells) : m_cells(cells) {}
    void appendCell(QStringList &row, const QChar *data, int size) { m_cells.appendCell(row, data, size); }
    void addRow(QStringList &row)
    {
        m_width = row.size();
        rows.push_back(std::move(row));
        row = QStringList();
    }
    int columnCount() const { return m_width; }

    std::vector<QStringList> rows;

private:
    CellMaker &m_cells;
    int m_width = 0;
};

struct Block
{
    std::vector<QStringList> rows;
    qint64 bytes = 0;
    qint64 characters = 0;
    qint64 invalidUtf8 = 0;
    qint64 firstInvalidUtf8 = -1; // byte offset in the file
    QuotingFindings quoting; // offsets in the block's characters
};

// One cell maker per worker at work, lent to a block while it is parsed; the
// makers share their pools.
class CellMakers
{
public:
    CellMakers(int count, bool trim, bool simplify)
    {
        for (int i = 0; i < count; ++i)
            m_free.push_back(std::make_unique<CellMaker>(trim, simplify, &m_pool));
    }
    std::unique_ptr<CellMaker> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::unique_ptr<CellMaker> maker = std::move(m_free.back());
        m_free.pop_back();
        return maker;
    }
    void giveBack(std::unique_ptr<CellMaker> maker)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(maker));
    }

private:
    SharedCellPool m_pool;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CellMaker>> m_free;
};

Block parseBlock(const QByteArray &bytes, qint64 offset, QChar delimiter, bool quoted, bool ignoreRepeated,
                 CellMakers &makers)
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

    std::unique_ptr<CellMaker> cells = makers.take();
    struct GiveBack
    {
        CellMakers &makers;
        std::unique_ptr<CellMaker> &cells;
        ~GiveBack() { makers.giveBack(std::move(cells)); }
    } giveBack{makers, cells};

    BlockRows sink(*cells);
    if (quoted) {
        QuotedParser<BlockRows> parser(delimiter, ignoreRepeated, 0, sink);
        parser.feed(text.constData(), text.size());
        parser.finish();
        block.quoting = parser.findings();
    } else {
        LineSplitter lines;
        QStringList row;
        const auto onPiece = [&](const QChar *data, int size) {
            row.reserve(sink.columnCount());
            splitDelimitedPiece(data, size, delimiter, ignoreRepeated, sink, row);
            sink.addRow(row);
        };
        lines.feed(text.constData(), text.size(), onPiece);
        lines.finish(onPiece);
    }
    block.rows = std::move(sink.rows);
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
    const bool ignoreRepeated = options.ignoreRepeatedDelimiters;
    CellMakers makers(threads, options.trimWhitespace, options.simplifyWhitespace);
    // A smaller file is cut finer, so that it still reaches every worker.
    const qint64 spreadBytes = qMax<qint64>(64 << 10, source.size() / (2 * threads));
    BlockCutter cutter(source, char(delimiter.unicode()), quoted, int(qBound<qint64>(1, spreadBytes, g_limits.blockBytes)));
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
                work.submit([block = std::move(block), offset, delimiter, quoted, ignoreRepeated, &makers] {
                    return parseBlock(block, offset, delimiter, quoted, ignoreRepeated, makers);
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
        // The first block tells about how many rows the file holds.
        if (bytes == 0 && block.bytes > 0 && !block.rows.empty())
            intake.reserveRows(qint64(double(block.rows.size()) * double(source.size()) / double(block.bytes) * 1.05));
        for (QStringList &row : block.rows) {
            if (record++ >= options.ignoredRows)
                intake.addRow(row);
        }
        bytes += block.bytes;
        progress.update(bytes, source.size());
    }
    source.setInvalidUtf8(invalid, firstInvalid);
    if (findings)
        *findings = found;
    return true;
}
