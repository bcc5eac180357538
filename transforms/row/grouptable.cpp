/*
 * Hashes and compares row keys and sizes the slot array that findOrInsert probes. A caller hashes
 * a key with keyHash or cellsHash and can settle equal hashes with sameCells. The columns must
 * come in the same order for every row, as each text is mixed into the hash of those before it.
 */
#include "transforms/row/grouptable.h"

#include "core/dataset.h"

uint GroupTable::combineHash(uint hash, CellText text)
{
    return hash ^ (qHash(text) + 0x9e3779b9u + (hash << 6) + (hash >> 2));
}

uint GroupTable::keyHash(const QStringList &key)
{
    uint hash = 0;
    for (const QString &text : key)
        hash = combineHash(hash, text);
    return hash;
}

uint GroupTable::cellsHash(const QStringList &cells, const QVector<int> &columns)
{
    uint hash = 0;
    for (const int column : columns)
        hash = combineHash(hash, cells.at(column));
    return hash;
}

uint GroupTable::cellsHash(const RowView &cells, const QVector<int> &columns)
{
    uint hash = 0;
    for (const int column : columns)
        hash = combineHash(hash, cells.text(column));
    return hash;
}

bool GroupTable::sameCells(const QStringList &a, const QStringList &b, const QVector<int> &columns)
{
    for (const int column : columns) {
        if (a.at(column) != b.at(column))
            return false;
    }
    return true;
}

bool GroupTable::sameCells(const RowView &a, const RowView &b, const QVector<int> &columns)
{
    for (const int column : columns) {
        if (a.text(column) != b.text(column))
            return false;
    }
    return true;
}

void GroupTable::reserve(int keys)
{
    // The count stays a power of two because probing masks the hash: 100 keys take 256 slots,
    // since 128 * 2 is below 300.
    size_t slotCount = 64;
    while (slotCount * 2 < size_t(keys) * 3)
        slotCount *= 2;
    if (slotCount > m_slots.size())
        rehash(slotCount);
}

void GroupTable::rehash(size_t slotCount)
{
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    // Entered keys are distinct, so each takes the first free slot without asking sameKey.
    for (const Slot &slot : old) {
        if (slot.group < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].group >= 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
