/*
 * Converts, splits, joins and measures short texts. Most functions work on single UTF-16 code
 * units, while the regular expression for whitespace runs serves the camel-case and replacement
 * functions. The in-place whitespace functions first look for something to change and return early
 * if there is nothing, which spares a shared string its copy. Some pairs must stay in step:
 * escaping with unescaping, joining with splitting, and the invisible-character symbols with their
 * legend.
 */
#include "core/texthelpers.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {
// Used by both joinUnitSeparated and splitUnitSeparated; changing it would make texts already
// joined unreadable as lists.
const QChar unitSeparator(0x1F);

// In the order they are escaped: the ampersand first.
struct XmlEscape
{
    QChar character;
    QLatin1String entity;
};
// escapeXml walks this table from the front and unescapeXml relies on the ampersand being at index
// 0, so new entries belong after it.
const XmlEscape xmlEscapes[] = {
    {QLatin1Char('&'), QLatin1String("&amp;")},   {QLatin1Char('"'), QLatin1String("&quot;")},
    {QLatin1Char('\''), QLatin1String("&apos;")}, {QLatin1Char('<'), QLatin1String("&lt;")},
    {QLatin1Char('>'), QLatin1String("&gt;")},
};

const QRegularExpression &whitespaceRun()
{
    // Compiled once, on the first call. Without the Unicode properties option \s matches ASCII
    // whitespace only, so a no-break space does not end a word here.
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

// Lower and upper case as the title-case rules see them: ASCII letters, and above
// U+007F letters of the lower- or upper-case category.
bool isLowerCaseLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('a') && c <= QLatin1Char('z');
    return c.category() == QChar::Letter_Lowercase;
}

bool isUpperCaseLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    return c.category() == QChar::Letter_Uppercase;
}

bool isSpaceOrPunct(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// Takes a plain function pointer, so a lambda passed here must not capture anything.
QStringList mapped(const QStringList &texts, QString (*convert)(const QString &))
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(convert(text));
    return result;
}

QString joinTitleCased(const QStringList &words, bool lowerFirst)
{
    QString result;
    // Only the first word is lower-cased as a whole; "hello wORLD" becomes "helloWorld". The
    // callers skip empty parts, so leading whitespace does not use up that first place.
    for (int i = 0; i < words.size(); ++i)
        result += i == 0 && lowerFirst ? words.at(i).toLower() : toTitleCase(words.at(i));
    return result;
}
}

QString swapCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Letters without case come back unchanged from both conversions.
        if (c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return result;
}

QString toSentenceCase(const QString &text)
{
    QString result = text;
    // Not reset at a full stop: "hELLO. wORLD" gives "Hello. world".
    bool seenLetter = false;
    for (QChar &c : result) {
        if (!c.isLetter())
            continue;
        c = seenLetter ? c.toLower() : c.toUpper();
        seenLetter = true;
    }
    return result;
}

QString toTitleCase(const QString &text)
{
    QString result = text;
    const int n = result.size();
    QChar *data = result.data();
    QChar previous; // the character before i as it was; case changes keep letters letters
    for (int i = 0; i < n; ++i) {
        const QChar c = data[i];
        // After an apostrophe this is false and the second branch fails as well, since the
        // apostrophe is not a letter; that is how the letter there keeps its case. In "3RD" the R
        // follows a digit and starts a word, and the D is lowered.
        const bool wordStart = i == 0 || (!previous.isLetter() && previous != QLatin1Char('\''));
        if (wordStart) {
            if (isLowerCaseLetter(c))
                data[i] = c.toUpper();
        } else if (previous.isLetter() && isUpperCaseLetter(c)) {
            data[i] = c.toLower();
        }
        previous = c;
    }
    return result;
}

QString toCamelCase(const QString &text)
{
    return joinTitleCased(text.split(whitespaceRun(), Qt::SkipEmptyParts), true);
}

QString toUpperCamelCase(const QString &text)
{
    return joinTitleCased(text.split(whitespaceRun(), Qt::SkipEmptyParts), false);
}

QStringList toLowerList(const QStringList &texts)
{
    return mapped(texts, [](const QString &text) { return text.toLower(); });
}

void whitespaceToSpaces(QString &text)
{
    const auto changes = [](QChar c) { return c.isSpace() && c != QLatin1Char(' '); };
    if (std::none_of(text.cbegin(), text.cend(), changes))
        return;
    QChar *begin = text.data();
    // Writes back into the same buffer; out never gets ahead of in, because each character read
    // yields at most one written. "a\r\n\tb" shrinks from 5 characters to 4, an a, two spaces and
    // a b, and the rest is cut off at the end.
    QChar *out = begin;
    for (QChar *in = begin; in != begin + text.size(); ++in) {
        if (*in == QLatin1Char('\r'))
            continue;
        *out++ = in->isSpace() ? QChar(QLatin1Char(' ')) : *in;
    }
    text.truncate(int(out - begin));
}

void otherWhitespaceToSpaces(QString &text)
{
    const auto isOther = [](QChar c) {
        return c.isSpace() && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')
            && c != QLatin1Char(' ');
    };
    if (std::none_of(text.cbegin(), text.cend(), isOther))
        return;
    // Iterating over a non-const QString detaches it from other copies, hence the check before.
    for (QChar &c : text) {
        if (isOther(c))
            c = QLatin1Char(' ');
    }
}

QString whitespaceToHyphens(const QString &text)
{
    // Runs at the ends count as well: " a  b" gives "-a-b".
    return QString(text).replace(whitespaceRun(), QStringLiteral("-"));
}

QString whitespaceToUnderscores(const QString &text)
{
    return QString(text).replace(whitespaceRun(), QStringLiteral("_"));
}

void markInvisibleCharacters(QString &text)
{
    const auto isInvisible = [](QChar c) { return c.isNull() || c.isSpace(); };
    if (std::none_of(text.cbegin(), text.cend(), isInvisible))
        return;
    for (QChar &c : text) {
        // Each character is replaced by exactly one, so the length and all positions in the text
        // stay the same.
        switch (c.unicode()) {
        case 0x0000: c = QChar(0x2205); break;
        case 0x0009: c = QChar(0x2192); break;
        case 0x000A: c = QChar(0x21B5); break;
        case 0x000D: c = QChar(0x2190); break;
        case 0x0020: c = QChar(0x00B7); break;
        case 0x00A0: c = QChar(0x237D); break;
        default:
            // Visible characters also arrive here and must pass unchanged.
            if (c.isSpace())
                c = QChar(0x25A1);
        }
    }
}

QString invisibleCharactersLegend()
{
    // The symbols are written out again here, in the order of the table rows; a symbol changed in
    // markInvisibleCharacters must be changed here too.
    return QStringLiteral(
               "<html>Show invisible characters in the dataset as symbols:<table><tbody>"
               "<tr><td>Null: </td><td>%1</td></tr>"
               "<tr><td>Space: </td><td>%2</td></tr>"
               "<tr><td>Tab: </td><td>%3</td></tr>"
               "<tr><td>Carriage return: </td><td>%4</td></tr>"
               "<tr><td>Line feed: </td><td>%5<td></tr>"
               "<tr><td>Non-breaking space: </td><td>%6<td></tr>"
               "<tr><td>Other whitespace: </td><td>%7<td></tr>"
               "<tr><td>Other non-printable: </td><td>%8<td></tr>"
               "</tbody></table></html>")
        .arg(QChar(0x2205), QChar(0x00B7), QChar(0x2192), QChar(0x2190), QChar(0x21B5), QChar(0x237D),
             QChar(0x25A1), QChar(0x2203));
}

QString escapeXml(const QString &text)
{
    QString result = text;
    // Were the ampersand handled later, the "&lt;" made from "<" would itself turn into
    // "&amp;lt;".
    for (const XmlEscape &escape : xmlEscapes)
        result.replace(escape.character, escape.entity);
    return result;
}

QString unescapeXml(const QString &text)
{
    QString result = text;
    // The ampersand last, so that "&amp;lt;" gives "&lt;" and not "<".
    for (size_t i = 1; i <= std::size(xmlEscapes); ++i) {
        // With five entries the index runs 1, 2, 3, 4, 0.
        const XmlEscape &escape = xmlEscapes[i % std::size(xmlEscapes)];
        result.replace(escape.entity, QString(escape.character));
    }
    return result;
}

QString percentEncode(const QString &text)
{
    // The encoded bytes are all ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString percentDecode(const QString &text)
{
    // Characters left unencoded survive by way of UTF-8, and a "+" stays a plus sign.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList percentEncodeList(const QStringList &texts)
{
    return mapped(texts, percentEncode);
}

QStringList percentDecodeList(const QStringList &texts)
{
    return mapped(texts, percentDecode);
}

QString joinUnitSeparated(const QStringList &items)
{
    return items.join(unitSeparator);
}

QStringList splitUnitSeparated(const QString &text)
{
    // Where the unit separator occurs, a '^' is ordinary item text. An empty text gives a list
    // with one empty item.
    const QChar separator = text.contains(unitSeparator) ? unitSeparator : QChar(QLatin1Char('^'));
    return text.split(separator, Qt::KeepEmptyParts);
}

QString wrapInTag(const QString &tag, const QString &text)
{
    // One call with all three arguments replaces the markers in a single pass; chained calls would
    // also replace a "%2" that came in with the tag.
    return QStringLiteral("<%1>%2</%3>").arg(tag, text, tag);
}

QStringList splitLines(const QString &text, bool skipEmpty)
{
    QStringList lines;
    const int n = text.size();
    int start = 0;
    // Reads start by reference, so it has to run before start moves on to the next line.
    const auto addLine = [&](int end) {
        if (!skipEmpty || end > start)
            lines.append(text.mid(start, end - start));
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            addLine(i);
            start = i + 1;
        } else if (c == QLatin1Char('\r')) {
            addLine(i);
            // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line:
            // "a\r\n\r\nb" gives "a", "" and "b".
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        addLine(n);
    return lines;
}

QStringList readTextLines(QTextStream &stream, bool skipEmpty, int *skippedCount)
{
    QStringList lines;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // readLine has already removed the LF or CR LF, so this finds the lone CRs: "a\rb\r\n"
        // gives "a" and "b". The pieces refer into line, so they are copied before being stored.
        const QVector<QStringRef> pieces = line.splitRef(QLatin1Char('\r'), Qt::KeepEmptyParts);
        for (const QStringRef &piece : pieces) {
            if (skipEmpty && piece.isEmpty()) {
                if (skippedCount)
                    ++*skippedCount;
                continue;
            }
            lines.append(piece.toString());
        }
    }
    return lines;
}

QString truncateText(const QString &text, int maxLength, bool ellipsis)
{
    if (text.size() <= maxLength)
        return text;
    // The ellipsis takes one of the allowed places: "abcdef" cut to 4 keeps "abc" before it. With
    // a limit of 1 the first character is kept instead.
    if (ellipsis && maxLength > 1)
        return text.left(maxLength - 1) + QChar(0x2026);
    // A negative length would make left() return the whole text, hence the 0.
    return text.left(std::max(maxLength, 0));
}

int wordCount(const QString &text)
{
    int count = 0;
    bool inSeparator = true; // the start of the text counts as a separator
    for (const QChar c : text) {
        const bool separator = isSpaceOrPunct(c);
        // Counts where a run begins. An apostrophe is punctuation, so "don't stop" counts 3, while
        // a symbol such as "+" standing alone counts as a word.
        if (!separator && inSeparator)
            ++count;
        inSeparator = separator;
    }
    return count;
}
