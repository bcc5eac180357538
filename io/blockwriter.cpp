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
        m_state.flags = m_stream.generateByteOrderMark() ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader;
    } else {
        m_device = nullptr;
    }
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
        const int invalidBefore = m_state.invalidChars;
        const QByteArray bytes = m_codec->fromUnicode(m_block.constData(), m_block.size(), &m_state);
        if (m_state.invalidChars != invalidBefore)
            noteUnencodable(m_state.invalidChars - invalidBefore);
        if (m_device->write(bytes) != bytes.size())
            m_stream.setStatus(QTextStream::WriteFailed);
    }
    m_block.resize(0);
}

void BlockWriter::noteUnencodable(int count)
{
    if (!m_issues)
        return;
    if (m_issues->unencodable == 0)
        m_issues->firstUnencodable = firstUnencodable();
    m_issues->unencodable += count;
}

// The first code point of the block the codec cannot represent; looked for only
// once, when the first such block comes.
uint BlockWriter::firstUnencodable() const
{
    for (int i = 0; i < m_block.size(); ++i) {
        int length = 1;
        if (m_block.at(i).isHighSurrogate() && i + 1 < m_block.size() && m_block.at(i + 1).isLowSurrogate())
            length = 2;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        m_codec->fromUnicode(m_block.constData() + i, length, &state);
        // A lone surrogate is held back as half of a pair, never written.
        if (state.invalidChars > 0 || state.remainingChars > 0)
            return length == 2 ? QChar::surrogateToUcs4(m_block.at(i), m_block.at(i + 1)) : m_block.at(i).unicode();
        i += length - 1;
    }
    return QChar::ReplacementCharacter;
}

void startTableStream(QTextStream &stream, bool bom, const QString &codec)
{
    if (QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1()))
        stream.setCodec(textCodec);
    stream.setGenerateByteOrderMark(bom);
}
