#include "transforms/analysis/transformsummary.h"

#include "core/columnstatistics.h"
#include "core/dataset.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/parameter.h"

#include <functional>
#include <vector>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString checkForDatesKey = QStringLiteral("Check_For_Dates");
const QString checkStatsKey = QStringLiteral("Check_Stats");

// Modes beyond this many are summed up as " + n more".
constexpr int MaxListedModes = 5;

const QString &notAvailable()
{
    static const QString text = QStringLiteral("N/A");
    return text;
}

QString count(int value)
{
    return intToString(value, false);
}

QString measure(double value)
{
    return doubleToString(value, false, 10, true);
}

QString modesText(const QList<double> &modes)
{
    if (modes.size() <= MaxListedModes)
        return doubleListToString(modes);
    return doubleListToString(modes.mid(0, MaxListedModes))
        + QStringLiteral(" + %1 more").arg(modes.size() - MaxListedModes);
}

// One row of the table: which option it needs and how a column's value is written.
enum Needs { Always, WithDates, WithStatistics };
struct Metric
{
    const char *label;
    Needs needs;
    std::function<QString(const ColumnStatistics &, int rows)> value;
};

// The rows in their order; a row whose option is off is left out.
const std::vector<Metric> &metrics()
{
    using S = const ColumnStatistics &;
    const auto numeric = [](S s, double value) { return s.numberCount > 0 ? measure(value) : notAvailable(); };
    const auto defined = [](bool ok, double value) { return ok ? measure(value) : notAvailable(); };
    const auto date = [](S s, const QDate &value) {
        return s.dateCount > 0 ? localeDateString(value) : notAvailable();
    };
    static const std::vector<Metric> table = {
        {"Empty values", Always, [](S s, int) { return count(s.emptyCount); }},
        {"Non-empty values", Always, [](S s, int) { return count(s.nonEmptyCount); }},
        {"Numeric values", Always, [](S s, int) { return count(s.numberCount); }},
        {"Integer values", Always, [](S s, int) { return count(s.integerCount); }},
        {"Real values", Always, [](S s, int) { return count(s.realCount); }},
        {"Boolean values", Always, [](S s, int) { return count(s.booleanCount); }},
        {"Date values", WithDates, [](S s, int) { return count(s.dateCount); }},
        {"Text values", Always, [](S s, int) { return count(s.textCount); }},
        {"Distinct values", Always, [](S s, int) { return count(s.distinctCount); }},
        {"Unique values", Always, [](S s, int) { return count(s.uniqueValueCount); }},
        {"Duplicated values", Always, [](S s, int) { return count(s.duplicatedValueCount); }},
        {"Min length inc empty", Always, [](S s, int rows) { return rows > 0 ? count(s.minLength) : notAvailable(); }},
        {"Min length ex empty", Always,
         [](S s, int) { return s.nonEmptyCount > 0 ? count(s.minNonEmptyLength) : notAvailable(); }},
        {"Max length", Always, [](S s, int) { return s.nonEmptyCount > 0 ? count(s.maxLength) : notAvailable(); }},
        {"Average length inc empty", Always,
         [](S s, int rows) { return rows > 0 ? measure(s.meanLength) : notAvailable(); }},
        {"Average length ex empty", Always,
         [](S s, int) { return s.nonEmptyCount > 0 ? measure(s.meanNonEmptyLength) : notAvailable(); }},
        {"Min numeric", Always, [=](S s, int) { return numeric(s, s.minNumber); }},
        {"Max numeric", Always, [=](S s, int) { return numeric(s, s.maxNumber); }},
        {"Range numeric", Always, [=](S s, int) { return numeric(s, s.numberRange); }},
        {"Negative numeric", Always, [=](S s, int) { return numeric(s, s.negativeCount); }},
        {"Zero numeric", Always, [=](S s, int) { return numeric(s, s.zeroCount); }},
        {"Positive numeric", Always, [=](S s, int) { return numeric(s, s.positiveCount); }},
        {"Sum numeric", WithStatistics, [=](S s, int) { return numeric(s, s.sum); }},
        {"Average numeric", WithStatistics, [=](S s, int) { return defined(s.meanOk, s.mean); }},
        {"Median numeric", WithStatistics, [=](S s, int) { return defined(s.medianOk, s.median); }},
        {"Mode numeric", WithStatistics, [](S s, int) { return s.modesOk ? modesText(s.modes) : notAvailable(); }},
        {"Stddev numeric", WithStatistics,
         [=](S s, int) { return defined(s.standardDeviationOk, s.standardDeviation); }},
        {"Variance numeric", WithStatistics, [=](S s, int) { return defined(s.standardDeviationOk, s.variance); }},
        {"Q1 numeric", WithStatistics, [=](S s, int) { return defined(s.quartilesOk, s.q1); }},
        {"Q3 numeric", WithStatistics, [=](S s, int) { return defined(s.quartilesOk, s.q3); }},
        {"IQR numeric", WithStatistics, [=](S s, int) { return defined(s.quartilesOk, s.iqr); }},
        {"Skew numeric", WithStatistics, [=](S s, int) { return defined(s.skewnessOk, s.skewness); }},
        {"Min date", WithDates, [=](S s, int) { return date(s, s.minDate); }},
        {"Max date", WithDates, [=](S s, int) { return date(s, s.maxDate); }},
        {"Most frequent", Always, [](S s, int) { return s.modeText; }},
    };
    return table;
}
}

QSet<QString> TransformSummary::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"summary", "summarises", "summarizes", "statistics", "empty",  "numeric",   "text",      "counts",
          "integers", "dates", "disinct", "unique", "duplicated", "duplicates", "minimum", "maximum", "averages",
          "mean", "median", "mode", "standard", "deviation", "frequent", "frequency", "frequencies", "range",
          "variance", "q1", "q3", "quartiles", "inter", "iqr", "pearson", "skew", "skewness"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformSummary::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *columns = new Parameter(ParameterKind::MultipleColumns, columnsKey, QStringLiteral("Columns"),
                                  inputs.value(0));
    columns->selectAllColumns();
    addParameter(columns);

    auto *dates = new Parameter(ParameterKind::Bool, checkForDatesKey, QStringLiteral("include dates"), false,
                                QVariant());
    dates->setToolTip(QStringLiteral("Check for date values against all the allowed date formats in 'Preferences' "
                                     "(slow for large datasets)."));
    addParameter(dates);

    auto *stats = new Parameter(ParameterKind::Bool, checkStatsKey, QStringLiteral("include statistics"), false,
                                QVariant());
    stats->setToolTip(QStringLiteral("Include sum, average, median, mode, standard deviation, variance, Q1, Q2, IQR "
                                     "and skew for numerical values."));
    addParameter(stats);
}

Dataset TransformSummary::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *checkForDates = parameter(checkForDatesKey);
    const Parameter *checkStats = parameter(checkStatsKey);
    if (!columns || !checkForDates || !checkStats)
        return result;

    const Dataset *input = inputs.first()->dataset();
    QList<ColumnIndex> chosen;
    for (const ColumnIndex column : chosenColumnIndexes(columns)) {
        if (column.value() < input->columnCount())
            chosen.append(column);
    }
    if (chosen.isEmpty())
        return result;

    const bool withDates = checkForDates->toBool();
    const bool withStatistics = checkStats->toBool();
    std::vector<const Metric *> present;
    for (const Metric &metric : metrics()) {
        if ((metric.needs == WithDates && !withDates) || (metric.needs == WithStatistics && !withStatistics))
            continue;
        present.push_back(&metric);
    }

    const int columnCount = chosen.size();
    result.resize(int(present.size()), columnCount);
    const QStringList dateFormats = settings() ? settings()->dateFormats() : QStringList();
    const QList<RowIndex> rows = input->allRowIndexes();
    QStringList header{QStringLiteral("Metric")};
    for (int i = 0; i < columnCount; ++i) {
        emit processed(double(i) / columnCount);
        const ColumnIndex column = chosen.at(i);
        header.append(input->columnName(column));
        const ColumnStatistics statistics =
            input->columnStatistics(column, rows, 0, true, true, withDates, withStatistics, dateFormats, 0);
        for (int m = 0; m < int(present.size()); ++m)
            result.setCell(RowIndex(m), ColumnIndex(i), present[size_t(m)]->value(statistics, rows.size()));
    }

    result.prependColumn();
    for (int m = 0; m < int(present.size()); ++m)
        result.setCell(RowIndex(m), ColumnIndex(0), QString::fromLatin1(present[size_t(m)]->label));
    result.setHeader(header);
    setSummary(QStringLiteral("Summary created"));
    return result;
}

QString TransformSummary::description() const
{
    return QStringLiteral("Summarise the values of the selected columns.");
}
