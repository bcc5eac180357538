#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <memory>

class QIODevice;
class Utf8Decoder;

// Decoded text handed out in chunks, from a string held in memory or from a device.
// Each byte of a file is decoded once, and only a chunk at a time is held, so a
// large file never sits in memory twice. A file decodes the same however its
// chunks fall; a sequence left unfinished at its end reads as U+FFFD.
class TextSource
{
public:
    // Over text in memory; chunks are views of it, not copies.
    explicit TextSource(const QString &text);
    // Over an open device, not owned. With detectByteOrderMark a UTF-8, UTF-16 or
    // UTF-32 mark at the start chooses the codec in place of the given one. A null
    // codec means the system's.
    TextSource(QIODevice *device, QTextCodec *codec, bool detectByteOrderMark);
    ~TextSource();
    TextSource(const TextSource &) = delete;
    TextSource &operator=(const TextSource &) = delete;

    // The next chunk, valid until the next call; false, with an empty chunk, at the
    // end. A byte order mark is never part of the text.
    bool readChunk(QString &chunk);
    void rewind();
    // Up to maxChars characters from the start; leaves the source rewound.
    QString sample(int maxChars);
    // The rest of the text in one string.
    QString readAll();

    // Progress in bytes of a device, characters of a string.
    qint64 position() const { return m_position; }
    qint64 size() const;

    // The codec's name, "UTF-16LE" for instance; "UTF-16" for text in memory.
    QString codecName() const;

    // A device read as UTF-8: its bytes can be taken raw (readBytes) and decoded
    // elsewhere, piece by piece, with Utf8Decoder.
    bool isUtf8Device() const { return m_device && m_utf8; }
    // Appends up to maxBytes of the device to bytes, moving the position on; the
    // count appended, 0 at the end.
    qint64 readBytes(QByteArray &bytes, int maxBytes);
    // What decoding the bytes taken by readBytes found, for invalidUtf8Count() and
    // lineOfFirstInvalidUtf8().
    void setInvalidUtf8(qint64 count, qint64 firstOffset)
    {
        m_invalidUtf8 = count;
        m_firstInvalidUtf8 = firstOffset;
    }

    // Characters per chunk of text in memory, bytes per chunk of a device.
    void setChunkSize(int size) { m_chunkSize = size > 0 ? size : 1; }

    // Bytes of a UTF-8 device that were not valid UTF-8 (each read as U+FFFD), as
    // the last read to the end found them; 0 for other codecs.
    qint64 invalidUtf8Count() const { return m_invalidUtf8; }
    // The line (from 1) of the first of them; the source is left rewound.
    qint64 lineOfFirstInvalidUtf8();
    // The line (from 1) on which the character at that offset of the text stands,
    // lines ending at LF, CR LF or CR; the source is left rewound.
    qint64 lineOfCharacter(qint64 offset);

private:
    bool readDeviceChunk(QString &chunk);

    QString m_text;
    QIODevice *m_device = nullptr;
    QTextCodec *m_codec = nullptr;
    // UTF-8 is decoded by a decoder of our own, other codecs by Qt's.
    std::unique_ptr<Utf8Decoder> m_utf8;
    std::unique_ptr<QTextCodec::ConverterState> m_state;
    QByteArray m_buffer;
    QString m_decoded; // the device's last chunk, its capacity kept
    bool m_ended = false;
    qint64 m_invalidUtf8 = 0;
    qint64 m_firstInvalidUtf8 = -1; // byte offset
    qint64 m_position = 0;
    int m_chunkSize;
};
