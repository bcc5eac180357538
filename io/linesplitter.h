#pragma once

#include "io/readreport.h"
#include "io/textsource.h"

#include <QString>

// Cuts decoded text, chunk by chunk, into line pieces. A line ends at a line feed,
// a carriage return just before it being dropped, or at the end of the text, where
// one final carriage return is dropped too; each line is then cut at every
// remaining carriage return, empty pieces kept. A final line feed starts no line.
class LineSplitter
{
public:
    // Calls onPiece(const QChar *data, int size) for every piece whose line ends
    // inside this chunk; the rest waits for the next chunk or finish().
    template <typename OnPiece>
    void feed(const QChar *data, int size, OnPiece &&onPiece)
    {
        int start = 0;
        for (int i = 0; i < size; ++i) {
            if (data[i] != QLatin1Char('\n'))
                continue;
            if (m_carry.isEmpty()) {
                emitLine(data + start, i - start, onPiece);
            } else {
                m_carry.append(data + start, i - start);
                emitLine(m_carry.constData(), m_carry.size(), onPiece);
                m_carry.truncate(0);
            }
            start = i + 1;
        }
        m_carry.append(data + start, size - start);
    }

    template <typename OnPiece>
    void finish(OnPiece &&onPiece)
    {
        if (!m_carry.isEmpty())
            emitLine(m_carry.constData(), m_carry.size(), onPiece);
        m_carry.clear();
    }

private:
    template <typename OnPiece>
    static void emitLine(const QChar *data, int size, OnPiece &onPiece)
    {
        if (size > 0 && data[size - 1] == QLatin1Char('\r'))
            --size;
        int start = 0;
        for (int i = 0; i < size; ++i) {
            if (data[i] == QLatin1Char('\r')) {
                onPiece(data + start, i - start);
                start = i + 1;
            }
        }
        onPiece(data + start, size - start);
    }

    QString m_carry;
};

// Every line piece of the source from its start, with progress reports on the way.
template <typename OnPiece>
void forEachLinePiece(TextSource &source, const ReadReport &report, OnPiece &&onPiece)
{
    source.rewind();
    LineSplitter lines;
    ProgressThrottle progress(report, SourceProgressStep);
    QString chunk;
    while (source.readChunk(chunk)) {
        lines.feed(chunk.constData(), chunk.size(), onPiece);
        progress.update(source.position(), source.size());
    }
    lines.finish(onPiece);
}
