#include "transforms/row/grouptable.h"

#include <QHash>


uint GroupTable::combineHash(uint hash, const QString &text)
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

bool GroupTable::sameCells(const QStringList &a, const QStringList &b, const QVector<int> &columns)
{
    for (const int column : columns) {
        if (a.at(column) != b.at(column))
            return false;
    }
    return true;
}

void GroupTable::reserve(int keys)
{
    size_t slots = 64;
    while (slots < size_t(keys) * 2)
        slots *= 2;
    if (slots > m_slots.size())
        rehash(slots);
}

void GroupTable::rehash(size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.group < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].group >= 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
