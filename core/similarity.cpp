#include "core/similarity.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The distance budget that minimumPercent leaves of length: floor((100 - min) %);
// -1 when no distance at all is within it. Never above length, since no distance is.
qint64 distanceBudget(int minimumPercent, qint64 length)
{
    const double budget = std::floor((100.0 - minimumPercent) * double(length) / 100.0);
    if (budget < 0.0)
        return -1;
    return budget >= double(length) ? length : qint64(budget);
}

int percentFromDistance(qint64 distance, qint64 length)
{
    return 100 - int(std::ceil(double(distance) * 100.0 / double(length)));
}
}

int editDistance(const QString &a, const QString &b)
{
    const QString &shorter = a.size() <= b.size() ? a : b;
    const QString &longer = a.size() <= b.size() ? b : a;
    const int n = shorter.size();
    const QChar *s = shorter.constData();

    QVarLengthArray<int, 128> row(n + 1);
    for (int j = 0; j <= n; ++j)
        row[j] = j;
    for (int i = 0; i < longer.size(); ++i) {
        const QChar c = longer.at(i);
        int diagonal = row[0];
        row[0] = i + 1;
        for (int j = 1; j <= n; ++j) {
            const int upper = row[j];
            row[j] = s[j - 1] == c ? diagonal : 1 + std::min({diagonal, row[j - 1], upper});
            diagonal = upper;
        }
    }
    return row[n];
}

qsizetype boundedEditDistanceCore(const QChar *a, qsizetype lengthA, const QChar *b, qsizetype lengthB,
                                  qsizetype bound)
{
    // s is the shorter text (n), t the longer (m).
    const QChar *s = a;
    const QChar *t = b;
    qsizetype n = lengthA;
    qsizetype m = lengthB;
    if (n > m) {
        std::swap(s, t);
        std::swap(n, m);
    }
    while (n > 0 && s[n - 1] == t[m - 1]) {
        --n;
        --m;
    }
    qsizetype prefix = 0;
    while (prefix < n && s[prefix] == t[prefix])
        ++prefix;
    s += prefix;
    t += prefix;
    n -= prefix;
    m -= prefix;

    const qsizetype cap = std::min(std::max<qsizetype>(bound, 0), m);
    const qsizetype lengthDifference = m - n;
    if (n == 0 || lengthDifference > cap)
        return cap;

    // Furthest-reaching diagonals: for cost k, row[d] is the furthest position in s
    // reached with cost k on diagonal d (position in t minus position in s). A
    // diagonal further than extra from the band between 0 and the final diagonal
    // (m - n) costs more than cap to leave and come back to.
    const qsizetype extra = (cap - lengthDifference) / 2;
    const qsizetype low = -std::min(extra, n);
    const qsizetype high = std::min(lengthDifference + extra, m);
    const qsizetype slots = high - low + 3; // one unreached sentinel at each end
    constexpr qint64 unreached = std::numeric_limits<qint64>::min() / 4;
    QVarLengthArray<qint64, 64> first(slots);
    QVarLengthArray<qint64, 64> second(slots);
    std::fill(first.begin(), first.end(), unreached);
    std::fill(second.begin(), second.end(), unreached);
    qint64 *previous = first.data() - low + 1; // indexed by diagonal
    qint64 *current = second.data() - low + 1;

    const auto slide = [&](qint64 row, qsizetype diagonal) {
        while (row < n && row + diagonal < m && s[row] == t[row + diagonal])
            ++row;
        return row;
    };

    previous[0] = slide(0, 0);
    if (lengthDifference == 0 && previous[0] >= n)
        return 0;
    for (qsizetype k = 1; k <= cap; ++k) {
        const qsizetype from = std::max(low, -k);
        const qsizetype to = std::min(high, k);
        for (qsizetype d = from; d <= to; ++d) {
            // Substitution stays on d, insertion comes from d - 1, deletion from d + 1.
            qint64 row = std::max({previous[d] + 1, previous[d - 1], previous[d + 1] + 1});
            row = std::min<qint64>({row, n, m - d});
            current[d] = row < std::max<qsizetype>(0, -d) ? unreached : slide(row, d);
        }
        if (current[lengthDifference] >= n)
            return k;
        std::swap(previous, current);
    }
    return cap;
}

int boundedEditDistance(const QString &a, const QString &b, int bound)
{
    return int(boundedEditDistanceCore(a.constData(), a.size(), b.constData(), b.size(), bound));
}

int similarityPercent(const QString &a, const QString &b, int minimumPercent)
{
    const qint64 maxLength = std::max(a.size(), b.size());
    if (maxLength == 0)
        return 100;
    const qint64 budget = distanceBudget(minimumPercent, maxLength);
    if (budget < 0)
        return -1;
    const qint64 distance = boundedEditDistanceCore(a.constData(), a.size(), b.constData(), b.size(), budget + 1);
    if (distance > budget)
        return -1;
    return percentFromDistance(distance, maxLength);
}

int rowSimilarityPercent(const QStringList &rowA, const QStringList &rowB, int minimumPercent)
{
    if (rowA.size() != rowB.size())
        return 0;
    qint64 total = 0;
    for (int i = 0; i < rowA.size(); ++i)
        total += std::max(rowA.at(i).size(), rowB.at(i).size());
    if (total == 0)
        return 100;

    qint64 remaining = distanceBudget(minimumPercent, total);
    if (remaining < 0)
        return -1;
    qint64 sum = 0;
    for (int i = 0; i < rowA.size(); ++i) {
        const QString &a = rowA.at(i);
        const QString &b = rowB.at(i);
        const qint64 distance = boundedEditDistanceCore(a.constData(), a.size(), b.constData(), b.size(),
                                                        remaining + 1);
        if (distance > remaining)
            return -1;
        remaining -= distance;
        sum += distance;
    }
    return percentFromDistance(sum, total);
}
