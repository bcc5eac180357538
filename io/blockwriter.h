#pragma once

#include "io/writeprogress.h"

#include <QString>
#include <QStringRef>
#include <QTextStream>

// Gathers the lines of a table writer into blocks before they reach the stream,
// so that the codec encodes, and the device writes, large pieces at once.
class BlockWriter
{
public:
    // Blocks of about this many UTF-16 units.
    static constexpr int BlockSize = 1 << 16;

    explicit BlockWriter(QTextStream &stream) : m_stream(stream) { m_block.reserve(BlockSize + 4096); }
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

    void flush()
    {
        if (m_block.isEmpty())
            return;
        // A reference is copied into the stream's buffer, so the block is never
        // shared and keeps its capacity for the next lines.
        m_stream << QStringRef(&m_block);
        m_block.resize(0);
    }

private:
    QTextStream &m_stream;
    QString m_block;
};

// The start every table writer shares: the codec of that name (an unknown name
// leaves the stream's codec as it is) and a byte order mark when asked.
void startTableStream(QTextStream &stream, bool bom, const QString &codec);

// Reports the row when it is a multiple of 1000.
inline void reportWriteProgress(const WriteProgress &progress, int row, int rowCount)
{
    if (progress && row % 1000 == 0)
        progress(row, rowCount);
}
