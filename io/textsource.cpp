#include "io/textsource.h"

#include <QIODevice>
#include <QTextCodec>
#include <QTextDecoder>

namespace {
// Small enough that the decoded chunk, made anew each time, is reused heap memory
// and stays in cache rather than fresh pages.
constexpr int DefaultTextChunk = 1 << 16; // characters
constexpr int DefaultDeviceChunk = 1 << 15; // bytes
}

TextSource::TextSource(const QString &text) : m_text(text), m_chunkSize(DefaultTextChunk)
{
}

TextSource::TextSource(QIODevice *device, QTextCodec *codec, bool detectByteOrderMark)
    : m_device(device), m_codec(codec ? codec : QTextCodec::codecForLocale()), m_chunkSize(DefaultDeviceChunk)
{
    if (detectByteOrderMark)
        m_codec = QTextCodec::codecForUtfText(m_device->peek(4), m_codec);
    m_decoder.reset(m_codec->makeDecoder());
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
    // A chunk may decode to nothing (the bytes of one character split), so read on.
    for (;;) {
        m_buffer.resize(m_chunkSize);
        const qint64 n = m_device->read(m_buffer.data(), m_chunkSize);
        if (n <= 0) {
            chunk.clear();
            return false;
        }
        m_position += n;
        chunk = m_decoder->toUnicode(m_buffer.constData(), int(n));
        if (!chunk.isEmpty())
            return true;
    }
}

void TextSource::rewind()
{
    m_position = 0;
    if (m_device) {
        m_device->seek(0);
        m_decoder.reset(m_codec->makeDecoder());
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
