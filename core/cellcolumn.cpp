#include "core/cellcolumn.h"

#include <algorithm>

namespace {
// A block's first room; it doubles as it fills.
constexpr int FirstRows = 8;
constexpr qsizetype FirstBytes = 64;
// After this many texts of a block, and again after as many more, the dictionary
// is judged: when nearly all were new it is given up for the rest of the block.
constexpr int JudgeEvery = 2048;
constexpr size_t FirstPoolSlots = 16;
// Rows of a block whose texts are compared one by one before a dictionary is made.
constexpr int ScannedRows = 8;
// Whole blocks of another column are shared from this many rows; smaller ones are
// copied, so that a column is not cut into many small blocks.
constexpr int MinSharedRows = 512;
}

CellColumn::CellColumn() : m_starts{0}, m_pages{0}
{
}

CellColumn::CellColumn(const CellColumn &other)
    : QSharedData(other),
      m_blocks(other.m_blocks),
      m_starts(other.m_starts),
      m_pages(other.m_pages),
      m_rows(other.m_rows)
{
}

CellColumn::~CellColumn() = default;

void CellColumn::noteAppended(int rows)
{
    m_rows += rows;
    m_starts.back() = m_rows;
    const int last = int(m_blocks.size()) - 1;
    const size_t pages = size_t(((m_rows - 1) >> PageShift) + 1);
    while (m_pages.size() < pages) {
        // The page's first row lies in the last block or the one before the rows
        // just added; search from the page's current last entry.
        const int first = int(m_pages.size()) << PageShift;
        int b = m_pages.back();
        while (b < last && m_starts[size_t(b) + 1] <= first)
            ++b;
        m_pages.push_back(b);
    }
}

void CellColumn::rebuildPages()
{
    const size_t pages = m_rows > 0 ? size_t(((m_rows - 1) >> PageShift) + 1) : 1;
    m_pages.resize(pages);
    int b = 0;
    for (size_t page = 0; page < pages; ++page) {
        const int first = int(page) << PageShift;
        while (b + 1 < int(m_blocks.size()) && m_starts[size_t(b) + 1] <= first)
            ++b;
        m_pages[page] = b;
    }
}

void CellColumn::resetPool()
{
    m_pooledBlock = nullptr;
    m_pooledCount = 0;
    m_pooledSeen = 0;
    m_poolOff = false;
    // Emptied, keeping its room for the next block.
    m_pool.clear();
}

void CellColumn::seedPool(const CellBlock *block)
{
    // The dictionary starts small and doubles when half full; the texts the block
    // already holds go in first.
    const int rows = block->rowCount();
    size_t slotCount = FirstPoolSlots;
    while (slotCount < size_t(rows) * 2)
        slotCount *= 2;
    m_pool.assign(slotCount, PoolSlot{0, 0});
    const size_t mask = slotCount - 1;
    for (int r = 0; r < rows; ++r) {
        const quint32 entry = block->entryOf(r);
        if (entry == 0)
            continue;
        const uint hash = qHash(block->entryText(entry));
        size_t i = (hash ^ (hash >> 15)) & mask;
        for (; m_pool[i].entry != 0 && m_pool[i].entry != entry; i = (i + 1) & mask) {
        }
        m_pool[i] = PoolSlot{hash, entry};
    }
}

void CellColumn::growPool()
{
    std::vector<PoolSlot> old(m_pool.size() * 2, PoolSlot{0, 0});
    old.swap(m_pool);
    const size_t mask = m_pool.size() - 1;
    for (const PoolSlot &slot : old) {
        if (slot.entry == 0)
            continue;
        size_t i = (slot.hash ^ (slot.hash >> 15)) & mask;
        while (m_pool[i].entry != 0)
            i = (i + 1) & mask;
        m_pool[i] = slot;
    }
}

CellBlock *CellColumn::openBlock(qsizetype bytes)
{
    CellBlock *block = m_blocks.empty() ? nullptr : m_blocks.back().get();
    const int lastRows = m_blocks.empty() ? BlockRows : blockRows(int(m_blocks.size()) - 1);
    const bool full = lastRows >= BlockRows || (block && block->byteSize() + bytes > CellBlock::MaxBytes);
    if (m_blocks.empty() || full) {
        // A column's first block starts small (a table may have millions of columns
        // of a row or two) and grows as it fills; a block after a full one gets the
        // room that one took, and that one gives back what it did not use.
        int capacity = FirstRows;
        qsizetype room = FirstBytes;
        if (block && lastRows >= BlockRows) {
            capacity = BlockRows;
            room = qMin(block->byteSize() + block->byteSize() / 8, CellBlock::MaxBytes);
            if (!block->isShared())
                m_blocks.back().reset(CellBlock::shrink(m_blocks.back().release()));
        }
        m_blocks.emplace_back(CellBlock::create(0, capacity, qMax(room, bytes + 1)));
        m_starts.push_back(m_rows);
        resetPool();
        block = m_blocks.back().get();
        m_pooledBlock = block;
        return block;
    }
    if (!block || block->isShared()) {
        // A block of empty cells, or one another column holds: a copy of its own.
        CellBlock *own = block ? block->copy(qMin(BlockRows, qMax(lastRows * 2, FirstRows)))
                               : CellBlock::create(lastRows, qMin(BlockRows, qMax(lastRows * 2, FirstRows)),
                                                   qMax(FirstBytes, bytes + 1));
        m_blocks.back().reset(own);
        resetPool();
        // The texts already there are not in the dictionary: repeats of them are
        // stored again, which costs only room.
        m_pooledBlock = own;
        block = own;
    }
    if (block != m_pooledBlock) {
        resetPool();
        m_pooledBlock = block;
    }
    const int rows = block->rowCount();
    if (rows >= block->capacity() || block->byteSize() + bytes > block->byteCapacity()) {
        const int capacity = rows >= block->capacity() ? qMin(BlockRows, block->capacity() * 2) : block->capacity();
        qsizetype byteCapacity = block->byteCapacity();
        while (block->byteSize() + bytes > byteCapacity)
            byteCapacity *= 2;
        block = CellBlock::grow(m_blocks.back().release(), capacity, byteCapacity);
        m_blocks.back().reset(block);
        m_pooledBlock = block;
    }
    return block;
}

quint32 CellColumn::pooledEntry(CellBlock *block, CellText text)
{
    if (m_poolOff)
        return block->addEntry(text);
    if (m_pool.empty()) {
        const int rows = block->rowCount();
        if (rows < ScannedRows) {
            // A block's first texts are compared one by one: a table may build
            // millions of columns of a row or two, each without a dictionary.
            for (int r = 0; r < rows; ++r) {
                const quint32 entry = block->entryOf(r);
                if (entry != 0 && block->entryText(entry) == text)
                    return entry;
            }
            ++m_pooledCount;
            ++m_pooledSeen;
            return block->addEntry(text);
        }
        seedPool(block);
    }
    const uint hash = qHash(text);
    const size_t mask = m_pool.size() - 1;
    size_t i = (hash ^ (hash >> 15)) & mask;
    for (;; i = (i + 1) & mask) {
        const PoolSlot &slot = m_pool[i];
        if (slot.entry == 0)
            break;
        if (slot.hash == hash && block->entryText(slot.entry) == text)
            return slot.entry;
    }
    const quint32 entry = block->addEntry(text);
    m_pool[i] = PoolSlot{hash, entry};
    ++m_pooledCount;
    if (++m_pooledSeen % JudgeEvery == 0 && m_pooledCount > m_pooledSeen - m_pooledSeen / 10) {
        m_poolOff = true;
        std::vector<PoolSlot>().swap(m_pool);
    } else if (size_t(m_pooledCount) * 2 > m_pool.size()) {
        growPool();
    }
    return entry;
}

void CellColumn::append(CellText text, bool pooled)
{
    CellBlock *block = openBlock(CellBlock::entrySize(text));
    quint32 entry = 0;
    if (!text.isEmpty()) {
        if (pooled) {
            entry = pooledEntry(block, text);
        } else {
            entry = block->addEntry(text);
        }
    } else if (pooled && !m_poolOff) {
        ++m_pooledSeen;
    }
    block->appendRow(entry);
    noteAppended(1);
}

void CellColumn::appendEmpty(int count)
{
    while (count > 0) {
        // Filling up a null block at the end, else new null blocks.
        const int last = int(m_blocks.size()) - 1;
        if (last >= 0 && !m_blocks.back() && blockRows(last) < BlockRows) {
            const int taken = qMin(count, BlockRows - blockRows(last));
            noteAppended(taken);
            count -= taken;
            continue;
        }
        if (last >= 0 && m_blocks.back() && !m_blocks.back()->isShared()
            && blockRows(last) + count <= BlockRows) {
            CellBlock *block = openBlock(0);
            const int taken = qMin(count, block->capacity() - block->rowCount());
            for (int i = 0; i < taken; ++i)
                block->appendRow(0);
            noteAppended(taken);
            count -= taken;
            continue;
        }
        const int taken = qMin(count, BlockRows);
        m_blocks.emplace_back();
        m_starts.push_back(m_rows);
        resetPool();
        noteAppended(taken);
        count -= taken;
    }
}

void CellColumn::appendBlock(CellBlockRef block, int rows)
{
    if (rows <= 0)
        return;
    if (block && block->rowCount() != rows)
        return; // a caller error: the rows would not match the block's cells
    m_blocks.push_back(std::move(block));
    m_starts.push_back(m_rows);
    resetPool();
    noteAppended(rows);
}

void CellColumn::appendRows(const CellColumn &other, int first, int count)
{
    if (count <= 0)
        return;
    const int end = first + count;
    int b = other.blockOf(first);
    for (int row = first; row < end; ++b) {
        const int start = other.blockStart(b);
        const int stop = qMin(end, other.blockStart(b + 1));
        const CellBlockRef &block = other.block(b);
        if (row == start && stop == other.blockStart(b + 1) && stop - start >= MinSharedRows) {
            appendBlock(block, stop - start);
        } else if (!block) {
            appendEmpty(stop - row);
        } else {
            for (int r = row; r < stop; ++r)
                append(block->text(r - start), true);
        }
        row = stop;
    }
}

CellBlock *CellColumn::writableBlock(int b)
{
    CellBlock *block = m_blocks[size_t(b)].get();
    const int rows = blockRows(b);
    if (!block) {
        block = CellBlock::create(rows, rows, FirstBytes);
        m_blocks[size_t(b)].reset(block);
    } else if (block->isShared()) {
        block = block->copy(block->rowCount());
        m_blocks[size_t(b)].reset(block);
    } else {
        return block;
    }
    if (b == int(m_blocks.size()) - 1)
        resetPool();
    return block;
}

void CellColumn::setText(int row, CellText text, bool pooled)
{
    const int b = blockOf(row);
    const int local = row - m_starts[size_t(b)];
    const CellBlock *current = m_blocks[size_t(b)].get();
    if (current ? current->text(local) == text : text.isEmpty())
        return;
    CellBlock *block = writableBlock(b);
    const quint32 old = block->entryOf(local);
    if (old != 0)
        block->addGarbage(CellBlock::entrySize(block->entryText(old)) / 2);
    if (text.isEmpty()) {
        block->setEntry(local, 0);
    } else {
        const qsizetype needed = block->byteSize() + CellBlock::entrySize(text);
        if (needed > block->byteCapacity()) {
            qsizetype capacity = block->byteCapacity();
            while (capacity < needed)
                capacity *= 2;
            block = CellBlock::grow(m_blocks[size_t(b)].release(), block->capacity(), capacity);
            m_blocks[size_t(b)].reset(block);
            if (b == int(m_blocks.size()) - 1)
                m_pooledBlock = block;
        }
        const bool last = b == int(m_blocks.size()) - 1;
        if (last && !m_pooledBlock)
            m_pooledBlock = block;
        const bool lookUp = pooled && last && block == m_pooledBlock;
        block->setEntry(local, lookUp ? pooledEntry(block, text) : block->addEntry(text));
    }
    // Texts no cell uses pile up as cells are rewritten: packed once they are
    // most of the block.
    if (block->garbage() > 4096 && block->garbage() * 2 > block->byteSize()) {
        m_blocks[size_t(b)].reset(block->slice(0, block->rowCount()));
        if (b == int(m_blocks.size()) - 1)
            resetPool();
    }
}

void CellColumn::removeRows(int first, int count)
{
    count = qMin(count, m_rows - first);
    if (first < 0 || count <= 0)
        return;
    const int end = first + count;
    std::vector<CellBlockRef> blocks;
    std::vector<int> sizes;
    blocks.reserve(m_blocks.size());
    for (int b = 0; b < int(m_blocks.size()); ++b) {
        const int start = m_starts[size_t(b)];
        const int stop = m_starts[size_t(b) + 1];
        if (stop <= first || start >= end) {
            blocks.push_back(std::move(m_blocks[size_t(b)]));
            sizes.push_back(stop - start);
            continue;
        }
        const int from = qMax(first, start) - start;
        const int to = qMin(end, stop) - start;
        const int kept = stop - start - (to - from);
        if (kept == 0)
            continue;
        const CellBlock *block = m_blocks[size_t(b)].get();
        blocks.emplace_back(block ? block->without(from, to - from) : nullptr);
        sizes.push_back(kept);
    }
    m_blocks.swap(blocks);
    m_starts.assign(1, 0);
    for (const int size : sizes)
        m_starts.push_back(m_starts.back() + size);
    m_rows -= count;
    resetPool();
    rebuildPages();
}

void CellColumn::prepend(CellText text)
{
    CellBlock *block = CellBlock::create(0, 1, CellBlock::entrySize(text) + 1);
    block->appendRow(block->addEntry(text));
    m_blocks.insert(m_blocks.begin(), CellBlockRef(block));
    m_starts.insert(m_starts.begin(), 0);
    for (size_t i = 1; i < m_starts.size(); ++i)
        ++m_starts[i];
    ++m_rows;
    resetPool();
    rebuildPages();
}

void CellColumn::truncate(int rows)
{
    if (rows >= m_rows)
        return;
    if (rows <= 0) {
        m_blocks.clear();
        m_starts.assign(1, 0);
        m_pages.assign(1, 0);
        m_rows = 0;
        resetPool();
        return;
    }
    removeRows(rows, m_rows - rows);
}

void CellColumn::seal()
{
    resetPool();
    m_pool.clear();
    m_pool.shrink_to_fit();
    if (m_blocks.empty() || !m_blocks.back() || m_blocks.back()->isShared())
        return;
    m_blocks.back().reset(CellBlock::shrink(m_blocks.back().release()));
}
