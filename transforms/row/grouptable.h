#pragma once

#include "core/celltext.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <vector>

class RowView;

// Numbers the distinct keys of a table's rows in order of first occurrence, for the
// transforms that group rows. It holds only hashes and group numbers (open
// addressing with linear probing, at most two thirds full: with half, the rounding
// to a power of two gave up to four slots a key): the keys stay where the caller
// has them and a caller's sameKey(group) decides equality, so a million groups cost
// at most 16 MB and each row one lookup.
class GroupTable
{
public:
    // The group whose key sameKey(group) finds equal to the row's key, or -1 after
    // the key has been entered as newGroup.
    template <typename SameKey>
    int findOrInsert(uint hash, int newGroup, SameKey sameKey)
    {
        if ((m_size + 1) * 3 > m_slots.size() * 2)
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.group < 0) {
                slot = {hash, newGroup};
                ++m_size;
                return -1;
            }
            if (slot.hash == hash && sameKey(slot.group))
                return slot.group;
        }
    }

    // Room for that many keys without growing on the way.
    void reserve(int keys);

    // The hash of a key of several texts, each text's hash mixed in order.
    static uint combineHash(uint hash, CellText text);
    static uint keyHash(const QStringList &key);
    // The same for the cells of a row in the given columns, without building the key.
    static uint cellsHash(const QStringList &cells, const QVector<int> &columns);
    static uint cellsHash(const RowView &cells, const QVector<int> &columns);
    static bool sameCells(const QStringList &a, const QStringList &b, const QVector<int> &columns);
    static bool sameCells(const RowView &a, const RowView &b, const QVector<int> &columns);

private:
    struct Slot
    {
        uint hash = 0;
        int group = -1;
    };

    void grow() { rehash(std::max<size_t>(64, m_slots.size() * 2)); }
    void rehash(size_t slotCount);

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};
