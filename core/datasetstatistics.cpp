// The statistics of one column over a list of rows.
#include "core/dataset.h"

#include "core/columnstatistics.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "core/texthelpers.h"
#include "core/workprogress.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ModeTextLength = 16;
constexpr int ModeTextValues = 3;

void fillTopValues(ColumnStatistics &s, const QHash<QString, int> &occurrences, int topCount,
                   bool mostFrequentFirst, int rowsExamined)
{
    const int distinct = occurrences.size();
    // A single left-over value is listed rather than summarised.
    const int limit = topCount == distinct - 1 ? topCount + 1 : topCount;

    QMap<int, QStringList> byCount;
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it)
        byCount[it.value()].append(it.key());

    int listed = 0;
    int covered = 0;
    const auto listCount = [&](int count, QStringList &values) {
        std::sort(values.begin(), values.end());
        for (const QString &value : qAsConst(values)) {
            if (listed >= limit)
                return;
            s.topValues.append(qMakePair(value.isEmpty() ? QStringLiteral("(empty)") : value,
                                         intToString(count, true)));
            ++listed;
            covered += count;
        }
    };
    if (mostFrequentFirst) {
        for (auto it = byCount.end(); it != byCount.begin() && listed < limit;) {
            --it;
            listCount(it.key(), it.value());
        }
    } else {
        for (auto it = byCount.begin(); it != byCount.end() && listed < limit; ++it)
            listCount(it.key(), it.value());
    }

    const int unlisted = distinct - listed;
    if (unlisted > 0) {
        s.topValues.append(qMakePair(QStringLiteral("(%1 other %2)")
                                         .arg(unlisted)
                                         .arg(unlisted == 1 ? QStringLiteral("value") : QStringLiteral("values")),
                                     intToString(rowsExamined - covered, true)));
    }
}

QString modeText(const QHash<QString, int> &occurrences, int rowsExamined)
{
    static const QString none = QStringLiteral("N/A");
    if (occurrences.size() == rowsExamined)
        return none; // no text repeats
    int highest = 0;
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it) {
        if (!it.key().isEmpty())
            highest = qMax(highest, it.value());
    }
    if (highest == 0)
        return none; // only empty cells
    QStringList modes;
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it) {
        if (!it.key().isEmpty() && it.value() == highest)
            modes.append(it.key());
    }
    std::sort(modes.begin(), modes.end());
    const int dropped = qMax(0, modes.size() - ModeTextValues);
    modes.erase(modes.begin() + (modes.size() - dropped), modes.end());
    for (QString &mode : modes)
        mode = truncateText(mode, ModeTextLength, true);
    QString text = modes.join(QLatin1Char(','));
    if (dropped > 0)
        text += QStringLiteral(" + %1 more").arg(dropped);
    text += QStringLiteral(" X %1").arg(highest);
    return text;
}

void fillNumericStatistics(ColumnStatistics &s, const QList<double> &numbers)
{
    s.sum = sumOf(numbers);
    s.mean = meanOf(numbers, &s.meanOk);
    s.median = medianOf(numbers, &s.medianOk);
    s.modes = modesOf(numbers, &s.modesOk);
    s.standardDeviation = standardDeviation(0, numbers, &s.standardDeviationOk);
    if (s.standardDeviationOk)
        s.variance = s.standardDeviation * s.standardDeviation;
    const QPair<double, double> quartiles = quartilesOf(numbers, &s.quartilesOk);
    s.q1 = quartiles.first;
    s.q3 = quartiles.second;
    s.iqr = s.q3 - s.q1;
    if (s.meanOk && s.medianOk && s.standardDeviationOk)
        s.skewness = pearsonSkewness(s.mean, s.median, s.standardDeviation, &s.skewnessOk);
    else
        s.skewnessOk = false;
}
}

ColumnStatistics Dataset::columnStatistics(ColumnIndex column, const QList<RowIndex> &rows, int topCount,
                                           bool mostFrequentFirst, bool computeModeText, bool detectDates,
                                           bool computeNumericStatistics, const QStringList &dateFormats,
                                           int maxExampleRows) const
{
    return computeColumnStatistics(*this, column, rows, topCount, mostFrequentFirst, computeModeText, detectDates,
                                   computeNumericStatistics, dateFormats, maxExampleRows, nullptr);
}

ColumnStatistics computeColumnStatistics(const Dataset &data, ColumnIndex column, const QList<RowIndex> &rows,
                                         int topCount, bool mostFrequentFirst, bool computeModeText,
                                         bool detectDates, bool computeNumericStatistics,
                                         const QStringList &dateFormats, int maxExampleRows,
                                         WorkProgress *progress)
{
    constexpr int ProgressRows = 16384;
    using Kind = ColumnStatistics::ExampleKind;
    ColumnStatistics s;
    QHash<QString, int> occurrences;
    QList<double> numbers;
    qint64 totalLength = 0;
    const auto example = [&](Kind kind, RowIndex row, bool restart = false) {
        Dataset::addStatisticExampleRow(s, kind, row, maxExampleRows, restart);
    };
    // A new extreme restarts its examples, an equal value adds to them.
    const auto extreme = [&](bool beyond, bool equal, Kind kind, RowIndex row) {
        if (beyond || equal)
            example(kind, row, beyond);
        return beyond;
    };

    const int total = rows.size();
    int rowsExamined = 0;
    for (; rowsExamined < total; ++rowsExamined) {
        if (progress && rowsExamined % ProgressRows == 0 && !progress->proceed(double(rowsExamined) / total))
            break;
        const RowIndex row = rows.at(rowsExamined);
        const QString &v = data.cell(row, column);
        ++occurrences[v];
        const int length = v.size();
        if (extreme(length < s.minLength, length == s.minLength, ColumnStatistics::MinLengthExample, row))
            s.minLength = length;
        if (v.isEmpty()) {
            ++s.emptyCount;
            example(ColumnStatistics::EmptyExample, row);
            continue;
        }
        example(ColumnStatistics::NonEmptyExample, row);
        if (extreme(length < s.minNonEmptyLength, length == s.minNonEmptyLength,
                    ColumnStatistics::MinNonEmptyLengthExample, row))
            s.minNonEmptyLength = length;
        if (extreme(length > s.maxLength, length == s.maxLength, ColumnStatistics::MaxLengthExample, row))
            s.maxLength = length;
        totalLength += length;
        ++s.nonEmptyCount;

        bool ok = false;
        const double x = textToDouble(v, false, true, &ok);
        if (ok) {
            example(ColumnStatistics::NumberExample, row);
            if (x > 0) {
                ++s.positiveCount;
                example(ColumnStatistics::PositiveExample, row);
            } else if (x < 0) {
                ++s.negativeCount;
                example(ColumnStatistics::NegativeExample, row);
            } else {
                ++s.zeroCount;
                example(ColumnStatistics::ZeroExample, row);
            }
            if (extreme(x < s.minNumber, x == s.minNumber, ColumnStatistics::MinNumberExample, row))
                s.minNumber = x;
            if (extreme(x > s.maxNumber, x == s.maxNumber, ColumnStatistics::MaxNumberExample, row))
                s.maxNumber = x;
            numbers.append(x);
            if (std::floor(x) != std::ceil(x)) {
                ++s.realCount;
                example(ColumnStatistics::RealExample, row);
            } else {
                ++s.integerCount;
                example(ColumnStatistics::IntegerExample, row);
            }
            continue;
        }

        textToBool(v, false, false, &ok);
        if (ok) {
            ++s.booleanCount;
            example(ColumnStatistics::BooleanExample, row);
            continue;
        }

        if (detectDates) {
            const QDate d = parseDateAnyFormat(v, dateFormats);
            if (d.isValid()) {
                example(ColumnStatistics::DateExample, row);
                const bool first = s.dateCount == 0;
                ++s.dateCount;
                if (extreme(first || d < s.minDate, !first && d == s.minDate, ColumnStatistics::MinDateExample, row))
                    s.minDate = d;
                if (extreme(first || d > s.maxDate, !first && d == s.maxDate, ColumnStatistics::MaxDateExample, row))
                    s.maxDate = d;
                continue;
            }
        }
        ++s.textCount;
        example(ColumnStatistics::TextExample, row);
    }

    if (topCount >= 1)
        fillTopValues(s, occurrences, topCount, mostFrequentFirst, rowsExamined);
    if (computeModeText)
        s.modeText = modeText(occurrences, rowsExamined);

    // Empty cells are counted apart (emptyCount), never as a value.
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        ++s.distinctCount;
        if (it.value() == 1)
            ++s.uniqueValueCount;
        else
            ++s.duplicatedValueCount;
    }

    s.numberCount = numbers.size();
    s.numberRange = s.maxNumber - s.minNumber;
    if (s.nonEmptyCount > 0)
        s.meanNonEmptyLength = double(totalLength) / s.nonEmptyCount;
    if (rowsExamined > 0)
        s.meanLength = double(totalLength) / rowsExamined;
    if (computeNumericStatistics)
        fillNumericStatistics(s, numbers);
    return s;
}
