#include "io/excel/biffreader.h"

#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace excel {

void BiffReader::seek(qint64 offset)
{
    m_next = offset;
    m_id = 0;
    m_size = 0;
}

bool BiffReader::next()
{
    if (m_next < 0 || m_next + 4 > m_stream.size())
        return false;
    const auto *header = reinterpret_cast<const uchar *>(m_stream.constData() + m_next);
    m_id = qFromLittleEndian<quint16>(header);
    m_size = qFromLittleEndian<quint16>(header + 2);
    m_offset = m_next + 4;
    if (m_offset + m_size > m_stream.size()) {
        m_damaged = true;
        return false;
    }
    m_next = m_offset + m_size;
    return true;
}

bool BiffReader::fits(qint64 at, qint64 length) const
{
    if (at < 0 || length < 0 || at + length > m_size) {
        m_damaged = true;
        return false;
    }
    return true;
}

quint8 BiffReader::u8(int at) const
{
    return fits(at, 1) ? quint8(m_stream.at(int(m_offset) + at)) : 0;
}

quint16 BiffReader::u16(int at) const
{
    return fits(at, 2) ? qFromLittleEndian<quint16>(m_stream.constData() + m_offset + at) : 0;
}

quint32 BiffReader::u32(int at) const
{
    return fits(at, 4) ? qFromLittleEndian<quint32>(m_stream.constData() + m_offset + at) : 0;
}

double BiffReader::f64(int at) const
{
    if (!fits(at, 8))
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(m_stream.constData() + m_offset + at);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString BiffReader::utf16(int at, int count) const
{
    if (!fits(at, 2 * qint64(count)))
        return QString();
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(m_stream.constData() + m_offset + at + 2 * i));
    return text;
}

QString BiffReader::string(int at, int countBytes, int *end) const
{
    const int count = countBytes == 1 ? u8(at) : u16(at);
    int pos = at + countBytes;
    const quint8 options = u8(pos);
    ++pos;
    int runs = 0;
    qint64 phonetic = 0;
    if (options & 0x08) {
        runs = u16(pos);
        pos += 2;
    }
    if (options & 0x04) {
        phonetic = u32(pos);
        pos += 4;
    }
    QString text;
    if (options & 0x01) {
        text = utf16(pos, count);
        pos += 2 * count;
    } else if (fits(pos, count)) {
        text = QString::fromLatin1(m_stream.constData() + m_offset + pos, count);
        pos += count;
    }
    if (end) {
        // The rich text runs and phonetic data after the characters: a size past
        // the record is damage, and gives the record's end.
        const qint64 after = pos + 4 * qint64(runs) + phonetic;
        if (!fits(after, 0))
            *end = m_size;
        else
            *end = int(after);
    }
    return text;
}

QString BiffReader::byteString(int at, int countBytes, const QTextCodec *codec, int *end) const
{
    const int count = countBytes == 1 ? u8(at) : u16(at);
    const int pos = at + countBytes;
    QString text;
    if (fits(pos, count)) {
        const char *bytes = m_stream.constData() + m_offset + pos;
        text = codec ? codec->toUnicode(bytes, count) : QString::fromLatin1(bytes, count);
    }
    if (end)
        *end = qMin(pos + count, m_size);
    return text;
}

}
