#pragma once

class QString;
class QStringList;
class QTextStream;

// Small text functions shared by the whole program. Those taking QString& change
// their argument in place; the others return a new text.

// Case. Letters are what QChar::isLetter says; other characters stay as they are.
QString swapCase(const QString &text);
// The first letter upper-cased, every later one lower-cased.
QString toSentenceCase(const QString &text);
// Each word's first letter upper-cased and its other letters lower-cased. A word
// starts after any character that is neither a letter nor an apostrophe; a letter
// right after an apostrophe keeps its case ("DON'T" gives "Don'T", "3rd" "3Rd").
QString toTitleCase(const QString &text);
// The words between runs of whitespace joined with nothing between, the first
// lower-cased ("twoWords") or title-cased ("TwoWords"), the others title-cased.
QString toCamelCase(const QString &text);
QString toUpperCamelCase(const QString &text);
QStringList toLowerList(const QStringList &texts);

// Whitespace. CR is removed, every other whitespace character becomes a space.
void whitespaceToSpaces(QString &text);
// Whitespace other than TAB, LF, CR and space becomes a space.
void otherWhitespaceToSpaces(QString &text);
// Each run of whitespace becomes one "-" or one "_".
QString whitespaceToHyphens(const QString &text);
QString whitespaceToUnderscores(const QString &text);
// NUL, whitespace and line breaks replaced by visible symbols, as the legend shows.
void markInvisibleCharacters(QString &text);
// An HTML table of the symbols markInvisibleCharacters writes.
QString invisibleCharactersLegend();

// XML character escapes of & " ' < > (numeric references are not decoded).
QString escapeXml(const QString &text);
QString unescapeXml(const QString &text);

// Percent encoding of the UTF-8 bytes; only A-Z a-z 0-9 - . _ ~ stay as they are.
QString percentEncode(const QString &text);
QString percentDecode(const QString &text);
QStringList percentEncodeList(const QStringList &texts);
QStringList percentDecodeList(const QStringList &texts);

// Lists inside one text are joined with the unit separator U+001F; a text without
// one is split at '^', the separator of older documents. Empty items are kept.
QString joinUnitSeparated(const QStringList &items);
QStringList splitUnitSeparated(const QString &text);

// "<tag>text</tag>"; text is not escaped.
QString wrapInTag(const QString &tag, const QString &text);

// The lines of the text, split at LF, CR LF and a lone CR; a final line break ends
// the last line and starts no empty one.
QStringList splitLines(const QString &text, bool skipEmpty);
// Every line of the stream, each split further at every CR. With skipEmpty empty
// pieces are left out and counted in *skippedCount, which the caller initialises.
QStringList readTextLines(QTextStream &stream, bool skipEmpty, int *skippedCount);

// At most maxLength characters; with ellipsis a shortened text ends in U+2026.
QString truncateText(const QString &text, int maxLength, bool ellipsis);

// The number of runs of characters that are neither whitespace nor punctuation.
int wordCount(const QString &text);
