#pragma once

#include "io/cellpool.h"

#include <QString>

#include <vector>

// One shared copy of every distinct cell text of a column while a table is read,
// found by the characters themselves, so that a repeated value costs neither an
// allocation nor a string made only to be dropped: a CellPool per column,
// released with the interner.
//
// A column whose values hardly repeat (an id, an amount) gains nothing from a
// pool but pays for it in time and memory, so a column found nearly all distinct
// after a first stretch of values is no longer pooled: its cells are plain copies.
// A pool's memory grows with what it holds, up to a bound.
class CellInterner
{
public:
    // The pooled text equal to the characters; made and pooled when new. An empty
    // text gives a null string.
    QString intern(int column, const QChar *data, int size);
    // The pooled text equal to text; text itself is pooled when new.
    QString intern(int column, const QString &text);

    // Texts a column's pool takes at the most; its table then stays within a few
    // tens of MB.
    static constexpr int MaxPooled = 1 << 20;
    // After this many values a column is judged, and again after each further
    // stretch: pooling goes on while at least one value in ten repeats.
    static constexpr int JudgeEvery = 1 << 16;
    static bool isMostlyDistinct(qint64 added, qint64 seen) { return added > 0.9 * double(seen); }

private:
    struct Column
    {
        CellPool pool{MaxPooled};
        qint64 seen = 0; // texts looked up
        qint64 added = 0; // of them new
        bool off = false; // pooling given up
    };

    QString find(int column, const QChar *data, int size, const QString *made);

    std::vector<Column> m_columns;
};
