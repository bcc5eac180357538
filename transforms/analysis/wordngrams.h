#pragma once

#include <QList>
#include <QStringList>

class QString;

// Words and word sequences of a text, shared by the transforms that count or group
// texts by their words. A word is a maximal run of word characters: letters, the
// digits 0-9, decimal digits of other scripts and the apostrophe ('). Everything
// else (blanks, punctuation, hyphens, symbols, surrogate halves) separates words.

// The words of text in order, lower-cased unless caseSensitive.
QStringList splitIntoWords(const QString &text, bool caseSensitive);

// Every run of minN to maxN consecutive words: all runs of minN words by position,
// then all of minN + 1 words, and so on; a run occurring twice is listed twice.
// Empty when minN < 1 or maxN < minN.
QList<QStringList> wordNgrams(const QString &text, int minN, int maxN, bool caseSensitive);
