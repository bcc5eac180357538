/*
 * Wraps an int in a template whose tag makes each kind of position a separate type, so passing a
 * row where a column is expected does not compile. Plain ints enter only through the explicit
 * constructor and leave through value(). The conversion functions shift by one between indexes and
 * numbers, and their overloads keep rows as rows and columns as columns.
 */
#pragma once

#include <QList>
#include <QtGlobal>

// Positions in a dataset. Indexes are 0-based (-1 = none), numbers are the 1-based
// positions users see (0 = none). Distinct types keep rows, columns, indexes and
// numbers from being mixed up by accident.
template <typename Tag, int None>
class Position
{
public:
    constexpr Position() = default;
    constexpr explicit Position(int value) : m_value(value) {}

    constexpr int value() const { return m_value; }
    // Everything at or below None counts as no position, so RowNumber(-3) is invalid too; no upper
    // limit is checked.
    constexpr bool isValid() const { return m_value > None; }

    Position &operator++() { ++m_value; return *this; }
    Position operator++(int) { Position old = *this; ++m_value; return old; }
    // Nothing stops at None: index 0 steps to -1, then to -2, which is still invalid but no longer
    // equals a default-constructed index.
    Position &operator--() { --m_value; return *this; }
    Position operator--(int) { Position old = *this; --m_value; return old; }

    friend constexpr bool operator==(Position a, Position b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(Position a, Position b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(Position a, Position b) { return a.m_value < b.m_value; }
    friend constexpr bool operator<=(Position a, Position b) { return a.m_value <= b.m_value; }
    friend constexpr bool operator>(Position a, Position b) { return a.m_value > b.m_value; }
    friend constexpr bool operator>=(Position a, Position b) { return a.m_value >= b.m_value; }
    friend inline uint qHash(Position p, uint seed = 0) { return ::qHash(p.m_value, seed); }

private:
    int m_value = None;
};

// Declarations suffice, since the tags serve only as template arguments.
struct RowIndexTag;
struct ColumnIndexTag;
struct RowNumberTag;
struct ColumnNumberTag;

using RowIndex = Position<RowIndexTag, -1>;
using ColumnIndex = Position<ColumnIndexTag, -1>;
using RowNumber = Position<RowNumberTag, 0>;
using ColumnNumber = Position<ColumnNumberTag, 0>;

// None stays none both ways: index -1 gives number 0, and number 0 gives index -1.
inline RowNumber indexToNumber(RowIndex index) { return RowNumber(index.value() + 1); }
inline ColumnNumber indexToNumber(ColumnIndex index) { return ColumnNumber(index.value() + 1); }
inline RowIndex numberToIndex(RowNumber number) { return RowIndex(number.value() - 1); }
inline ColumnIndex numberToIndex(ColumnNumber number) { return ColumnIndex(number.value() - 1); }

// The element type picks the overload, so RowNumber entries give a QList of RowIndex. Order,
// duplicates and invalid entries are kept, so results line up with the input.
template <typename Number>
auto numbersToIndexes(const QList<Number> &numbers)
{
    QList<decltype(numberToIndex(Number()))> indexes;
    indexes.reserve(numbers.size());
    for (const Number &n : numbers)
        indexes.append(numberToIndex(n));
    return indexes;
}

Q_DECLARE_TYPEINFO(RowIndex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(ColumnIndex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(RowNumber, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(ColumnNumber, Q_PRIMITIVE_TYPE);
