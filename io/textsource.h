#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class QTextCodec;
class QTextDecoder;

// Decoded text handed out in chunks, from a string held in memory or from a device.
// Each byte of a file is decoded once, and only a chunk at a time is held, so a
// large file never sits in memory twice.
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

    // Characters per chunk of text in memory, bytes per chunk of a device.
    void setChunkSize(int size) { m_chunkSize = size > 0 ? size : 1; }

private:
    QString m_text;
    QIODevice *m_device = nullptr;
    QTextCodec *m_codec = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder;
    QByteArray m_buffer;
    qint64 m_position = 0;
    int m_chunkSize;
};
