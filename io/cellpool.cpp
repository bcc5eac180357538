#include "io/cellpool.h"

#include <QHash>
#include <QStringView>

#include <cstring>

namespace {
constexpr int InitialSlots = 8;
}

uint CellPool::hashOf(const QChar *data, int size)
{
    // qHash spreads similar texts (1, 2, 3 ...) poorly over its low bits, which the
    // table indexes by; a final mix spreads them.
    uint h = qHash(QStringView(data, size));
    h ^= h >> 16;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}

bool CellPool::holds(uint hash, const QChar *data, int size, uint textHash, const QString &text)
{
    // An empty text may come with no characters behind it, which memcmp must not be given.
    return textHash == hash && text.size() == size
        && (size == 0 || std::memcmp(text.constData(), data, size_t(size) * sizeof(QChar)) == 0);
}

int CellPool::slotOf(uint hash, const QChar *data, int size) const
{
    const int mask = m_entries.size() - 1;
    const Slot *entries = m_entries.constData();
    for (int i = int(hash) & mask;; i = (i + 1) & mask) {
        // The length beside the hash spares reading a pooled string that differs.
        const Slot &slot = entries[i];
        if (slot.text.isNull() || (slot.size == size && holds(hash, data, size, slot.hash, slot.text)))
            return i;
    }
}

QString CellPool::lookup(uint hash, const QChar *data, int size) const
{
    if (m_entries.isEmpty())
        return holds(hash, data, size, m_singleHash, m_single) ? m_single : QString();
    return m_entries.at(slotOf(hash, data, size)).text;
}

QString CellPool::find(uint hash, const QChar *data, int size, const QString *made, bool &added)
{
    added = false;
    if (m_entries.isEmpty()) {
        if (m_single.isNull()) {
            m_single = copyOf(data, size, made);
            m_singleHash = hash;
            m_count = 1;
            added = true;
            return m_single;
        }
        if (holds(hash, data, size, m_singleHash, m_single))
            return m_single;
        // A second text: from here on the texts live in a table.
        m_entries.resize(InitialSlots);
        insert(m_entries, m_singleHash, std::move(m_single));
        m_single = QString();
    }
    Slot &slot = m_entries[slotOf(hash, data, size)];
    if (!slot.text.isNull())
        return slot.text;
    if (m_count >= m_maxTexts)
        return copyOf(data, size, made);
    slot.hash = hash;
    slot.size = size;
    slot.text = copyOf(data, size, made);
    QString text = slot.text;
    added = true;
    if (++m_count * 2 > m_entries.size())
        grow();
    return text;
}

void CellPool::insert(QVector<Slot> &entries, uint hash, QString text)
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

void CellPool::grow()
{
    QVector<Slot> old;
    old.swap(m_entries);
    m_entries.resize(old.size() * 2);
    for (Slot &slot : old) {
        if (!slot.text.isNull())
            insert(m_entries, slot.hash, std::move(slot.text));
    }
}
