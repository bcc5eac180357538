/*
 * Computes one statistic of a list of numbers and turns it into cell text, with a shared
 * conversion at the end for the statistics that are a single value.
 */
#include "transforms/analysis/statistictext.h"

#include "core/numbertext.h"
#include "core/statistics.h"

QString statisticText(int statistic, const QList<double> &numbers, int percentile, bool *ok)
{
    *ok = true;
    double value = 0.0;
    switch (statistic) {
    case StatisticMinimum:
        value = minOf(numbers, ok);
        break;
    case StatisticMaximum:
        value = maxOf(numbers, ok);
        break;
    case StatisticAverage:
        value = meanOf(numbers, ok);
        break;
    case StatisticMedian:
        value = medianOf(numbers, ok);
        break;
    // Several values can be modes at once, so the list is formatted and returned here instead of
    // going through the single value below.
    case StatisticMode: {
        const QList<double> modes = modesOf(numbers, ok);
        return doubleListToString(modes);
    }
    case StatisticStandardDeviation:
        value = standardDeviation(0, numbers, ok);
        break;
    case StatisticVariance:
        value = standardDeviation(0, numbers, ok);
        // A deviation of 3 gives a variance of 9; after a failure the product is discarded at the
        // end.
        value *= value;
        break;
    case StatisticQ1:
    case StatisticQ3:
    case StatisticIqr: {
        const QPair<double, double> quartiles = quartilesOf(numbers, ok);
        // With quartiles 2 and 5 the three choices give 2, 5 and 3.
        value = statistic == StatisticQ1 ? quartiles.first
            : statistic == StatisticQ3   ? quartiles.second
                                         : quartiles.second - quartiles.first;
        break;
    }
    case StatisticSkew: {
        const double deviation = standardDeviation(0, numbers, ok);
        // Without a deviation the skew is not attempted, so the failure stays in *ok for the
        // return below.
        if (*ok)
            value = pearsonSkewness(meanOf(numbers), medianOf(numbers), deviation, ok);
        break;
    }
    case StatisticPercentileInclusive:
    case StatisticPercentileExclusive:
        value = percentileOf(numbers, percentile, statistic == StatisticPercentileInclusive, ok);
        break;
    default:
        value = sumOf(numbers);
        break;
    }
    return *ok ? doubleToString(value, false, 10, true) : QString();
}
