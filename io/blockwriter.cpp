/*
 * Gathers text in m_block and passes it on a block at a time: into the stream when that writes to
 * a string or lacks a device or codec, else encoded here and written straight to the device. One
 * converter state runs through the blocks gathered here, so that what a codec holds back at the
 * end of one reaches the next. As the stream's own buffer is passed by, text put into the stream
 * directly meanwhile could land out of order.
 */
#include "io/blockwriter.h"

#include <QIODevice>

BlockWriter::BlockWriter(QTextStream &stream) : m_stream(stream)
{
    start();
}

BlockWriter::BlockWriter(QTextStream &stream, bool bom, const QString &codecName, EncodingIssues *issues)
    : m_stream(stream), m_issues(issues)
{
    if (QTextCodec *named = QTextCodec::codecForName(codecName.toLatin1()))
        stream.setCodec(named);
    else if (issues)
        issues->unknownEncoding = true;
    stream.setGenerateByteOrderMark(bom);
    start();
}

void BlockWriter::start()
{
    m_codec = m_stream.codec();
    if (m_issues && m_codec)
        m_issues->usedEncoding = QString::fromLatin1(m_codec->name());
    m_device = m_stream.string() ? nullptr : m_stream.device();
    if (m_device && m_codec) {
        m_stream.flush(); // anything written before comes first
        m_markPending = m_stream.generateByteOrderMark();
        m_state.flags = m_markPending ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader;
    } else {
        m_device = nullptr;
    }
    // A block is flushed only after the append that reaches BlockSize, so it may end longer: 65536
    // + 4096 = 69632 units take a last piece of 4096 without a reallocation.
    m_block.reserve(BlockSize + 4096);
}

void BlockWriter::flush()
{
    if (m_block.isEmpty())
        return;
    if (!m_device) {
        // A reference is copied into the stream's buffer, so the block is never
        // shared and keeps its capacity for the next lines.
        m_stream << QStringRef(&m_block);
    } else {
        // The state's count runs on over all blocks: 3 before and 5 after means 2 in this one.
        const int invalidBefore = m_state.invalidChars;
        const QByteArray bytes = m_codec->fromUnicode(m_block.constData(), m_block.size(), &m_state);
        m_markPending = false;
        if (m_state.invalidChars != invalidBefore) {
            const bool firstOnes = m_issues && m_issues->unencodable == 0;
            noteUnencodable(m_state.invalidChars - invalidBefore, firstOnes ? firstUnencodable(m_codec, m_block) : 0);
        }
        writeBytes(bytes);
    }
    m_block.resize(0);
}

bool BlockWriter::canEncodeApart() const
{
    return m_device && m_codec && m_codec->mibEnum() == 106;
}

QByteArray BlockWriter::encodeApart(const QString &text, bool withMark, qint64 &unencodable, uint &first) const
{
    // A state of its own leaves m_state untouched, but it is dropped on return: a text must not
    // end in the middle of a surrogate pair.
    QTextCodec::ConverterState state(withMark ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
    QByteArray bytes = m_codec->fromUnicode(text.constData(), text.size(), &state);
    unencodable = state.invalidChars;
    first = unencodable > 0 ? firstUnencodable(m_codec, text) : 0;
    return bytes;
}

void BlockWriter::writeEncoded(const QByteArray &bytes, qint64 unencodable, uint first)
{
    flush();
    m_markPending = false;
    if (unencodable > 0)
        noteUnencodable(unencodable, first);
    writeBytes(bytes);
}

void BlockWriter::writeBytes(const QByteArray &bytes)
{
    // A short write is not retried; it shows only in the stream's status.
    if (m_device->write(bytes) != bytes.size())
        m_stream.setStatus(QTextStream::WriteFailed);
}

void BlockWriter::noteUnencodable(qint64 count, uint first)
{
    if (!m_issues)
        return;
    if (m_issues->unencodable == 0)
        m_issues->firstUnencodable = first;
    m_issues->unencodable += count;
}

// The first code point of the text the codec cannot represent; looked for only
// once, when the first such text comes.
uint BlockWriter::firstUnencodable(QTextCodec *codec, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        int length = 1;
        // A pair is tested as one character: D83D DE00 is reported as 1F600, not as two halves.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        codec->fromUnicode(text.constData() + i, length, &state);
        // A lone surrogate is held back as half of a pair, never written.
        if (state.invalidChars > 0 || state.remainingChars > 0)
            return length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        i += length - 1;
    }
    return QChar::ReplacementCharacter;
}

