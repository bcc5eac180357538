#pragma once

#include <QList>
#include <QString>

// The statistics the analysis transforms write into cells, by their position in the
// Stats transform's list; the Pivot transform's numeric summaries are the first seven.
enum AnalysisStatistic : int {
    StatisticSum,
    StatisticMinimum,
    StatisticMaximum,
    StatisticAverage,
    StatisticMedian,
    StatisticMode,
    StatisticStandardDeviation,
    StatisticVariance,
    StatisticQ1,
    StatisticQ3,
    StatisticIqr,
    StatisticSkew,
    StatisticPercentileInclusive,
    StatisticPercentileExclusive
};

// The statistic of numbers as cell text: ten decimals with trailing zeros trimmed,
// no group separators, modes joined with ","; percentile is used by the two
// percentiles. *ok is false, and the text empty, when the statistic has no value for
// these numbers (the sum always has one); any other index gives the sum.
QString statisticText(int statistic, const QList<double> &numbers, int percentile, bool *ok);
