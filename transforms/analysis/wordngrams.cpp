#include "transforms/analysis/wordngrams.h"

#include <QString>

namespace {
bool isWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u <= 0x7F)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '\'';
    // Each code unit by itself: surrogate halves are no letters and so separate.
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit;
}
}

QStringList splitIntoWords(const QString &text, bool caseSensitive)
{
    QStringList words;
    const int length = text.size();
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        const bool inWord = i < length && isWordCharacter(text.at(i));
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            const QString word = text.mid(start, i - start);
            words.append(caseSensitive ? word : word.toLower());
            start = -1;
        }
    }
    return words;
}

QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive)
{
    QList<QStringList> ngrams;
    if (minN < 1 || maxN < minN)
        return ngrams;
    const QStringList words = splitIntoWords(text, caseSensitive);
    const int count = words.size();
    for (int n = minN; n <= maxN && n <= count; ++n) {
        for (int start = 0; start + n <= count; ++start)
            ngrams.append(words.mid(start, n));
    }
    return ngrams;
}
