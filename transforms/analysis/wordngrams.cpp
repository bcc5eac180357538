#include "transforms/analysis/wordngrams.h"

#include <QTextBoundaryFinder>

namespace {
// A piece between two word boundaries is a word when it holds a letter or a
// digit; pieces of spaces, punctuation or symbols only are not.
bool holdsLetterOrNumber(const QChar *begin, const QChar *end)
{
    for (const QChar *c = begin; c < end; ++c) {
        uint code = c->unicode();
        if (c->isHighSurrogate() && c + 1 < end && (c + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*c, *(c + 1));
            ++c;
        }
        if (QChar::isLetterOrNumber(code))
            return true;
    }
    return false;
}
}

QStringList splitIntoWords(const QString &text, bool caseSensitive)
{
    QStringList words;
    if (text.isEmpty())
        return words;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Word, text);
    const QChar *data = text.constData();
    int start = 0;
    for (int end = boundaries.toNextBoundary(); end != -1; end = boundaries.toNextBoundary()) {
        if (end > start && holdsLetterOrNumber(data + start, data + end)) {
            const QString word = text.mid(start, end - start);
            words.append(caseSensitive ? word : word.toLower());
        }
        start = end;
    }
    return words;
}

QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive)
{
    QList<QStringList> ngrams;
    if (minN < 1 || maxN < minN)
        return ngrams;
    const QStringList words = splitIntoWords(text, caseSensitive);
    const int wordCount = words.size();
    // Lengths beyond the word count add nothing; stopping there also keeps a
    // document's maximum from overflowing the loop.
    const int longest = qMin(maxN, wordCount);
    for (int n = minN; n <= longest; ++n) {
        for (int first = 0; first + n <= wordCount; ++first)
            ngrams.append(words.mid(first, n));
    }
    return ngrams;
}
