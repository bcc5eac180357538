#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace excel {

// Walks the records of a BIFF5 or BIFF8 workbook stream: a 16-bit id and size,
// then the data. Every read of a record's data is checked against its size, so a
// damaged stream gives zeros and a flag, never a read past the end; offsets and
// counts from the file are checked before any arithmetic on them can overflow.
class BiffReader
{
public:
    explicit BiffReader(const QByteArray &stream) : m_stream(stream) {}

    // Places the reader before the record at offset.
    void seek(qint64 offset);
    // Moves to the next record; false at the end of the stream or when the record
    // does not fit in it.
    bool next();
    quint16 id() const { return m_id; }
    int size() const { return m_size; }
    qint64 offset() const { return m_offset; }
    bool damaged() const { return m_damaged; }
    // Forgets a damage found in an optional part of a record.
    void clearDamage() const { m_damaged = false; }

    quint8 u8(int at) const;
    quint16 u16(int at) const;
    quint32 u32(int at) const;
    double f64(int at) const;
    // A string of the record: a character count of countBytes (1 or 2) bytes, an
    // options byte (bit 0: UTF-16, else one byte a character; bits 2 and 3: rich
    // text runs and phonetic data follow and are skipped), the characters. *end
    // receives the offset after the string.
    QString string(int at, int countBytes, int *end = nullptr) const;
    // count UTF-16 characters at the offset.
    QString utf16(int at, int count) const;
    // A BIFF5 string: a byte count of countBytes (1 or 2) bytes, then the bytes in
    // the workbook's code page, decoded by codec (Latin-1 when null).
    QString byteString(int at, int countBytes, const QTextCodec *codec, int *end = nullptr) const;
    // The record's data.
    QByteArray data() const { return m_stream.mid(int(m_offset), m_size); }

private:
    bool fits(qint64 at, qint64 length) const;

    const QByteArray &m_stream;
    qint64 m_next = 0;
    qint64 m_offset = 0;
    quint16 m_id = 0;
    int m_size = 0;
    mutable bool m_damaged = false;
};

}
