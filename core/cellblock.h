#pragma once

#include "core/celltext.h"

#include <QtGlobal>

#include <atomic>
#include <limits>
#include <utility>

// The cells of one column over one block of rows, in one allocation: an offset
// per cell into the texts that follow. A text is stored once per entry, Latin-1
// when every character fits, else UTF-16; cells with the same text may share an
// entry. Offset 0 holds the empty text, so that a new cell is empty.
//
// A block that is done growing (shrink) keeps its offsets in 16 bits when its texts
// fit in 64 KiB, as most blocks of short cells do, which saves two bytes a cell.
// Such a block takes no more rows or entries: the column widens it first (grow,
// copy).
//
// A block is shared between tables (and undo steps) by counting references, and
// is changed only while one holder has it: a write to a shared block writes a
// copy. The count is atomic, so that tables sharing blocks may be read and freed
// on different threads.
class CellBlock
{
public:
    // A block of that many empty cells, room for capacity in all.
    static CellBlock *create(int rows, int capacity, qsizetype byteCapacity);
    // A copy holding only what the cells use, room for capacity rows in all and
    // for extraBytes more text.
    CellBlock *copy(int capacity, qsizetype extraBytes = 0) const;
    // A copy of the rows [first, first + count), texts packed.
    CellBlock *slice(int first, int count) const;
    // A copy with a row of the text on top of the others.
    CellBlock *prepended(CellText text) const;
    // A copy without the rows [first, first + count), texts packed.
    CellBlock *without(int first, int count) const;

    void ref() const noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Frees the block with its last reference.
    static void deref(const CellBlock *block) noexcept;
    bool isShared() const noexcept { return m_refs.load(std::memory_order_acquire) > 1; }

    int rowCount() const noexcept { return m_rows; }
    int capacity() const noexcept { return m_capacity; }
    qsizetype byteSize() const noexcept { return m_bytes; }
    qsizetype byteCapacity() const noexcept { return m_byteCapacity; }
    // Bytes of texts no cell uses any more.
    qsizetype garbage() const noexcept { return m_garbage; }

    CellText text(int row) const noexcept { return entryText(entryOf(row)); }
    quint32 entryOf(int row) const noexcept { return m_narrow ? narrowOffsets()[row] : offsets()[row]; }
    // Asks for a row's offset, or an entry's text, to be fetched ahead of reading it.
    void prefetchRow(int row) const noexcept { __builtin_prefetch(firstOffset() + (qsizetype(row) << m_offsetShift)); }
    void prefetchEntry(quint32 entry) const noexcept { __builtin_prefetch(bytes() + entry); }
    CellText entryText(quint32 entry) const noexcept
    {
        const uchar *at = bytes() + entry;
        uint header = *at;
        if (Q_LIKELY(header < 0x80)) {
            const int size = int(header >> 1);
            if (!(header & 1))
                return CellText(QLatin1String(reinterpret_cast<const char *>(at + 1), size));
            return CellText(QStringView(reinterpret_cast<const QChar *>(wideStart(at + 1)), size));
        }
        return longEntryText(at);
    }

    // The room a text takes as an entry, at most.
    static qsizetype entrySize(CellText text) noexcept { return qsizetype(text.size()) * 2 + 7; }
    // The room it takes as an entry, closer: a small block is made to measure.
    static qsizetype entryRoom(CellText text) noexcept;

    // Whether the offsets are kept in 16 bits: the block then takes no changes.
    bool isNarrow() const noexcept { return m_narrow; }

    // Only while the block is neither shared nor narrow. Appends an entry for the
    // text (none for an empty one) and returns its offset; the caller makes sure of
    // the room.
    quint32 addEntry(CellText text) noexcept;
    // Appends a row pointing at an entry; the caller makes sure of the room.
    void appendRow(quint32 entry) noexcept
    {
        Q_ASSERT(!m_narrow);
        offsets()[m_rows++] = entry;
    }
    void setEntry(int row, quint32 entry) noexcept
    {
        Q_ASSERT(!m_narrow);
        offsets()[row] = entry;
    }
    void setRowCount(int rows) noexcept { m_rows = rows; }
    void addGarbage(qsizetype bytes) noexcept
    {
        m_garbage = quint32(qMin<qsizetype>(qsizetype(m_garbage) + bytes, std::numeric_limits<quint32>::max()));
    }
    // The block with room for that many rows and bytes in all (it may move), its
    // offsets wide.
    static CellBlock *grow(CellBlock *block, int capacity, qsizetype byteCapacity);
    // Gives back room the block will not use, its offsets narrow where they fit.
    static CellBlock *shrink(CellBlock *block);

    // Texts larger than this are not put in a block with others.
    static constexpr qsizetype MaxBytes = qsizetype(1) << 31;
    // A block of texts up to this size can keep its offsets in 16 bits.
    static constexpr qsizetype NarrowBytes = qsizetype(1) << 16;

private:
    CellBlock() = default;
    ~CellBlock() = default;
    // The rows of two ranges, one after the other, their texts packed; entries
    // shared by rows stay shared.
    CellBlock *pack(int firstA, int countA, int firstB, int countB) const;

    static qsizetype allocationSize(int capacity, qsizetype byteCapacity, bool narrow);
    static CellBlock *allocate(int capacity, qsizetype byteCapacity, bool narrow);
    // A wide copy of a narrow block, with room for that many rows and bytes.
    CellBlock *widened(int capacity, qsizetype byteCapacity) const;
    // Copies the rows' offsets to a wide block's, from the first row.
    void copyOffsetsTo(quint32 *to) const noexcept;

    const uchar *firstOffset() const noexcept { return reinterpret_cast<const uchar *>(this + 1); }
    quint32 *offsets() noexcept { return reinterpret_cast<quint32 *>(this + 1); }
    const quint32 *offsets() const noexcept { return reinterpret_cast<const quint32 *>(this + 1); }
    const quint16 *narrowOffsets() const noexcept { return reinterpret_cast<const quint16 *>(this + 1); }
    uchar *bytes() noexcept { return reinterpret_cast<uchar *>(this + 1) + (qsizetype(m_capacity) << m_offsetShift); }
    const uchar *bytes() const noexcept
    {
        return reinterpret_cast<const uchar *>(this + 1) + (qsizetype(m_capacity) << m_offsetShift);
    }
    static const uchar *wideStart(const uchar *at) noexcept
    {
        return at + (reinterpret_cast<quintptr>(at) & 1);
    }
    CellText longEntryText(const uchar *at) const noexcept;

    mutable std::atomic<int> m_refs{1};
    int m_rows = 0;
    int m_capacity = 0;
    // An estimate, which only has to tell when packing pays: kept in the room
    // left before the sizes, so that a block of one cell stays small.
    quint32 m_garbage = 0;
    qsizetype m_bytes = 0;
    qsizetype m_byteCapacity = 0;
    bool m_narrow = false;
    quint8 m_offsetShift = 2; // log2 of an offset's size
};

// A counted reference to a block; null stands for a block of empty cells.
class CellBlockRef
{
public:
    CellBlockRef() noexcept = default;
    // Takes over a reference the caller holds.
    explicit CellBlockRef(CellBlock *block) noexcept : m_block(block) {}
    CellBlockRef(const CellBlockRef &other) noexcept : m_block(other.m_block)
    {
        if (m_block)
            m_block->ref();
    }
    CellBlockRef(CellBlockRef &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    CellBlockRef &operator=(const CellBlockRef &other) noexcept
    {
        CellBlockRef copy(other);
        std::swap(m_block, copy.m_block);
        return *this;
    }
    CellBlockRef &operator=(CellBlockRef &&other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~CellBlockRef() { CellBlock::deref(m_block); }

    CellBlock *get() const noexcept { return m_block; }
    const CellBlock *operator->() const noexcept { return m_block; }
    explicit operator bool() const noexcept { return m_block != nullptr; }
    // Replaces the block, taking over a reference the caller holds.
    void reset(CellBlock *block) noexcept
    {
        CellBlock::deref(m_block);
        m_block = block;
    }
    CellBlock *release() noexcept { return std::exchange(m_block, nullptr); }

private:
    CellBlock *m_block = nullptr;
};
