/*
 * Calculates one chosen statistic down the selected columns, across the selected cells of each
 * row, or both, and adds the results to a copy of the input as a new row, a new column or both.
 * The result column is added first, then the column pass appends the statistics row, and the row
 * pass fills the new column last. With both directions the column pass also keeps its numbers, for
 * the row pass and for the corner cell where the new row and column meet. Cells that are no number
 * are left out of the calculation and reported as warnings.
 */
#include "transforms/analysis/transformstats.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/analysis/statistictext.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Must equal the key that newColumnsParameter gives its parameter, since the key is not passed to
// it; otherwise execute finds no such option and returns an empty dataset.
const QString columnsKey = QStringLiteral("Columns");
const QString calculationKey = QStringLiteral("Calculation");
const QString percentileKey = QStringLiteral("Percentile");
const QString onKey = QStringLiteral("On");

// In the order of the entries of the "On" option, whose position is compared with these values.
enum On { OnColumns, OnRows, OnColumnsAndRows };

// Cells that are no number are listed up to this many, then counted.
constexpr int MaxListedFailures = 4;

// Shared by the list of statistics, the tooltip and parameterStates, which recognises the
// percentile statistics by comparing these texts.
const QString percentileInclusiveName = QStringLiteral("Percentile (inclusive)");
const QString percentileExclusiveName = QStringLiteral("Percentile (exclusive)");

// The position of a name is passed to statisticText as the statistic, so the order must match the
// Statistic constants; a new name in the middle would shift all those after it.
QStringList statisticNames()
{
    return {QStringLiteral("Sum"),    QStringLiteral("Minimum"),  QStringLiteral("Maximum"),
            QStringLiteral("Average"), QStringLiteral("Median"),  QStringLiteral("Mode"),
            QStringLiteral("Standard deviation"), QStringLiteral("Variance"), QStringLiteral("Q1"),
            QStringLiteral("Q3"),     QStringLiteral("IQR"),      QStringLiteral("Skew"),
            percentileInclusiveName, percentileExclusiveName};
}

// The statistic of the numbers, or "N/A" when it has no value for them.
QString statisticOrNotAvailable(int statistic, const QList<double> &numbers, int percentile)
{
    // The caller recognises a missing result by this exact "N/A" text when it counts invalid rows
    // and columns, so the two must change together.
    bool ok = false;
    const QString text = statisticText(statistic, numbers, percentile, &ok);
    return ok ? text : QStringLiteral("N/A");
}

QString invalidResultsLine(int count, const QString &singular, const QString &plural)
{
    return QStringLiteral("Invalid results for %1 %2").arg(QString::number(count), count == 1 ? singular : plural);
}
}

QSet<QString> TransformStats::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("stats"),     QStringLiteral("calculate"), QStringLiteral("statistics"),
                        QStringLiteral("sums"),      QStringLiteral("minimum"),   QStringLiteral("maximum"),
                        QStringLiteral("averages"),  QStringLiteral("mean"),      QStringLiteral("median"),
                        QStringLiteral("mode"),      QStringLiteral("standard"),  QStringLiteral("deviation"),
                        QStringLiteral("variance"),  QStringLiteral("q1"),        QStringLiteral("q3"),
                        QStringLiteral("quartiles"), QStringLiteral("inter"),     QStringLiteral("iqr"),
                        QStringLiteral("pearson"),   QStringLiteral("skew"),      QStringLiteral("skewness"),
                        QStringLiteral("percentile"), QStringLiteral("inclusive"), QStringLiteral("exclusive")};
}

void TransformStats::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Creates the option that execute looks up with columnsKey.
    addParameter(newColumnsParameter(inputs.value(0)));

    const QStringList names = statisticNames();
    auto *calculation =
        new Parameter(ParameterKind::Selection, calculationKey, QStringLiteral("Calculation"), names.first(), names);
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    addParameter(calculation);

    // Read by the two percentile statistics; parameterStates ties its state to them.
    auto *percentile = new Parameter(ParameterKind::Int, percentileKey, QStringLiteral("Percentile"), 90, QVariant());
    percentile->setMinimumInt(1);
    percentile->setMaximumInt(99);
    percentile->setSuffix(QStringLiteral("%"));
    percentile->setToolTip(
        QStringLiteral("Interpolated percentile value. E.g. if the 'Percentile' value is 90% then:\n"
                       "%1: show the interpolated value that 90% of values are less than or equal to.\n"
                       "%2: show the interpolated value that 90% of values are less than.")
            .arg(percentileInclusiveName, percentileExclusiveName));
    addParameter(percentile);

    auto *on = new Parameter(ParameterKind::Selection, onKey, QStringLiteral("On"), QStringLiteral("Columns"),
                             QStringList{QStringLiteral("Columns"), QStringLiteral("Rows"),
                                         QStringLiteral("Columns and rows")});
    on->setToolTip(QStringLiteral("Choose to calculate for columns, rows or both."));
    addParameter(on);
}

Dataset TransformStats::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *calculation = parameter(calculationKey);
    const Parameter *percentileOption = parameter(percentileKey);
    const Parameter *on = parameter(onKey);
    if (!columns || !calculation || !percentileOption || !on)
        return result;

    const Dataset *input = inputs.first()->dataset();
    // Starts from a full copy, so the returns below that say "No changes" hand the input on as it
    // is.
    result = *input;
    const int columnCount = input->columnCount();
    const int rowCount = input->rowCount();
    // The same choice in two forms: flags by column index for the column pass, which visits all
    // columns, and a list for the row pass, which visits just the chosen ones.
    std::vector<bool> selected(size_t(columnCount), false);
    QList<ColumnIndex> chosen;
    for (ColumnIndex column : chosenColumnIndexes(columns)) {
        // A chosen column beyond the table is dropped here, which keeps the later reads by index
        // within range.
        if (column.value() < columnCount) {
            selected[size_t(column.value())] = true;
            chosen.append(column);
        }
    }
    if (chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // An unknown direction would add a row or column the user did not ask for.
    const int mode = selectedIndexOrNone(on);
    if (mode < 0) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    // A stored name that is no statistic computes the sum, and is labelled so.
    const int statistic = selectedIndex(calculation, StatisticSum);
    // Taken from the statistic actually used; it names the new column, labels the new row and
    // appears in the summary.
    const QString label = calculation->optionText(statistic);
    const int percentile = percentileOption->toInt();
    const bool perColumn = mode == OnColumns || mode == OnColumnsAndRows;
    const bool perRow = mode == OnRows || mode == OnColumnsAndRows;

    const QStringList names = input->columnNames();
    int failures = 0;
    QStringList cellMessages;
    // Counts each failure it is given but words only the first few, so the number of messages
    // stays small on a large table. The row is shown counting from 1.
    const auto countFailure = [&](int row, int column) {
        if (++failures <= MaxListedFailures) {
            cellMessages.append(QStringLiteral("'%1' is not a numerical value in column '%2' row %3.")
                                    .arg(input->cell(RowIndex(row), ColumnIndex(column)), names.at(column),
                                         QString::number(row + 1)));
        }
    };

    if (perRow) {
        // Has to come before the header is changed, as the label goes to the last name, and before
        // the row pass asks for the last column.
        result.addColumn();
        if (result.hasHeader()) {
            // The other names stay as they are, empty ones included.
            QStringList header = result.header();
            header.last() = label;
            result.setHeader(header);
        }
    }

    int invalidColumns = 0;
    QList<double> allNumbers;
    // With both directions each selected column is read once; the row pass takes its
    // numbers from here (NaN for a cell that is no number: a number read never is NaN).
    std::vector<std::vector<double>> columnNumbers(perRow ? size_t(columnCount) : 0);
    if (perColumn) {
        QStringList statisticsRow;
        statisticsRow.reserve(columnCount + 1);
        for (int c = 0; c < columnCount; ++c) {
            emit processed(double(c) / columnCount);
            if (!selected[size_t(c)]) {
                // The label of the new row goes into the first column if that column is not
                // selected; if it is, its statistic takes the place. With three columns and just
                // the second selected, the row holds the label, the statistic and an empty text.
                statisticsRow.append(c == 0 ? label : QString());
                continue;
            }
            // Unlike numbers, which skips cells that are no number, this list gets an entry for
            // each row, so its index is the row number.
            std::vector<double> *kept = perRow ? &columnNumbers[size_t(c)] : nullptr;
            if (kept)
                kept->reserve(size_t(rowCount));
            QList<double> numbers;
            numbers.reserve(rowCount);
            for (int r = 0; r < rowCount; ++r) {
                bool ok = false;
                const double number = textToDouble(input->cell(RowIndex(r), ColumnIndex(c)), false, true, &ok);
                if (ok)
                    numbers.append(number);
                else
                    countFailure(r, c);
                if (kept)
                    kept->push_back(ok ? number : std::numeric_limits<double>::quiet_NaN());
            }
            // Collected just for the corner cell, which exists only when both directions are
            // calculated.
            if (perRow)
                allNumbers += numbers;
            const QString text = statisticOrNotAvailable(statistic, numbers, percentile);
            if (text == QLatin1String("N/A"))
                ++invalidColumns;
            statisticsRow.append(text);
        }
        // Holds one text for each input column. With both directions the table is already one
        // column wider, and the corner cell is set after the row pass.
        result.appendRow(statisticsRow, true);
    }

    int invalidRows = 0;
    if (perRow) {
        const ColumnIndex last = result.lastColumnIndex();
        QList<double> numbers;
        for (int r = 0; r < rowCount; ++r) {
            // One list is emptied and reused for all rows.
            numbers.erase(numbers.begin(), numbers.end());
            for (ColumnIndex column : qAsConst(chosen)) {
                const int c = column.value();
                bool ok = false;
                double number = 0.0;
                if (perColumn) {
                    // Turns the stored NaN back into "no number", so the cell text is not
                    // converted a second time.
                    number = columnNumbers[size_t(c)][size_t(r)];
                    ok = !std::isnan(number);
                } else {
                    number = textToDouble(input->cell(RowIndex(r), column), false, true, &ok);
                }
                if (ok)
                    numbers.append(number);
                else
                    countFailure(r, c);
            }
            const QString text = statisticOrNotAvailable(statistic, numbers, percentile);
            if (text == QLatin1String("N/A"))
                ++invalidRows;
            result.setCell(RowIndex(r), last, text);
        }
        // The statistic of all numbers in the selected columns, not of the results: columns
        // holding 2, 4 and 9, x average 3 and 9, and the corner shows 15 / 3 = 5 rather than 6.
        if (perColumn && !allNumbers.isEmpty())
            result.setCell(result.lastRowIndex(), last, statisticOrNotAvailable(statistic, allNumbers, percentile));
    }

    if (invalidColumns > 0)
        addWarning(invalidResultsLine(invalidColumns, QStringLiteral("column"), QStringLiteral("columns")));
    if (invalidRows > 0)
        addWarning(invalidResultsLine(invalidRows, QStringLiteral("row"), QStringLiteral("rows")));
    // With 5 failures the first 4 are listed and the last line reads "+ 1 other".
    if (failures > cellMessages.size()) {
        const int unlisted = failures - cellMessages.size();
        cellMessages.append(QStringLiteral("+ %1 %2").arg(QString::number(unlisted), unlisted == 1
                                                                                        ? QStringLiteral("other")
                                                                                        : QStringLiteral("others")));
    }
    for (const QString &line : qAsConst(cellMessages))
        addWarning(line);

    // The summary follows from how the table grew compared with the input, not from the chosen
    // direction.
    const bool moreColumns = result.columnCount() > columnCount;
    const bool moreRows = result.rowCount() > rowCount;
    if (moreColumns && moreRows)
        setSummary(QStringLiteral("%1 col and row added").arg(label));
    else if (moreColumns)
        setSummary(QStringLiteral("%1 col added").arg(label));
    else if (moreRows)
        setSummary(QStringLiteral("%1 row added").arg(label));
    else
        setSummary(QStringLiteral("No changes"));
    return result;
}

QString TransformStats::description() const
{
    return QStringLiteral("Calculate statistics from the selected column(s).");
}

// The percentile matters to just two of the statistics. The stored text is compared directly, so a
// text that is no known statistic gives false, in line with execute, which then computes the sum.
ParameterStates TransformStats::parameterStates() const
{
    const Parameter *calculation = parameter(calculationKey);
    if (!calculation)
        return {};
    const QString name = calculation->toString();
    return {{percentileKey, name == percentileInclusiveName || name == percentileExclusiveName}};
}
