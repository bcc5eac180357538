#pragma once

#include "core/positions.h"

#include <QHash>
#include <QList>
#include <QVector>

class Dataset;
class QChar;
class WorkProgress;

// Character classes (the numbers of the character-class option list): 0 null,
// 1 uppercase, 2 lowercase, 3 digit, 4 dot, 5 comma, 6 semicolon, 7 colon, 8 quote,
// 9 apostrophe, 10 dash, 11 back slash, 12 forward slash, 13 currency, 14 symbol,
// 15 other, 16 non-ASCII, 17 whitespace, 18 space, 19 leading space, 20 trailing
// space, 21 double space, 22 tab, 23 carriage return, 24 line feed, 25 punctuation,
// 26 every character.
namespace CharClasses {
enum : int {
    Null = 0,
    Uppercase = 1,
    Lowercase = 2,
    Digit = 3,
    Dot = 4,
    Comma = 5,
    Semicolon = 6,
    Colon = 7,
    Quote = 8,
    Apostrophe = 9,
    Dash = 10,
    BackSlash = 11,
    ForwardSlash = 12,
    Currency = 13,
    Symbol = 14,
    Other = 15,
    NonAscii = 16,
    Whitespace = 17,
    Space = 18,
    LeadingSpace = 19,
    TrailingSpace = 20,
    DoubleSpace = 21,
    Tab = 22,
    CarriageReturn = 23,
    LineFeed = 24,
    Punctuation = 25,
    AnyCharacter = 26,
    Count = 27,
};
}

// Occurrences of character classes per column, with a few example rows of each.
class CharClassCounts
{
public:
    CharClassCounts(int columnCount, int maxExampleRows);

    // Counts one occurrence; the row becomes an example unless the class has enough.
    void add(RowIndex row, ColumnIndex column, int charClass);

    int maxExampleRows;
    QVector<QHash<int, int>> countsPerColumn;
    QHash<int, int> totalCounts;
    QVector<QHash<int, QList<RowIndex>>> exampleRowsPerColumn;
};

// The classes of one character, in order; the position classes 19-21 are never
// among them.
QList<int> charClassesOf(QChar c);

// Dataset::charClassOccurrences, telling progress (when given) how far it got. When
// progress asks to stop, the counts are those of the rows seen until then.
CharClassCounts countCharClasses(const Dataset &data, const QList<RowIndex> &rows, WorkProgress *progress);
