#include "io/cellinterner.h"

#include <QHash>
#include <QStringView>

#include <cstring>

namespace {
constexpr int InitialSlots = 8;
// After this many values a column is judged, and again after each further stretch.
constexpr qint64 JudgeEvery = 1 << 16;
// Pooling goes on while at least one value in ten repeats.
constexpr double MaxDistinctShare = 0.9;
// Texts a pool takes at the most; its table then stays within a few tens of MB.
constexpr int MaxPooled = 1 << 20;

// qHash spreads similar texts (1, 2, 3 ...) poorly over its low bits, which the
// table indexes by; a final mix spreads them.
uint mixedHash(const QChar *data, int size)
{
    uint h = qHash(QStringView(data, size));
    h ^= h >> 16;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}
}

void CellInterner::addPools(int column)
{
    m_pools.resize(size_t(column) + 1);
}

QString CellInterner::intern(int column, const QChar *data, int size)
{
    if (size <= 0)
        return QString();
    if (column >= int(m_pools.size()))
        addPools(column);
    return find(m_pools[size_t(column)], mixedHash(data, size), data, size, nullptr);
}

QString CellInterner::intern(int column, const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (column >= int(m_pools.size()))
        addPools(column);
    return find(m_pools[size_t(column)], mixedHash(text.constData(), text.size()), text.constData(), text.size(),
                &text);
}

QString CellInterner::find(Pool &pool, uint hash, const QChar *data, int size, const QString *made)
{
    if (pool.off)
        return copy(data, size, made);
    if (++pool.seen % JudgeEvery == 0 && pool.count > MaxDistinctShare * pool.seen) {
        pool.off = true;
        pool.entries = QVector<Slot>();
        pool.single = QString();
        pool.count = 0;
        return copy(data, size, made);
    }
    if (pool.entries.isEmpty()) {
        if (pool.single.isNull()) {
            pool.single = copy(data, size, made);
            pool.singleHash = hash;
            pool.count = 1;
            return pool.single;
        }
        if (pool.singleHash == hash && pool.single.size() == size
            && std::memcmp(pool.single.constData(), data, size_t(size) * sizeof(QChar)) == 0)
            return pool.single;
        // A second text: from here on the texts live in a table.
        pool.entries.resize(InitialSlots);
        insert(pool.entries, pool.singleHash, std::move(pool.single));
        pool.single = QString();
    }
    const int mask = pool.entries.size() - 1;
    Slot *entries = pool.entries.data();
    for (int i = int(hash) & mask;; i = (i + 1) & mask) {
        Slot &slot = entries[i];
        if (slot.text.isNull()) {
            if (pool.count >= MaxPooled)
                return copy(data, size, made);
            slot.hash = hash;
            slot.size = size;
            slot.text = copy(data, size, made);
            QString text = slot.text;
            if (++pool.count * 2 > pool.entries.size())
                grow(pool);
            return text;
        }
        if (slot.hash == hash && slot.size == size
            && std::memcmp(slot.text.constData(), data, size_t(size) * sizeof(QChar)) == 0)
            return slot.text;
    }
}

void CellInterner::insert(QVector<Slot> &entries, uint hash, QString text)
{
    const int mask = entries.size() - 1;
    Slot *slots = entries.data();
    int i = int(hash) & mask;
    while (!slots[i].text.isNull())
        i = (i + 1) & mask;
    slots[i].hash = hash;
    slots[i].size = text.size();
    slots[i].text = std::move(text);
}

void CellInterner::grow(Pool &pool)
{
    QVector<Slot> old;
    old.swap(pool.entries);
    pool.entries.resize(old.size() * 2);
    const int mask = pool.entries.size() - 1;
    Slot *entries = pool.entries.data();
    for (Slot &slot : old) {
        if (slot.text.isNull())
            continue;
        int i = int(slot.hash) & mask;
        while (!entries[i].text.isNull())
            i = (i + 1) & mask;
        entries[i] = std::move(slot);
    }
}
