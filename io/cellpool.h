#pragma once

#include <QString>
#include <QVector>

// One shared copy of every distinct text put in, found by the characters
// themselves: an open-addressing table, at most half full, that costs little more
// than its own few bytes until it holds two texts. It takes at most a given number
// of texts; when full it still shares those it holds and copies the others. Not
// thread-safe.
class CellPool
{
public:
    explicit CellPool(int maxTexts) : m_maxTexts(maxTexts) {}

    // The hash find() wants for the characters.
    static uint hashOf(const QChar *data, int size);

    // The pooled text equal to the characters (size > 0), made (or taken from
    // made, when given) and pooled when new; added says whether it was.
    QString find(uint hash, const QChar *data, int size, const QString *made, bool &added);

    // The pooled text equal to the characters; null when there is none.
    QString lookup(uint hash, const QChar *data, int size) const;

    // made when given, else a new string of the characters: the text a pool that
    // does not take the characters hands out.
    static QString copyOf(const QChar *data, int size, const QString *made)
    {
        return made ? *made : QString(data, size);
    }

    int count() const { return m_count; }
    bool isFull() const { return m_count >= m_maxTexts; }

private:
    // The hash and the length sit beside the string, so that a look-up reads a
    // pooled string's own memory only when it is very likely the one sought.
    struct Slot
    {
        uint hash = 0;
        int size = 0;
        QString text; // null marks a free slot
    };

    static bool holds(uint hash, const QChar *data, int size, uint textHash, const QString &text);
    // The table's slot holding the characters, or the free one where they would go.
    int slotOf(uint hash, const QChar *data, int size) const;
    void grow();
    static void insert(QVector<Slot> &entries, uint hash, QString text);

    int m_maxTexts;
    QVector<Slot> m_entries; // none until a second text; then a power of two in size
    QString m_single; // the one text pooled while there is no table
    uint m_singleHash = 0;
    int m_count = 0;
};
