#include "io/utf8decoder.h"

#include <QChar>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void Utf8Decoder::decode(const char *bytes, int size, QString &out)
{
    out.resize(m_heldSize + size); // each byte gives at most one UTF-16 unit
    ushort *const start = reinterpret_cast<ushort *>(out.data());
    ushort *dst = start;
    const uchar *data = reinterpret_cast<const uchar *>(bytes);
    const uchar *const end = data + size;

    if (m_heldSize > 0) {
        // The held sequence with the first bytes of this piece, decoded as if they
        // had come in one piece.
        uchar joined[8];
        const int taken = qMin(size, 4);
        std::memcpy(joined, m_held, size_t(m_heldSize));
        // An empty piece may come with no bytes behind it, which memcpy must not be given.
        if (taken > 0)
            std::memcpy(joined + m_heldSize, data, size_t(taken));
        const uchar *stop = decodeSpan(joined, joined + m_heldSize + taken, false, dst, m_offset);
        const int used = int(stop - joined);
        if (used < m_heldSize) {
            // Still unfinished: this piece was shorter than the rest of the sequence.
            std::memcpy(m_held, joined, size_t(m_heldSize + taken));
            m_heldSize += taken;
            out.resize(int(dst - start));
            return;
        }
        m_offset += used;
        data += used - m_heldSize;
        m_heldSize = 0;
    }

    const uchar *stop = decodeSpan(data, end, false, dst, m_offset);
    m_offset += stop - data;
    m_heldSize = int(end - stop);
    if (m_heldSize > 0)
        std::memcpy(m_held, stop, size_t(m_heldSize));
    out.resize(int(dst - start));
}

void Utf8Decoder::finish(QString &out)
{
    out.resize(m_heldSize);
    ushort *const start = reinterpret_cast<ushort *>(out.data());
    ushort *dst = start;
    decodeSpan(m_held, m_held + m_heldSize, true, dst, m_offset);
    m_offset += m_heldSize;
    m_heldSize = 0;
    out.resize(int(dst - start));
}

void Utf8Decoder::reset()
{
    *this = Utf8Decoder();
}

void Utf8Decoder::invalidAt(qint64 offset)
{
    if (m_firstInvalid < 0)
        m_firstInvalid = offset;
    ++m_invalid;
}

const uchar *Utf8Decoder::decodeSpan(const uchar *src, const uchar *end, bool final, ushort *&dst, qint64 offset)
{
    const uchar *const begin = src;
    while (src < end) {
#ifdef __SSE2__
        // Runs of ASCII, sixteen bytes at a time.
        while (end - src >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            const int nonAscii = _mm_movemask_epi8(block);
            if (nonAscii != 0) {
                const int ascii = __builtin_ctz(uint(nonAscii));
                for (int i = 0; i < ascii; ++i)
                    *dst++ = src[i];
                src += ascii;
                break;
            }
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 8), _mm_unpackhi_epi8(block, zero));
            src += 16;
            dst += 16;
        }
        if (src == end)
            break;
#endif
        const uchar lead = *src;
        if (lead < 0x80) {
            *dst++ = lead;
            ++src;
            continue;
        }
        int needed = 0; // 0: no sequence starts here
        uint code = 0;
        uint minimum = 0;
        if (lead >= 0xC2 && lead < 0xE0) {
            needed = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            needed = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            needed = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        const int available = int(qMin<qptrdiff>(end - src, needed));
        int length = 1;
        while (length < available && (src[length] & 0xC0) == 0x80) {
            code = (code << 6) | (src[length] & 0x3F);
            ++length;
        }
        if (needed > 0 && length < needed && length == available && !final)
            break; // cut short by the end of the piece: the next one may finish it
        // A lone continuation byte, a lead that starts no valid sequence, a sequence
        // broken off, an overlong form, a surrogate or a code point beyond Unicode:
        // the lead alone is invalid, and decoding goes on with the next byte.
        if (needed == 0 || length < needed || code < minimum || (code >= 0xD800 && code <= 0xDFFF)
            || code > 0x10FFFF) {
            invalidAt(offset + (src - begin));
            *dst++ = QChar::ReplacementCharacter;
            ++src;
            continue;
        }
        const bool byteOrderMark = code == QChar::ByteOrderMark && offset + (src - begin) == 0;
        src += needed;
        if (byteOrderMark)
            continue;
        if (code > 0xFFFF) {
            *dst++ = QChar::highSurrogate(code);
            *dst++ = QChar::lowSurrogate(code);
        } else {
            *dst++ = ushort(code);
        }
    }
    return src;
}
