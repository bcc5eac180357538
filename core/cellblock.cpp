#include "core/cellblock.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
// An entry's header: (size << 1) | wide, seven bits a byte, the low ones first,
// the top bit of a byte saying that another follows.
int writeHeader(uchar *at, quint64 value) noexcept
{
    int length = 0;
    while (value >= 0x80) {
        at[length++] = uchar(value | 0x80);
        value >>= 7;
    }
    at[length++] = uchar(value);
    return length;
}

// Old entry offsets to new ones while texts are packed: open addressing over the
// offsets, which are never 0 (the empty text stays where it is).
class EntryMap
{
public:
    explicit EntryMap(int expected)
    {
        std::size_t slotCount = 16;
        while (slotCount < std::size_t(expected) * 2)
            slotCount *= 2;
        m_keys.assign(slotCount, 0);
        m_values.resize(slotCount);
    }
    quint32 *find(quint32 key, bool *added)
    {
        const std::size_t mask = m_keys.size() - 1;
        for (std::size_t i = (key * 2654435761u) & mask;; i = (i + 1) & mask) {
            if (m_keys[i] == key) {
                *added = false;
                return &m_values[i];
            }
            if (m_keys[i] == 0) {
                m_keys[i] = key;
                *added = true;
                return &m_values[i];
            }
        }
    }

private:
    std::vector<quint32> m_keys;
    std::vector<quint32> m_values;
};
}

qsizetype CellBlock::allocationSize(int capacity, qsizetype byteCapacity, bool narrow)
{
    // The texts start at an even address either way, as wide texts want.
    static_assert(sizeof(CellBlock) % 2 == 0, "");
    return qsizetype(sizeof(CellBlock)) + qsizetype(capacity) * (narrow ? 2 : 4) + byteCapacity;
}

CellBlock *CellBlock::allocate(int capacity, qsizetype byteCapacity, bool narrow)
{
    void *memory = std::malloc(size_t(allocationSize(capacity, byteCapacity, narrow)));
    if (!memory)
        throw std::bad_alloc();
    auto *block = new (memory) CellBlock;
    block->m_capacity = capacity;
    block->m_byteCapacity = byteCapacity;
    block->m_narrow = narrow;
    block->m_offsetShift = narrow ? 1 : 2;
    return block;
}

void CellBlock::copyOffsetsTo(quint32 *to) const noexcept
{
    if (!m_narrow) {
        std::memcpy(to, offsets(), size_t(m_rows) * sizeof(quint32));
        return;
    }
    const quint16 *from = narrowOffsets();
    for (int r = 0; r < m_rows; ++r)
        to[r] = from[r];
}

CellBlock *CellBlock::widened(int capacity, qsizetype byteCapacity) const
{
    CellBlock *block = allocate(qMax(capacity, m_rows), qMax(byteCapacity, m_bytes), false);
    block->m_rows = m_rows;
    block->m_bytes = m_bytes;
    block->m_garbage = m_garbage;
    copyOffsetsTo(block->offsets());
    std::memcpy(block->bytes(), bytes(), size_t(m_bytes));
    return block;
}

CellBlock *CellBlock::create(int rows, int capacity, qsizetype byteCapacity)
{
    capacity = qMax(capacity, rows);
    byteCapacity = qMax<qsizetype>(byteCapacity, 8);
    CellBlock *block = allocate(capacity, byteCapacity, false);
    block->m_rows = rows;
    block->m_bytes = 1;
    block->bytes()[0] = 0;
    if (rows > 0)
        std::memset(block->offsets(), 0, size_t(rows) * sizeof(quint32));
    return block;
}

void CellBlock::deref(const CellBlock *block) noexcept
{
    if (block && block->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~CellBlock();
        std::free(const_cast<CellBlock *>(block));
    }
}

CellBlock *CellBlock::copy(int capacity, qsizetype extraBytes) const
{
    capacity = qMax(capacity, m_rows);
    if (m_garbage == 0)
        return widened(capacity, qMax<qsizetype>(m_bytes + extraBytes, 8));
    CellBlock *block = slice(0, m_rows);
    if (capacity > block->m_capacity || extraBytes > 0)
        block = grow(block, capacity, block->m_bytes + extraBytes);
    return block;
}

CellBlock *CellBlock::prepended(CellText text) const
{
    CellBlock *block = allocate(m_rows + 1, m_bytes + entryRoom(text), false);
    block->m_rows = m_rows + 1;
    block->m_bytes = m_bytes;
    block->m_garbage = m_garbage;
    copyOffsetsTo(block->offsets() + 1);
    // Both blocks' texts start at an even address, so wide texts stay aligned.
    std::memcpy(block->bytes(), bytes(), size_t(m_bytes));
    block->offsets()[0] = block->addEntry(text);
    return block;
}

CellBlock *CellBlock::slice(int first, int count) const
{
    return pack(first, count, 0, 0);
}

CellBlock *CellBlock::without(int first, int count) const
{
    return pack(0, first, first + count, m_rows - first - count);
}

CellBlock *CellBlock::pack(int firstA, int countA, int firstB, int countB) const
{
    const int count = countA + countB;
    // The texts the rows use, each entry once, at most what the block holds.
    qsizetype used = 1;
    {
        EntryMap seen(count);
        for (int part = 0; part < 2; ++part) {
            const int first = part == 0 ? firstA : firstB;
            const int end = first + (part == 0 ? countA : countB);
            for (int r = first; r < end; ++r) {
                const quint32 entry = entryOf(r);
                bool added = false;
                if (entry != 0) {
                    seen.find(entry, &added);
                    if (added)
                        used += entrySize(entryText(entry));
                }
            }
        }
    }
    CellBlock *block = create(0, count, qMin(used, m_bytes + qsizetype(count) + 8));
    EntryMap moved(count);
    for (int part = 0; part < 2; ++part) {
        const int first = part == 0 ? firstA : firstB;
        const int end = first + (part == 0 ? countA : countB);
        for (int r = first; r < end; ++r) {
            const quint32 entry = entryOf(r);
            quint32 to = 0;
            if (entry != 0) {
                bool added = false;
                quint32 *slot = moved.find(entry, &added);
                if (added)
                    *slot = block->addEntry(entryText(entry));
                to = *slot;
            }
            block->appendRow(to);
        }
    }
    return block;
}

CellBlock *CellBlock::grow(CellBlock *block, int capacity, qsizetype byteCapacity)
{
    if (block->m_narrow) {
        CellBlock *wide = block->widened(capacity, byteCapacity);
        deref(block);
        return wide;
    }
    capacity = qMax(capacity, block->m_capacity);
    byteCapacity = qMax(byteCapacity, block->m_byteCapacity);
    if (capacity == block->m_capacity && byteCapacity == block->m_byteCapacity)
        return block;
    const int oldCapacity = block->m_capacity;
    void *memory = std::realloc(block, size_t(allocationSize(capacity, byteCapacity, false)));
    if (!memory)
        throw std::bad_alloc();
    block = static_cast<CellBlock *>(memory);
    if (capacity != oldCapacity) {
        // The texts follow the offsets: move them up to their new place.
        uchar *oldBytes = reinterpret_cast<uchar *>(block->offsets() + oldCapacity);
        block->m_capacity = capacity;
        std::memmove(block->bytes(), oldBytes, size_t(block->m_bytes));
    }
    block->m_byteCapacity = byteCapacity;
    return block;
}

CellBlock *CellBlock::shrink(CellBlock *block)
{
    const int rows = block->m_rows;
    // Every offset is below the size of the texts. A block of no rows stays wide,
    // as the rows it takes next.
    const bool narrow = rows > 0 && block->m_bytes <= NarrowBytes;
    if (block->m_capacity == rows && block->m_byteCapacity <= block->m_bytes + 64 && block->m_narrow == narrow)
        return block;
    // A copy rather than a smaller allocation in place: shrinking in place leaves
    // the freed end as a hole beside a block that lives on, too small for the next
    // blocks, so that a table read in pieces held a fifth more memory than its
    // cells; the whole old allocation is reused by the next block that grows.
    CellBlock *fresh = allocate(qMax(rows, 1), qMax<qsizetype>(block->m_bytes, 1), narrow);
    fresh->m_rows = rows;
    fresh->m_bytes = block->m_bytes;
    fresh->m_garbage = block->m_garbage;
    if (narrow && !block->m_narrow) {
        quint16 *to = reinterpret_cast<quint16 *>(fresh + 1);
        const quint32 *from = block->offsets();
        for (int r = 0; r < rows; ++r)
            to[r] = quint16(from[r]);
    } else if (narrow) {
        std::memcpy(static_cast<void *>(fresh + 1), block->narrowOffsets(), size_t(rows) * sizeof(quint16));
    } else {
        block->copyOffsetsTo(fresh->offsets());
    }
    std::memcpy(fresh->bytes(), block->bytes(), size_t(block->m_bytes));
    deref(block);
    return fresh;
}

qsizetype CellBlock::entryRoom(CellText text) noexcept
{
    const qsizetype size = text.size();
    if (size == 0)
        return 0;
    const bool wide = !text.isLatin1() && !text.fitsLatin1();
    quint64 header = (quint64(size) << 1) | (wide ? 1 : 0);
    qsizetype room = 1;
    while (header >= 0x80) {
        header >>= 7;
        ++room;
    }
    // A wide text may start a byte further on, at an even address.
    return room + (wide ? size * 2 + 1 : size);
}

quint32 CellBlock::addEntry(CellText text) noexcept
{
    const int size = text.size();
    if (size == 0)
        return 0;
    const quint32 entry = quint32(m_bytes);
    uchar *at = bytes() + m_bytes;
    const bool wide = !text.isLatin1() && !text.fitsLatin1();
    uchar *data = at + writeHeader(at, (quint64(size) << 1) | (wide ? 1 : 0));
    if (wide) {
        data = const_cast<uchar *>(wideStart(data));
        std::memcpy(data, text.utf16().data(), size_t(size) * 2);
        m_bytes = (data - bytes()) + qsizetype(size) * 2;
    } else if (text.isLatin1()) {
        std::memcpy(data, text.latin1().data(), size_t(size));
        m_bytes = (data - bytes()) + size;
    } else {
        // UTF-16 characters that all fit in Latin-1, stored as such.
        const ushort *units = reinterpret_cast<const ushort *>(text.utf16().data());
        for (int i = 0; i < size; ++i)
            data[i] = uchar(units[i]);
        m_bytes = (data - bytes()) + size;
    }
    return entry;
}

CellText CellBlock::longEntryText(const uchar *at) const noexcept
{
    quint64 value = 0;
    int shift = 0;
    const uchar *p = at;
    for (;; ++p, shift += 7) {
        value |= quint64(*p & 0x7F) << shift;
        if (!(*p & 0x80))
            break;
    }
    ++p;
    const int size = int(value >> 1);
    if (!(value & 1))
        return CellText(QLatin1String(reinterpret_cast<const char *>(p), size));
    return CellText(QStringView(reinterpret_cast<const QChar *>(wideStart(p)), size));
}
