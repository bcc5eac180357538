#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// The bytes libFuzzer hands a target, with a few option bytes taken from their
// end, so that a seed file is read as the file it is and the fuzzer still varies
// the options.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(reinterpret_cast<const char *>(data)), m_size(int(size)) {}

    // The next option byte from the end; 0 when none is left.
    uchar option()
    {
        if (m_size <= 0)
            return 0;
        --m_size;
        return uchar(m_data[m_size]);
    }
    // What is left, as bytes that share the fuzzer's buffer.
    QByteArray rest() const { return QByteArray::fromRawData(m_data, m_size); }

private:
    const char *m_data;
    int m_size;
};
