#pragma once

#include "io/writeprogress.h"

#include <QString>
#include <QStringRef>
#include <QTextCodec>
#include <QTextStream>

class QIODevice;

// What a writer could not write as asked. The writers fill it when given one.
struct EncodingIssues
{
    bool unknownEncoding = false; // no codec has the name: the stream's own was used
    QString usedEncoding;         // the codec the text was written in
    qint64 unencodable = 0;       // characters the codec cannot represent, written as its substitute
    uint firstUnencodable = 0;    // the first of them, as a code point
};

// Gathers the lines of a table writer into blocks, so that the codec encodes, and
// the device writes, large pieces at once. A stream on a device gets the blocks
// encoded here, with the stream's codec and byte order mark setting, which lets
// the writer count the characters the codec cannot represent; a stream on a string
// gets the text as it is.
class BlockWriter
{
public:
    // Blocks of about this many UTF-16 units.
    static constexpr int BlockSize = 1 << 16;

    // With the codec and byte order mark already set on the stream.
    explicit BlockWriter(QTextStream &stream);
    // Sets them first: the codec of that name (an unknown name leaves the stream's
    // own, and says so in issues) and a byte order mark when asked.
    BlockWriter(QTextStream &stream, bool bom, const QString &codecName, EncodingIssues *issues);
    ~BlockWriter() { flush(); }
    BlockWriter(const BlockWriter &) = delete;
    BlockWriter &operator=(const BlockWriter &) = delete;

    template<typename Text>
    BlockWriter &operator<<(const Text &text)
    {
        m_block += text;
        if (m_block.size() >= BlockSize)
            flush();
        return *this;
    }

    // For writers that append to the block themselves; call written() afterwards.
    QString &block() { return m_block; }
    void written()
    {
        if (m_block.size() >= BlockSize)
            flush();
    }

    void flush();

    // Large tables are formatted and encoded in blocks on worker threads and
    // written here in order. That needs a device to take the bytes and a codec
    // that carries nothing from one block to the next: UTF-8.
    bool canEncodeApart() const;
    // The text in the writer's codec, as flush() would write it after what was
    // written before: withMark when the byte order mark is still to come (only
    // for the first block written apart). Thread-safe. Characters the codec cannot
    // represent are counted in unencodable, the first of them kept in first.
    QByteArray encodeApart(const QString &text, bool withMark, qint64 &unencodable, uint &first) const;
    // Whether the byte order mark, when asked for, is still to be written.
    bool markPending() const { return m_markPending; }
    // Writes the bytes of encodeApart(), after the block's text.
    void writeEncoded(const QByteArray &bytes, qint64 unencodable, uint first);

private:
    void start();
    void noteUnencodable(qint64 count, uint first);
    void writeBytes(const QByteArray &bytes);
    static uint firstUnencodable(QTextCodec *codec, const QString &text);

    QTextStream &m_stream;
    EncodingIssues *m_issues = nullptr;
    QTextCodec *m_codec = nullptr;
    QIODevice *m_device = nullptr; // null: through the stream
    QTextCodec::ConverterState m_state;
    bool m_markPending = false;
    QString m_block;
};

// Reports the row when it is a multiple of every (writeRowsPerReport).
inline void reportWriteProgress(const WriteProgress &progress, int row, int rowCount, int every)
{
    if (progress && row % every == 0)
        progress(row, rowCount);
}
