#pragma once

#include <QString>
#include <QtGlobal>

// UTF-8 to UTF-16, fed a piece at a time, with the same result however the bytes
// are cut into pieces: an unfinished sequence at the end of a piece waits for the
// next one. Each byte that is not valid UTF-8 becomes one U+FFFD, as Qt's own
// decoder gives mid-text; so does each byte of a sequence left unfinished at the
// end. A byte order mark at the very start is dropped.
class Utf8Decoder
{
public:
    // Replaces out with the text of the bytes, the held bytes of the last call
    // first; out keeps its capacity from call to call.
    void decode(const char *bytes, int size, QString &out);
    // Replaces out with what the held bytes give at the end of the text.
    void finish(QString &out);
    void reset();
    // Resets, for bytes that begin at that offset of the text: a byte order mark is
    // dropped only at offset 0, and invalid bytes are found at their offsets in the
    // whole text. A text cut after line feeds decodes the same piece by piece.
    void startAt(qint64 offset)
    {
        reset();
        m_offset = offset;
    }

    qint64 invalidCount() const { return m_invalid; }
    // The byte offset, from the start of the text, of the first invalid byte; -1
    // when there is none.
    qint64 firstInvalidOffset() const { return m_firstInvalid; }

private:
    // Decodes from src up to end into dst. Unless final, it stops before a sequence
    // that end cuts short; returns where it stopped. offset is the text's byte
    // offset of src.
    const uchar *decodeSpan(const uchar *src, const uchar *end, bool final, ushort *&dst, qint64 offset);
    void invalidAt(qint64 offset);

    uchar m_held[4] = {};
    int m_heldSize = 0;
    qint64 m_offset = 0; // bytes taken before the held ones
    qint64 m_invalid = 0;
    qint64 m_firstInvalid = -1;
};
