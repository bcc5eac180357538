/*
 * Sorts single characters into classes and tallies class occurrences per column and in total, with
 * a limited list of example rows. charClassesOf() works from the Unicode category of the
 * character, refined by its code where one category covers several classes. It writes to a
 * caller's array, and the list form wraps that. The tallies take one class at a time, so a
 * character with three classes needs three calls of add().
 */
#include "core/charclasscounts.h"

#include "core/charclassesof_p.h"

#include <QChar>

// A negative column count gives no columns, and add() then ignores what it is given.
CharClassCounts::CharClassCounts(int columnCount, int maxExampleRows)
    : maxExampleRows(maxExampleRows),
      countsPerColumn(qMax(0, columnCount)),
      exampleRowsPerColumn(qMax(0, columnCount))
{
}

void CharClassCounts::add(RowIndex row, ColumnIndex column, int charClass)
{
    // An occurrence outside the columns is dropped altogether, so the totals stay the sum of the
    // columns.
    const int c = column.value();
    if (c < 0 || c >= countsPerColumn.size())
        return;
    ++countsPerColumn[c][charClass];
    ++totalCounts[charClass];
    // A row is listed once even when the class occurs in it several times. The limit also keeps
    // the linear search short; a limit of 0 lists no rows but still counts.
    QList<RowIndex> &examples = exampleRowsPerColumn[c][charClass];
    if (examples.size() < maxExampleRows && !examples.contains(row))
        examples.append(row);
}

int charClassesOf(QChar c, int *classes)
{
    using namespace CharClasses;
    // At most four entries are written: up to two from the category, one of Null or NonAscii,
    // which exclude each other, and AnyCharacter. A new branch must keep within MaxClassesPerChar.
    int n = 0;
    switch (c.category()) {
    case QChar::Number_DecimalDigit:
        classes[n++] = Digit;
        break;
    // The no-break space U+00A0 has this category too, so it counts as Space.
    case QChar::Separator_Space:
        classes[n++] = Whitespace;
        classes[n++] = Space;
        break;
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        classes[n++] = Whitespace;
        break;
    case QChar::Other_Control:
        switch (c.unicode()) {
        case 0x09:
            classes[n++] = Whitespace;
            classes[n++] = Tab;
            break;
        case 0x0A:
            classes[n++] = Whitespace;
            classes[n++] = LineFeed;
            break;
        case 0x0D:
            classes[n++] = Whitespace;
            classes[n++] = CarriageReturn;
            break;
        default:
            // Vertical tab and form feed are spaces to Qt and become Whitespace; a control
            // character such as 0x01 becomes Other.
            classes[n++] = c.isSpace() ? Whitespace : Other;
            break;
        }
        break;
    case QChar::Letter_Uppercase:
        classes[n++] = Uppercase;
        break;
    case QChar::Letter_Lowercase:
        classes[n++] = Lowercase;
        break;
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
        classes[n++] = Punctuation;
        break;
    case QChar::Punctuation_Dash:
        classes[n++] = Punctuation;
        classes[n++] = Dash;
        break;
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
        classes[n++] = Punctuation;
        classes[n++] = Quote;
        break;
    case QChar::Punctuation_Other:
        // Marks not named below, such as '!', stay plain Punctuation.
        classes[n++] = Punctuation;
        switch (c.unicode()) {
        case '"':
            classes[n++] = Quote;
            break;
        case '\'':
            classes[n++] = Apostrophe;
            break;
        case ',':
            classes[n++] = Comma;
            break;
        case '.':
            classes[n++] = Dot;
            break;
        case '/':
            classes[n++] = ForwardSlash;
            break;
        case ':':
            classes[n++] = Colon;
            break;
        case ';':
            classes[n++] = Semicolon;
            break;
        case '\\':
            classes[n++] = BackSlash;
            break;
        default:
            break;
        }
        break;
    case QChar::Symbol_Math:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        classes[n++] = Symbol;
        break;
    case QChar::Symbol_Currency:
        classes[n++] = Symbol;
        classes[n++] = Currency;
        break;
    // Takes letters without case, titlecase letters, combining marks and numbers that are not
    // decimal digits, among others.
    default:
        classes[n++] = Other;
        break;
    }
    if (c.unicode() == 0)
        classes[n++] = Null;
    // Starts above U+00FF: U+00E9 gets Lowercase and AnyCharacter, while U+0151 gets NonAscii as
    // well.
    if (c.unicode() > 255)
        classes[n++] = NonAscii;
    classes[n++] = AnyCharacter;
    return n;
}

QList<int> charClassesOf(QChar c)
{
    int classes[MaxClassesPerChar];
    const int n = charClassesOf(c, classes);
    QList<int> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(classes[i]);
    return list;
}
