#pragma once

#include <QString>
#include <QVector>

#include <vector>

// One shared copy of every distinct cell text of a column while a table is read,
// found by the characters themselves, so that a repeated value costs neither an
// allocation nor a string made only to be dropped. An open-addressing table per
// column, released with the interner.
//
// A column whose values hardly repeat (an id, an amount) gains nothing from a
// pool but pays for it in time and memory, so a column found nearly all distinct
// after a first stretch of values is no longer pooled: its cells are plain copies.
// A pool's memory grows with what it holds, up to a bound: a pool that is full
// still shares the texts it holds and copies the others.
class CellInterner
{
public:
    // The pooled text equal to the characters; made and pooled when new. An empty
    // text gives a null string.
    QString intern(int column, const QChar *data, int size);
    // The pooled text equal to text; text itself is pooled when new.
    QString intern(int column, const QString &text);

private:
    // The hash and the length sit beside the string, so that a look-up reads a
    // pooled string's own memory only when it is very likely the one sought.
    struct Slot
    {
        uint hash = 0;
        int size = 0;
        QString text; // null marks a free slot
    };
    // A pool costs little more than its own few bytes until it holds two texts, so
    // that a table of very many columns, each with a value or two, stays small.
    struct Pool
    {
        QVector<Slot> entries; // none until a second text; then a power of two in size, at most half full
        QString single; // the one text pooled while there is no table
        uint singleHash = 0;
        int count = 0; // distinct texts pooled
        qint64 seen = 0; // texts looked up
        bool off = false; // pooling given up
    };

    QString find(Pool &pool, uint hash, const QChar *data, int size, const QString *made);
    static void grow(Pool &pool);
    static void insert(QVector<Slot> &entries, uint hash, QString text);
    static QString copy(const QChar *data, int size, const QString *made) { return made ? *made : QString(data, size); }
    // Pools for the columns up to this one.
    void addPools(int column);

    std::vector<Pool> m_pools;
};
