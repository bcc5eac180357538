#pragma once

#include "core/cellblock.h"

#include <QSharedData>

#include <vector>

// One column of a table's cells: its rows cut into blocks, each block shared with
// other columns' copies by counting references. A column is itself shared between
// tables (QExplicitlySharedDataPointer) and changed only by a holder that has it
// alone; a change to a shared block writes a copy of that block only.
//
// While a column is built, the block at its end keeps a dictionary of its texts
// when asked to (pooled appends), so that a text repeated in a block is stored
// once; a block of texts that hardly repeat stops looking them up.
class CellColumn : public QSharedData
{
public:
    // Rows of a block the column makes itself.
    static constexpr int BlockRows = 1 << 14;

    CellColumn();
    // Shares the blocks, not the dictionary of the block being built.
    CellColumn(const CellColumn &other);
    CellColumn &operator=(const CellColumn &) = delete;
    ~CellColumn();

    int rowCount() const noexcept { return m_rows; }
    CellText text(int row) const noexcept
    {
        int b = m_pages[size_t(row >> PageShift)];
        while (m_starts[size_t(b) + 1] <= row)
            ++b;
        const CellBlock *block = m_blocks[size_t(b)].get();
        return block ? block->text(row - m_starts[size_t(b)]) : CellText();
    }

    int blockCount() const noexcept { return int(m_blocks.size()); }
    const CellBlockRef &block(int index) const noexcept { return m_blocks[size_t(index)]; }
    int blockStart(int index) const noexcept { return m_starts[size_t(index)]; }
    int blockRows(int index) const noexcept { return m_starts[size_t(index) + 1] - m_starts[size_t(index)]; }
    int blockOf(int row) const noexcept
    {
        int b = m_pages[size_t(row >> PageShift)];
        while (m_starts[size_t(b) + 1] <= row)
            ++b;
        return b;
    }

    // Changes, on a column no other holder shares.
    void append(CellText text, bool pooled);
    void appendEmpty(int count);
    // Takes a block as it stands (null: that many empty cells).
    void appendBlock(CellBlockRef block, int rows);
    // Rows of another column, sharing its blocks where whole ones are taken.
    void appendRows(const CellColumn &other, int first, int count);
    // A pooled text is looked up in the dictionary when its block is the one being
    // built.
    void setText(int row, CellText text, bool pooled);
    void removeRows(int first, int count);
    // Cells at the top, pushing the others down.
    void prepend(CellText text);
    void truncate(int rows);
    // Ends the building of the last block: its dictionary goes and its spare room
    // is given back.
    void seal();

private:
    static constexpr int PageShift = 12;

    // The last block, ready to take a row and bytes more text.
    CellBlock *openBlock(qsizetype bytes);
    // Block b made writable: its own, and real (not a null block of empty cells).
    CellBlock *writableBlock(int b);
    void noteAppended(int rows);
    void rebuildPages();
    quint32 pooledEntry(CellBlock *block, CellText text);
    void resetPool();
    void seedPool(const CellBlock *block);
    void growPool();

    std::vector<CellBlockRef> m_blocks;
    std::vector<int> m_starts; // first row of each block, and the row count at the end
    std::vector<int> m_pages;  // the block holding the first row of each page of rows
    int m_rows = 0;

    // Dictionary of the last block's texts while it is built: (hash, entry) slots.
    struct PoolSlot
    {
        uint hash;
        quint32 entry; // 0: free
    };
    std::vector<PoolSlot> m_pool;
    const CellBlock *m_pooledBlock = nullptr;
    int m_pooledCount = 0;
    int m_pooledSeen = 0;
    bool m_poolOff = false;
};
