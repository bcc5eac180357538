#pragma once

#include <QtGlobal>

class QChar;
class QString;
class QStringList;

// Edit distance (Levenshtein: insertions, deletions and substitutions of single
// UTF-16 code units, each costing 1; exact and case-sensitive) and the similarity
// in percent built on it.

int editDistance(const QString &a, const QString &b);

// min(distance, cap) with cap = min(bound, length of the longer text once the
// common prefix and suffix are stripped). Callers pass their budget + 1 and read a
// result above the budget as a rejection; the work grows with the bound, not with
// the product of the lengths.
qsizetype boundedEditDistanceCore(const QChar *a, qsizetype lengthA, const QChar *b, qsizetype lengthB,
                                  qsizetype bound);
int boundedEditDistance(const QString &a, const QString &b, int bound);

// 100 - ceil(100 distance / longer length), or -1 as soon as the distance shows
// the result would be below minimumPercent. Two empty texts are 100 % similar.
int similarityPercent(const QString &a, const QString &b, int minimumPercent);

// The same over whole rows, field by field, with one distance budget for the row:
// lengths and distances are summed over the fields. Rows of different sizes are 0 %
// similar.
int rowSimilarityPercent(const QStringList &rowA, const QStringList &rowB, int minimumPercent);
