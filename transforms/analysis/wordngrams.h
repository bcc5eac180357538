#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cutting texts into words and word sequences (n-grams), for the transforms that
// count or compare texts by their words.
//
// Words are found at the Unicode word boundaries: the pieces between two
// boundaries that hold a letter or a digit are words, the others (spaces,
// punctuation, symbols) separate them. So "Don't" and "3.5" are one word each,
// "stop-now" two, and every Han ideograph a word of its own.

// The words of text in their order, lower-cased unless caseSensitive.
QStringList splitIntoWords(const QString &text, bool caseSensitive);

// Every sequence of minN words of text, in order of its first word, then every
// sequence of minN + 1 words, and so on up to maxN; one entry per occurrence.
// Empty when minN < 1 or maxN < minN.
QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive);
