#pragma once

#include "core/positions.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cfloat>
#include <climits>

class Dataset;
class WorkProgress;

// The statistics of one column over a list of rows, filled by
// Dataset::columnStatistics. Lengths and numbers keep their initial values when no
// cell contributes to them; check the counts before showing them.
struct ColumnStatistics
{
    // Kinds of exampleRows: the rows that show each statistic.
    enum ExampleKind {
        EmptyExample,
        NonEmptyExample,
        NumberExample,
        IntegerExample,
        RealExample,
        BooleanExample,
        TextExample,
        DateExample,
        MinLengthExample,
        MinNonEmptyLengthExample,
        MaxLengthExample,
        MinNumberExample,
        MaxNumberExample,
        NegativeExample,
        ZeroExample,
        PositiveExample,
        MinDateExample,
        MaxDateExample,
    };

    // (value, count) of the most or least frequent values, then "(n other values)".
    QList<QPair<QString, QString>> topValues;
    QString modeText;
    int uniqueValueCount = 0;     // non-empty texts that occur once
    int duplicatedValueCount = 0; // non-empty texts that occur more than once
    int emptyCount = 0;
    int nonEmptyCount = 0;
    int textCount = 0;
    int distinctCount = 0; // distinct non-empty texts
    int minLength = INT_MAX;
    int minNonEmptyLength = INT_MAX;
    int maxLength = INT_MIN + 1;
    double meanLength = 0.0;
    double meanNonEmptyLength = 0.0;
    int numberCount = 0;
    int integerCount = 0;
    int realCount = 0;
    int booleanCount = 0;
    double minNumber = DBL_MAX;
    double maxNumber = -DBL_MAX;
    double numberRange = 0.0;
    int positiveCount = 0;
    int zeroCount = 0;
    int negativeCount = 0;
    int dateCount = 0;
    QDate minDate;
    QDate maxDate;
    double sum = 0.0;
    bool meanOk = false;
    double mean = 0.0;
    bool medianOk = false;
    double median = 0.0;
    bool modesOk = false;
    QList<double> modes;
    bool standardDeviationOk = false;
    double standardDeviation = 0.0; // sample standard deviation
    double variance = 0.0;
    bool quartilesOk = false;
    double q1 = 0.0;
    double q3 = 0.0;
    double iqr = 0.0;
    bool skewnessOk = false;
    double skewness = 0.0;
    QHash<int, QList<RowIndex>> exampleRows; // ExampleKind -> rows
};

// Dataset::columnStatistics, telling progress (when given) how far it got. When
// progress asks to stop, the statistics are those of the rows seen until then.
ColumnStatistics computeColumnStatistics(const Dataset &data, ColumnIndex column, const QList<RowIndex> &rows,
                                         int topCount, bool mostFrequentFirst, bool computeModeText,
                                         bool detectDates, bool computeNumericStatistics,
                                         const QStringList &dateFormats, int maxExampleRows,
                                         WorkProgress *progress);
