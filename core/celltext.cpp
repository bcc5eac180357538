/*
 * Implements a read-only view over text stored as Latin-1 bytes or UTF-16 units, and never
 * converts one form to the other except to build a QString. m_wide decides how m_data is read, and
 * m_size counts characters, not bytes, in both forms. Comparison and search pick the Qt routine
 * for the pair of forms at hand. Equality and hashing are tied together: a text that fits in
 * Latin-1 must hash alike in both forms, because operator== can find the two equal.
 */
#include "core/celltext.h"

#include <cstring>

namespace {
constexpr quint64 Multiplier1 = 0x9E3779B97F4A7C15ULL;
constexpr quint64 Multiplier2 = 0xC2B2AE3D27D4EB4FULL;

inline quint64 rotate(quint64 value, int bits)
{
    // bits must lie between 1 and 63: a shift of a 64-bit value by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

inline quint64 step(quint64 hash, quint64 word)
{
    return rotate(hash ^ (word * Multiplier2), 29) * Multiplier1;
}

inline uint finish(quint64 hash)
{
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    // Narrowing to uint drops the upper 32 bits, so they are folded into the lower ones first.
    return uint(hash ^ (hash >> 32));
}

// Eight bytes at a time; the tail is read as a zero-padded word.
uint hashBytes(const uchar *bytes, int size, quint64 hash)
{
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        // Copied rather than read through a cast pointer, since the bytes need not be aligned for
        // a 64-bit word.
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        hash = step(hash, word);
    }
    if (i < size) {
        quint64 word = 0;
        std::memcpy(&word, bytes + i, size_t(size - i));
        hash = step(hash, word);
    }
    return finish(hash);
}

// The hash of UTF-16 characters that all fit in Latin-1, as if they were bytes.
uint hashNarrowed(const ushort *units, int size, quint64 hash)
{
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        // Builds the word that hashBytes() would load from the narrow form on a little-endian
        // machine: units 0x41, 0x42 give 0x4241. The two loops must stay in step, or equal texts
        // would hash apart.
        for (int k = 0; k < 8; ++k)
            word |= quint64(units[i + k]) << (8 * k);
        hash = step(hash, word);
    }
    if (i < size) {
        quint64 word = 0;
        for (int k = 0; i + k < size; ++k)
            word |= quint64(units[i + k]) << (8 * k);
        hash = step(hash, word);
    }
    return finish(hash);
}
}

CellText CellText::mid(int position, int length) const noexcept
{
    // Both arguments are clamped, so the part stays within the text. With size 5, position 3 and
    // length 10 give 2 characters; a negative length takes the rest.
    position = qBound(0, position, m_size);
    length = length < 0 ? m_size - position : qMin(length, m_size - position);
    CellText part = *this;
    part.m_data = m_wide ? static_cast<const void *>(static_cast<const QChar *>(m_data) + position)
                         : static_cast<const void *>(static_cast<const char *>(m_data) + position);
    part.m_size = length;
    return part;
}

QString CellText::toString() const
{
    if (m_size == 0)
        return QString();
    return m_wide ? QString(static_cast<const QChar *>(m_data), m_size) : QString(latin1());
}

void CellText::appendTo(QString &text) const
{
    if (m_size == 0)
        return;
    if (m_wide)
        text.append(static_cast<const QChar *>(m_data), m_size);
    else
        text.append(latin1());
}

bool CellText::fitsLatin1() const noexcept
{
    return !m_wide || QtPrivate::isLatin1(utf16());
}

int CellText::compare(CellText other, Qt::CaseSensitivity cs) const noexcept
{
    if (m_wide)
        return other.m_wide ? QtPrivate::compareStrings(utf16(), other.utf16(), cs)
                            : QtPrivate::compareStrings(utf16(), other.latin1(), cs);
    return other.m_wide ? QtPrivate::compareStrings(latin1(), other.utf16(), cs)
                        : QtPrivate::compareStrings(latin1(), other.latin1(), cs);
}

bool CellText::startsWith(CellText prefix, Qt::CaseSensitivity cs) const noexcept
{
    // An empty prefix matches; a longer one is refused before mid() would clamp its length.
    return prefix.m_size <= m_size && mid(0, prefix.m_size).compare(prefix, cs) == 0;
}

int CellText::indexOf(CellText needle, int from, Qt::CaseSensitivity cs) const noexcept
{
    qsizetype at;
    if (m_wide)
        at = needle.m_wide ? QtPrivate::findString(utf16(), from, needle.utf16(), cs)
                           : QtPrivate::findString(utf16(), from, needle.latin1(), cs);
    else
        at = needle.m_wide ? QtPrivate::findString(latin1(), from, needle.utf16(), cs)
                           : QtPrivate::findString(latin1(), from, needle.latin1(), cs);
    // A needle that is not found gives -1, which contains() relies on.
    return int(at);
}

bool CellText::equalsSameSize(CellText other) const noexcept
{
    // An empty text may have no storage at all, which memcmp must not be given.
    if (m_wide == other.m_wide)
        return m_size == 0 || std::memcmp(m_data, other.m_data, size_t(m_size) * (m_wide ? 2 : 1)) == 0;
    // One side is wide and the other narrow here. Only m_size is used as the bound, so the caller
    // must have found the sizes equal, as operator== does.
    const ushort *wide = static_cast<const ushort *>(m_wide ? m_data : other.m_data);
    const uchar *narrow = static_cast<const uchar *>(m_wide ? other.m_data : m_data);
    for (int i = 0; i < m_size; ++i) {
        if (wide[i] != narrow[i])
            return false;
    }
    return true;
}

uint CellText::hash(uint seed) const noexcept
{
    // The size is part of the start value because the tail is padded with zeros: without it, "a"
    // and "a" followed by a null character would hash alike.
    const quint64 start = (quint64(seed) << 32 | quint64(uint(m_size))) * Multiplier1;
    if (!m_wide)
        return hashBytes(static_cast<const uchar *>(m_data), m_size, start);
    const ushort *units = static_cast<const ushort *>(m_data);
    if (QtPrivate::isLatin1(utf16()))
        return hashNarrowed(units, m_size, start);
    // No text in Latin-1 equals this one: a hash of its own kind will do.
    return hashBytes(reinterpret_cast<const uchar *>(units), 2 * m_size, ~start);
}
