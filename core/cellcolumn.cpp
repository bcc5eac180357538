#include "core/cellcolumn.h"

#include <algorithm>

namespace {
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

struct CellColumn::Dictionary
{
    // (hash, entry) slots of the last block's texts.
    struct Slot
    {
        uint hash;
        quint32 entry; // 0: free
    };
    std::vector<Slot> table;
    int count = 0; // texts added
    int seen = 0;  // texts met
    bool off = false;
};

CellColumn::CellColumn() = default;

CellColumn::CellColumn(const CellColumn &other)
    : QSharedData(other),
      m_rows(other.m_rows),
      m_block(other.m_block),
      m_spine(other.m_spine ? new Spine(*other.m_spine) : nullptr)
{
}

CellColumn::~CellColumn() = default;

void CellColumn::noteAppended(int rows)
{
    m_rows += rows;
    if (!m_spine)
        return;
    Spine &spine = *m_spine;
    spine.starts.back() = m_rows;
    const int last = int(spine.blocks.size()) - 1;
    const size_t pages = size_t(((m_rows - 1) >> PageShift) + 1);
    while (spine.pages.size() < pages) {
        // The page's first row lies in the last block or the one before the rows
        // just added; search from the page's current last entry.
        const int first = int(spine.pages.size()) << PageShift;
        int b = spine.pages.back();
        while (b < last && spine.starts[size_t(b) + 1] <= first)
            ++b;
        spine.pages.push_back(b);
    }
}

void CellColumn::rebuildPages()
{
    Spine &spine = *m_spine;
    const size_t pages = m_rows > 0 ? size_t(((m_rows - 1) >> PageShift) + 1) : 1;
    spine.pages.resize(pages);
    int b = 0;
    for (size_t page = 0; page < pages; ++page) {
        const int first = int(page) << PageShift;
        while (b + 1 < int(spine.blocks.size()) && spine.starts[size_t(b) + 1] <= first)
            ++b;
        spine.pages[page] = b;
    }
}

void CellColumn::pushBlock(CellBlockRef block, int rows)
{
    resetPool();
    if (blockCount() == 0) {
        m_block = std::move(block);
        m_rows = rows;
        return;
    }
    if (!m_spine) {
        // A second block: the column needs to find its rows' blocks from now on.
        m_spine.reset(new Spine);
        m_spine->blocks.push_back(std::move(m_block));
        m_spine->starts = {0, m_rows};
        rebuildPages();
    }
    m_spine->blocks.push_back(std::move(block));
    m_spine->starts.push_back(m_rows);
    noteAppended(rows);
}

void CellColumn::setBlocks(std::vector<CellBlockRef> blocks, const std::vector<int> &sizes)
{
    resetPool();
    m_rows = 0;
    for (const int size : sizes)
        m_rows += size;
    if (blocks.size() <= 1) {
        m_spine.reset();
        m_block = blocks.empty() ? CellBlockRef() : std::move(blocks.front());
        return;
    }
    if (!m_spine)
        m_spine.reset(new Spine);
    m_block = CellBlockRef();
    m_spine->blocks = std::move(blocks);
    m_spine->starts.assign(1, 0);
    for (const int size : sizes)
        m_spine->starts.push_back(m_spine->starts.back() + size);
    rebuildPages();
}

void CellColumn::resetPool()
{
    if (!m_dictionary)
        return;
    // Emptied, keeping its room for the next block.
    m_dictionary->table.clear();
    m_dictionary->count = 0;
    m_dictionary->seen = 0;
    m_dictionary->off = false;
}

void CellColumn::seedPool(const CellBlock *block)
{
    // The dictionary starts small and doubles when half full; the texts the block
    // already holds go in first.
    const int rows = block->rowCount();
    size_t slotCount = FirstPoolSlots;
    while (slotCount < size_t(rows) * 2)
        slotCount *= 2;
    std::vector<Dictionary::Slot> &table = m_dictionary->table;
    table.assign(slotCount, Dictionary::Slot{0, 0});
    const size_t mask = slotCount - 1;
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        const quint32 entry = block->entryOf(r);
        if (entry == 0)
            continue;
        const uint hash = qHash(block->entryText(entry));
        size_t i = (hash ^ (hash >> 15)) & mask;
        for (; table[i].entry != 0 && table[i].entry != entry; i = (i + 1) & mask) {
        }
        if (table[i].entry == 0)
            ++count;
        table[i] = Dictionary::Slot{hash, entry};
    }
    m_dictionary->count = count;
    m_dictionary->seen = rows;
}

void CellColumn::growPool()
{
    std::vector<Dictionary::Slot> old(m_dictionary->table.size() * 2, Dictionary::Slot{0, 0});
    old.swap(m_dictionary->table);
    std::vector<Dictionary::Slot> &table = m_dictionary->table;
    const size_t mask = table.size() - 1;
    for (const Dictionary::Slot &slot : old) {
        if (slot.entry == 0)
            continue;
        size_t i = (slot.hash ^ (slot.hash >> 15)) & mask;
        while (table[i].entry != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
}

CellBlock *CellColumn::openBlock(CellText text)
{
    const qsizetype bytes = text.isEmpty() ? 0 : CellBlock::entrySize(text);
    if (m_rows > 0) {
        // Most rows go to a block of the column's own that has room.
        CellBlock *block = lastBlock().get();
        if (block && !block->isShared() && !block->isNarrow() && block->rowCount() < block->capacity()
            && block->byteSize() + bytes <= qMin(block->byteCapacity(), CellBlock::MaxBytes))
            return block;
    }
    const int count = blockCount();
    CellBlock *block = count > 0 ? lastBlock().get() : nullptr;
    const int lastRows = count > 0 ? blockRows(count - 1) : BlockRows;
    const bool full = lastRows >= BlockRows || (block && block->byteSize() + bytes > CellBlock::MaxBytes);
    if (count == 0 || full) {
        // A column's first block is made to measure for its first row (a table may
        // have millions of columns of a row or two) and doubles as it fills; a
        // block after a full one gets the room that one took, and that one gives
        // back what it did not use.
        if (block && lastRows >= BlockRows) {
            const qsizetype room = qMin(block->byteSize() + block->byteSize() / 8, CellBlock::MaxBytes);
            if (!block->isShared())
                lastBlock().reset(CellBlock::shrink(lastBlock().release()));
            pushBlock(CellBlockRef(CellBlock::create(0, BlockRows, qMax(room, bytes + 1))), 0);
        } else {
            pushBlock(CellBlockRef(CellBlock::create(0, 1, 1 + CellBlock::entryRoom(text))), 0);
        }
        return lastBlock().get();
    }
    if (!block || block->isShared()) {
        // A block of empty cells, or one another column holds: a copy of its own,
        // with room for another row.
        const int capacity = qMin(BlockRows, lastRows * 2);
        CellBlock *own = block ? block->copy(capacity, bytes) : CellBlock::create(lastRows, capacity, bytes + 1);
        lastBlock().reset(own);
        // The texts already there are not in the dictionary: repeats of them are
        // stored again, which costs only room.
        resetPool();
        block = own;
    }
    const int rows = block->rowCount();
    if (rows >= block->capacity() || block->byteSize() + bytes > block->byteCapacity()) {
        const int capacity = rows >= block->capacity() ? qMin(BlockRows, block->capacity() * 2) : block->capacity();
        qsizetype byteCapacity = block->byteCapacity();
        if (capacity > block->capacity() && rows > 0) {
            // Room for the new rows' texts too, at the rows' average so far: the
            // block then moves about once as its rows double.
            byteCapacity = qMax(byteCapacity, block->byteSize() / rows * capacity + bytes);
        }
        while (block->byteSize() + bytes > byteCapacity)
            byteCapacity *= 2;
        // The dictionary holds entries by offset: it stays right as the block moves.
        block = CellBlock::grow(lastBlock().release(), capacity, byteCapacity);
        lastBlock().reset(block);
    }
    return block;
}

quint32 CellColumn::pooledEntry(CellBlock *block, CellText text)
{
    if (!m_dictionary || m_dictionary->table.empty()) {
        if (m_dictionary && m_dictionary->off)
            return block->addEntry(text);
        const int rows = block->rowCount();
        if (rows < ScannedRows) {
            // A block's first texts are compared one by one: a table may build
            // millions of columns of a row or two, each without a dictionary.
            for (int r = 0; r < rows; ++r) {
                const quint32 entry = block->entryOf(r);
                if (entry != 0 && block->entryText(entry) == text)
                    return entry;
            }
            return block->addEntry(text);
        }
        if (!m_dictionary)
            m_dictionary.reset(new Dictionary);
        seedPool(block);
    }
    Dictionary &dictionary = *m_dictionary;
    const uint hash = qHash(text);
    const size_t mask = dictionary.table.size() - 1;
    size_t i = (hash ^ (hash >> 15)) & mask;
    for (;; i = (i + 1) & mask) {
        const Dictionary::Slot &slot = dictionary.table[i];
        if (slot.entry == 0)
            break;
        if (slot.hash == hash && block->entryText(slot.entry) == text)
            return slot.entry;
    }
    const quint32 entry = block->addEntry(text);
    dictionary.table[i] = Dictionary::Slot{hash, entry};
    ++dictionary.count;
    if (++dictionary.seen % JudgeEvery == 0 && dictionary.count > dictionary.seen - dictionary.seen / 10) {
        dictionary.off = true;
        std::vector<Dictionary::Slot>().swap(dictionary.table);
    } else if (size_t(dictionary.count) * 2 > dictionary.table.size()) {
        growPool();
    }
    return entry;
}

CellColumn::PoolingVerdict CellColumn::poolingVerdict() const noexcept
{
    if (!m_dictionary || m_rows == 0)
        return Unjudged;
    if (m_dictionary->off)
        return Distinct;
    // Texts found again are not counted as met: the block's rows tell how many came.
    return blockRows(blockCount() - 1) >= JudgeEvery ? Repeating : Unjudged;
}

void CellColumn::append(CellText text, bool pooled)
{
    CellBlock *block = openBlock(text);
    quint32 entry = 0;
    pooled = pooled && !m_unpooled;
    if (!text.isEmpty()) {
        if (pooled) {
            entry = pooledEntry(block, text);
        } else {
            entry = block->addEntry(text);
        }
    } else if (pooled && m_dictionary && !m_dictionary->off) {
        ++m_dictionary->seen;
    }
    block->appendRow(entry);
    noteAppended(1);
}

void CellColumn::appendEmpty(int count)
{
    while (count > 0) {
        // Filling up a null block at the end, else new null blocks.
        const int last = blockCount() - 1;
        if (last >= 0 && !lastBlock() && blockRows(last) < BlockRows) {
            const int taken = qMin(count, BlockRows - blockRows(last));
            noteAppended(taken);
            count -= taken;
            continue;
        }
        if (last >= 0 && lastBlock() && !lastBlock()->isShared() && blockRows(last) + count <= BlockRows) {
            CellBlock *block = openBlock(CellText());
            const int taken = qMin(count, block->capacity() - block->rowCount());
            for (int i = 0; i < taken; ++i)
                block->appendRow(0);
            noteAppended(taken);
            count -= taken;
            continue;
        }
        const int taken = qMin(count, BlockRows);
        pushBlock(CellBlockRef(), taken);
        count -= taken;
    }
}

void CellColumn::appendBlock(CellBlockRef block, int rows)
{
    if (rows <= 0)
        return;
    if (block && block->rowCount() != rows)
        return; // a caller error: the rows would not match the block's cells
    pushBlock(std::move(block), rows);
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

CellBlock *CellColumn::writableBlock(int b, qsizetype bytes)
{
    CellBlockRef &ref = m_spine ? m_spine->blocks[size_t(b)] : m_block;
    CellBlock *block = ref.get();
    const int rows = blockRows(b);
    if (!block) {
        block = CellBlock::create(rows, rows, bytes + 1);
        ref.reset(block);
    } else if (block->isShared() || block->isNarrow()) {
        // A narrow block takes no changes: a wide copy takes its place.
        block = block->copy(block->rowCount(), bytes);
        ref.reset(block);
    } else {
        return block;
    }
    if (b == blockCount() - 1)
        resetPool();
    return block;
}

void CellColumn::setText(int row, CellText text, bool pooled)
{
    const int b = blockOf(row);
    const int local = row - blockStart(b);
    const CellBlock *current = block(b).get();
    if (current ? current->text(local) == text : text.isEmpty())
        return;
    const qsizetype room = text.isEmpty() ? 0 : CellBlock::entryRoom(text);
    CellBlock *block = writableBlock(b, room);
    CellBlockRef &ref = m_spine ? m_spine->blocks[size_t(b)] : m_block;
    const bool last = b == blockCount() - 1;
    const quint32 old = block->entryOf(local);
    if (old != 0)
        block->addGarbage(CellBlock::entrySize(block->entryText(old)) / 2);
    if (text.isEmpty()) {
        block->setEntry(local, 0);
    } else {
        const qsizetype needed = block->byteSize() + room;
        if (needed > block->byteCapacity()) {
            qsizetype capacity = block->byteCapacity();
            while (capacity < needed)
                capacity *= 2;
            block = CellBlock::grow(ref.release(), block->capacity(), capacity);
            ref.reset(block);
        }
        block->setEntry(local, pooled && last ? pooledEntry(block, text) : block->addEntry(text));
    }
    // Texts no cell uses pile up as cells are rewritten: packed once they are
    // most of the block.
    if (block->garbage() > 4096 && block->garbage() * 2 > block->byteSize()) {
        ref.reset(block->slice(0, block->rowCount()));
        if (last)
            resetPool();
    }
}

void CellColumn::removeRows(int first, int count)
{
    count = qMin(count, m_rows - first);
    if (first < 0 || count <= 0)
        return;
    const int end = first + count;
    const int blockTotal = blockCount();
    std::vector<CellBlockRef> blocks;
    std::vector<int> sizes;
    blocks.reserve(size_t(blockTotal));
    for (int b = 0; b < blockTotal; ++b) {
        const int start = blockStart(b);
        const int stop = blockStart(b + 1);
        CellBlockRef &ref = m_spine ? m_spine->blocks[size_t(b)] : m_block;
        if (stop <= first || start >= end) {
            blocks.push_back(std::move(ref));
            sizes.push_back(stop - start);
            continue;
        }
        const int from = qMax(first, start) - start;
        const int to = qMin(end, stop) - start;
        const int kept = stop - start - (to - from);
        if (kept == 0)
            continue;
        blocks.emplace_back(ref ? ref->without(from, to - from) : nullptr);
        sizes.push_back(kept);
    }
    setBlocks(std::move(blocks), sizes);
}

void CellColumn::prepend(CellText text)
{
    const int blockTotal = blockCount();
    if (blockTotal > 0 && blockRows(0) < BlockRows) {
        // Into the first block, so that a column of a few rows stays one block.
        CellBlockRef &first = m_spine ? m_spine->blocks.front() : m_block;
        CellBlock *top = nullptr;
        if (first) {
            top = first->prepended(text);
        } else {
            top = CellBlock::create(blockRows(0) + 1, blockRows(0) + 1, 1 + CellBlock::entryRoom(text));
            top->setEntry(0, top->addEntry(text));
        }
        first.reset(top);
        if (blockTotal == 1)
            resetPool();
        ++m_rows;
        if (m_spine) {
            for (size_t i = 1; i < m_spine->starts.size(); ++i)
                ++m_spine->starts[i];
            rebuildPages();
        }
        return;
    }
    CellBlock *top = CellBlock::create(0, 1, 1 + CellBlock::entryRoom(text));
    top->appendRow(top->addEntry(text));
    std::vector<CellBlockRef> blocks;
    std::vector<int> sizes;
    blocks.reserve(size_t(blockTotal) + 1);
    blocks.emplace_back(top);
    sizes.push_back(1);
    for (int b = 0; b < blockTotal; ++b) {
        sizes.push_back(blockRows(b));
        blocks.push_back(std::move(m_spine ? m_spine->blocks[size_t(b)] : m_block));
    }
    setBlocks(std::move(blocks), sizes);
}

void CellColumn::truncate(int rows)
{
    if (rows >= m_rows)
        return;
    if (rows <= 0) {
        setBlocks({}, {});
        return;
    }
    removeRows(rows, m_rows - rows);
}

void CellColumn::seal()
{
    m_dictionary.reset();
    if (blockCount() == 0 || !lastBlock() || lastBlock()->isShared())
        return;
    lastBlock().reset(CellBlock::shrink(lastBlock().release()));
}
