#include "io/textsource.h"

#include "io/utf8decoder.h"

#include <QIODevice>

namespace {
// Small enough that the decoded chunk, made anew each time, is reused heap memory
// and stays in cache rather than fresh pages.
constexpr int DefaultTextChunk = 1 << 16; // characters
constexpr int DefaultDeviceChunk = 1 << 15; // bytes
constexpr int Utf8Mib = 106;

// Line ends (LF, CR LF, lone CR) in data, carrying whether the piece before ended
// with a CR; the line feed of a CR LF split between pieces is not counted again.
template <typename Char>
qint64 countLineEnds(const Char *data, qint64 size, bool &afterCarriageReturn)
{
    qint64 ends = 0;
    for (qint64 i = 0; i < size; ++i) {
        const auto c = data[i];
        if (c == '\n') {
            if (!afterCarriageReturn)
                ++ends;
            afterCarriageReturn = false;
        } else {
            afterCarriageReturn = c == '\r';
            ends += afterCarriageReturn;
        }
    }
    return ends;
}
}

TextSource::TextSource(const QString &text) : m_text(text), m_chunkSize(DefaultTextChunk)
{
}

TextSource::TextSource(QIODevice *device, QTextCodec *codec, bool detectByteOrderMark)
    : m_device(device), m_codec(codec ? codec : QTextCodec::codecForLocale()), m_chunkSize(DefaultDeviceChunk)
{
    if (detectByteOrderMark)
        m_codec = QTextCodec::codecForUtfText(m_device->peek(4), m_codec);
    if (m_codec->mibEnum() == Utf8Mib)
        m_utf8 = std::make_unique<Utf8Decoder>();
    else
        m_state = std::make_unique<QTextCodec::ConverterState>();
}

TextSource::~TextSource() = default;

bool TextSource::readChunk(QString &chunk)
{
    if (!m_device) {
        const int n = int(qMin<qint64>(m_chunkSize, m_text.size() - m_position));
        if (n <= 0) {
            chunk.clear();
            return false;
        }
        chunk = m_position == 0 && n == m_text.size() ? m_text
                                                     : QString::fromRawData(m_text.constData() + m_position, n);
        m_position += n;
        return true;
    }
    // The caller's chunk shares the buffer of the last one: let go of it, so the
    // buffer is reused rather than copied.
    chunk.clear();
    const bool read = readDeviceChunk(m_decoded);
    if (read)
        chunk = m_decoded;
    return read;
}

bool TextSource::readDeviceChunk(QString &decoded)
{
    // A chunk may decode to nothing (the bytes of one character split), so read on.
    while (!m_ended) {
        m_buffer.resize(m_chunkSize);
        const qint64 n = m_device->read(m_buffer.data(), m_chunkSize);
        if (n <= 0) {
            // What the decoder still holds is a sequence the text broke off.
            m_ended = true;
            if (m_utf8) {
                m_utf8->finish(decoded);
                // Kept apart from the decoder, which a rewind resets: finding a
                // line reads part of the text again.
                m_invalidUtf8 = m_utf8->invalidCount();
                m_firstInvalidUtf8 = m_utf8->firstInvalidOffset();
            } else {
                decoded.clear();
                if (m_state->remainingChars > 0)
                    decoded = QString(QChar::ReplacementCharacter);
            }
            return !decoded.isEmpty();
        }
        m_position += n;
        if (m_utf8)
            m_utf8->decode(m_buffer.constData(), int(n), decoded);
        else
            decoded = m_codec->toUnicode(m_buffer.constData(), int(n), m_state.get());
        if (!decoded.isEmpty())
            return true;
    }
    decoded.clear();
    return false;
}

qint64 TextSource::readBytes(QByteArray &bytes, int maxBytes)
{
    const int before = bytes.size();
    bytes.resize(before + maxBytes);
    const qint64 n = qMax<qint64>(m_device->read(bytes.data() + before, maxBytes), 0);
    bytes.resize(before + int(n));
    m_position += n;
    return n;
}

void TextSource::rewind()
{
    m_position = 0;
    if (m_device) {
        m_device->seek(0);
        m_ended = false;
        if (m_utf8)
            m_utf8->reset();
        else
            m_state = std::make_unique<QTextCodec::ConverterState>();
    }
}

QString TextSource::sample(int maxChars)
{
    rewind();
    QString text;
    QString chunk;
    while (text.size() < maxChars && readChunk(chunk))
        text += chunk.leftRef(maxChars - text.size());
    rewind();
    return text;
}

QString TextSource::readAll()
{
    if (!m_device && m_position == 0) {
        m_position = m_text.size();
        return m_text;
    }
    QString text;
    QString chunk;
    while (readChunk(chunk))
        text += chunk;
    return text;
}

qint64 TextSource::size() const
{
    return m_device ? m_device->size() : m_text.size();
}

QString TextSource::codecName() const
{
    return m_codec ? QString::fromLatin1(m_codec->name()) : QStringLiteral("UTF-16");
}

qint64 TextSource::lineOfFirstInvalidUtf8()
{
    const qint64 offset = m_firstInvalidUtf8;
    if (offset < 0)
        return 0;
    // Counted again from the start only now, so that reading pays nothing for it.
    rewind();
    m_buffer.resize(qMax(m_chunkSize, 4096));
    qint64 line = 1;
    qint64 at = 0;
    bool afterCarriageReturn = false;
    while (at < offset) {
        const qint64 n = m_device->read(m_buffer.data(), qMin<qint64>(m_buffer.size(), offset - at));
        if (n <= 0)
            break;
        line += countLineEnds(m_buffer.constData(), n, afterCarriageReturn);
        at += n;
    }
    rewind();
    return line;
}

qint64 TextSource::lineOfCharacter(qint64 offset)
{
    rewind();
    qint64 line = 1;
    qint64 at = 0;
    bool afterCarriageReturn = false;
    QString chunk;
    while (at < offset && readChunk(chunk)) {
        const qint64 n = qMin<qint64>(chunk.size(), offset - at);
        line += countLineEnds(reinterpret_cast<const ushort *>(chunk.constData()), n, afterCarriageReturn);
        at += n;
    }
    rewind();
    return line;
}
