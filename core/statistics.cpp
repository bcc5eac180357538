/*
 * Computes summary figures of a list of doubles: sum, extremes, mean, spread, skewness and the
 * figures that depend on sorted order. The order-based functions read a sorted copy by index, so
 * the caller's list keeps its order. Functions with an ok argument report through setStatisticOk,
 * which accepts a null pointer. Input without a defined result returns early, before any division
 * or index that needs a value.
 */
#include "core/statistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {
void setStatisticOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

// NaN sorts after every number, so that the sort has a strict weak order whatever
// the list holds.
bool numberLessThan(double a, double b)
{
    // Two NaNs are equivalent here, as neither is less than the other; a plain a < b would break
    // the order std::sort relies on.
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

std::vector<double> sortedCopy(const QList<double> &values)
{
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end(), numberLessThan);
    return sorted;
}

// The value that beats every other, starting from start; 0.0 for an empty list.
template <typename Beats>
double extremeOf(const QList<double> &values, bool *ok, double start, Beats beats)
{
    setStatisticOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0.0;
    double extreme = start;
    for (double v : values) {
        // A comparison with NaN is false, so a NaN in the list does not replace the extreme.
        if (beats(v, extreme))
            extreme = v;
    }
    return extreme;
}

// The median of sorted[first, first + count); count > 0.
double sortedMedian(const std::vector<double> &sorted, size_t first, size_t count)
{
    // For an even count this is the upper of the two middle elements: first 3 and count 2 give
    // middle 4, and the result is the mean of sorted[3] and sorted[4].
    const size_t middle = first + count / 2;
    if (count % 2 == 1)
        return sorted[middle];
    return (sorted[middle - 1] + sorted[middle]) * 0.5;
}
}

double sumOf(const QList<double> &values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum;
}

double minOf(const QList<double> &values, bool *ok)
{
    return extremeOf(values, ok, DBL_MAX, [](double v, double least) { return v < least; });
}

double maxOf(const QList<double> &values, bool *ok)
{
    return extremeOf(values, ok, -DBL_MAX, [](double v, double greatest) { return v > greatest; });
}

double meanOf(const QList<double> &values, bool *ok)
{
    setStatisticOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0.0;
    return sumOf(values) / values.size();
}

double medianOf(const QList<double> &values, bool *ok)
{
    setStatisticOk(ok, !values.isEmpty());
    if (values.isEmpty())
        return 0.0;
    const std::vector<double> sorted = sortedCopy(values);
    return sortedMedian(sorted, 0, sorted.size());
}

QList<double> modesOf(const QList<double> &values, bool *ok)
{
    setStatisticOk(ok, !values.isEmpty());
    QList<double> modes;
    if (values.isEmpty())
        return modes;
    // Runs of equal values in sorted order are the counts a map of values would give.
    const std::vector<double> sorted = sortedCopy(values);
    size_t highest = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        // A longer run discards the modes found so far, and the test below then adds its value.
        // For 1, 2, 2, 3, 3 the list goes from {1} to {2} to {2, 3}.
        if (j - i > highest) {
            highest = j - i;
            modes.clear();
        }
        if (j - i == highest)
            modes.append(sorted[i]);
        i = j;
    }
    return modes;
}

double standardDeviation(int kind, const QList<double> &values, bool *ok)
{
    const int n = values.size();
    // Stays 0, meaning undefined, for too few values or a kind other than 0 and 1. For 2, 4, 6 the
    // squares sum to 8: kind 0 gives sqrt(8 / 2) = 2, kind 1 gives sqrt(8 / 3), about 1.63.
    int divisor = 0;
    if (kind == 0 && n >= 2)
        divisor = n - 1;
    else if (kind == 1 && n >= 1)
        divisor = n;
    setStatisticOk(ok, divisor > 0);
    if (divisor == 0)
        return 0.0;
    const double mean = sumOf(values) / n;
    double squares = 0.0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / divisor);
}

double percentileOf(const QList<double> &values, int percent, bool inclusive, bool *ok)
{
    // Set to false up front, so the early returns need not report; only a position inside the list
    // turns it to true.
    setStatisticOk(ok, false);
    const int n = values.size();
    if (n == 0)
        return 0.0;
    const double p = percent * 0.01;
    // A zero-based, possibly fractional index into the sorted values. For 10, 20, 30, 40 and 25
    // percent it is 0.75 inclusive, giving 17.5, and 0.25 exclusive, giving 12.5.
    const double position = inclusive ? (n - 1) * p : (n + 1) * p - 1;
    // Checked as doubles first: a far-off position would not fit an int.
    if (!(position > -1.0 && position < n))
        return 0.0;
    const int lo = int(std::floor(position));
    const int hi = int(std::ceil(position));
    // Positions between -1 and 0, or between n - 1 and n, pass the first check but lack a
    // neighbour on one side.
    if (lo < 0 || hi >= n)
        return 0.0;
    const std::vector<double> sorted = sortedCopy(values);
    setStatisticOk(ok, true);
    if (lo == hi)
        return sorted[size_t(lo)];
    return sorted[size_t(lo)] + (position - lo) * (sorted[size_t(hi)] - sorted[size_t(lo)]);
}

QPair<double, double> quartilesOf(const QList<double> &values, bool *ok)
{
    const int n = values.size();
    setStatisticOk(ok, n > 0);
    if (n == 0)
        return qMakePair(0.0, 0.0);
    // A single value has empty halves, which sortedMedian cannot take.
    if (n == 1)
        return qMakePair(values.first(), values.first());
    const std::vector<double> sorted = sortedCopy(values);
    const size_t half = size_t(n / 2);
    // Skips the middle element of an odd count: 1, 2, 3, 4, 5 has half 2 and upperStart 3, so the
    // quartiles are 1.5 and 4.5.
    const size_t upperStart = n % 2 == 0 ? half : half + 1;
    return qMakePair(sortedMedian(sorted, 0, half), sortedMedian(sorted, upperStart, size_t(n) - upperStart));
}

double pearsonSkewness(double mean, double median, double standardDeviation, bool *ok)
{
    setStatisticOk(ok, standardDeviation != 0.0);
    if (standardDeviation == 0.0)
        return 0.0;
    return 3.0 * (mean - median) / standardDeviation;
}
