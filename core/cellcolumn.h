#pragma once

#include "core/cellblock.h"

#include <QSharedData>

#include <memory>
#include <vector>

// One column of a table's cells: its rows cut into blocks, each block shared with
// other columns' copies by counting references. A column is itself shared between
// tables (QExplicitlySharedDataPointer) and changed only by a holder that has it
// alone; a change to a shared block writes a copy of that block only.
//
// While a column is built, the block at its end keeps a dictionary of its texts
// when asked to (pooled appends), so that a text repeated in a block is stored
// once; a block of texts that hardly repeat stops looking them up. A block's first
// few texts are compared one by one instead.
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
        if (!m_spine) {
            const CellBlock *block = m_block.get();
            return block ? block->text(row) : CellText();
        }
        const Spine &spine = *m_spine;
        const int b = spine.blockOf(row);
        const CellBlock *block = spine.blocks[size_t(b)].get();
        return block ? block->text(row - spine.starts[size_t(b)]) : CellText();
    }

    int blockCount() const noexcept { return m_spine ? int(m_spine->blocks.size()) : (m_rows > 0 ? 1 : 0); }
    const CellBlockRef &block(int index) const noexcept
    {
        return m_spine ? m_spine->blocks[size_t(index)] : m_block;
    }
    int blockStart(int index) const noexcept
    {
        return m_spine ? m_spine->starts[size_t(index)] : (index == 0 ? 0 : m_rows);
    }
    int blockRows(int index) const noexcept { return blockStart(index + 1) - blockStart(index); }
    int blockOf(int row) const noexcept { return m_spine ? m_spine->blockOf(row) : 0; }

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

    // What looking up the texts of the block being built found: Unjudged until
    // enough rows came, then Repeating, or Distinct once it gave up as they
    // hardly repeat.
    enum PoolingVerdict { Unjudged, Repeating, Distinct };
    PoolingVerdict poolingVerdict() const noexcept;
    // Stores the column's texts as they come from now on, pooled or not: for a
    // column known to hold texts that hardly repeat.
    void stopPooling() noexcept { m_unpooled = true; }

private:
    static constexpr int PageShift = 12;

    // The blocks of a column that has more than one, with where each starts.
    struct Spine
    {
        int blockOf(int row) const noexcept
        {
            int b = pages[size_t(row >> PageShift)];
            while (starts[size_t(b) + 1] <= row)
                ++b;
            return b;
        }

        std::vector<CellBlockRef> blocks;
        std::vector<int> starts; // first row of each block, and the row count at the end
        std::vector<int> pages;  // the block holding the first row of each page of rows
    };
    struct Dictionary;

    CellBlockRef &lastBlock() noexcept { return m_spine ? m_spine->blocks.back() : m_block; }
    // A block of that many rows after the others.
    void pushBlock(CellBlockRef block, int rows);
    // The column's blocks replaced by these, of these sizes.
    void setBlocks(std::vector<CellBlockRef> blocks, const std::vector<int> &sizes);
    // The last block, ready to take a row and the text more.
    CellBlock *openBlock(CellText text);
    // Block b made writable: its own, and real (not a null block of empty cells),
    // with room for bytes more text.
    CellBlock *writableBlock(int b, qsizetype bytes);
    void noteAppended(int rows);
    void rebuildPages();
    quint32 pooledEntry(CellBlock *block, CellText text);
    void resetPool();
    void seedPool(const CellBlock *block);
    void growPool();

    // A column of at most one block, as most columns of a wide table are, keeps it
    // here and has no spine; a column of few rows costs a few dozen bytes and one
    // small block.
    int m_rows = 0;
    CellBlockRef m_block;
    std::unique_ptr<Spine> m_spine;
    // Made for the last block once it holds enough rows to be worth one.
    std::unique_ptr<Dictionary> m_dictionary;
    bool m_unpooled = false;
};
