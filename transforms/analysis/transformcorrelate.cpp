/*
 * Builds a square table of Pearson coefficients from the chosen columns of one input. The column
 * selection is cut down to columns the input has, cells are parsed to numbers once per column, and
 * a coefficient is computed for each pair from the rows where both cells are numbers. The local
 * lambdas share the number cache, the reported flags, the error count and the message list, so the
 * order of the pair loop decides which messages appear. Problems don't stop the run: they turn
 * into "N/A" cells and into warnings added at the end.
 */
#include "transforms/analysis/transformcorrelate.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {
const QString columnsKey = QStringLiteral("Columns");

// Cells that are no number are listed while fewer than this many errors are counted.
constexpr int ListedFailureLimit = 5;
}

QSet<QString> TransformCorrelate::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("correlates"),   QStringLiteral("pearson"), QStringLiteral("correlations"),
                        QStringLiteral("rsquared"),     QStringLiteral("squared"), QStringLiteral("covariances")};
}

void TransformCorrelate::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));
}

Dataset TransformCorrelate::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columnsOption = parameter(columnsKey);
    if (!columnsOption)
        return result;
    const Dataset *input = inputs.first()->dataset();

    QList<ColumnIndex> columns;
    // Columns past the end of the input are dropped here, so later code can index cells and names
    // freely. The count n, and with it the check for two columns, covers only what remains.
    for (ColumnIndex column : chosenColumnIndexes(columnsOption)) {
        if (column.value() < input->columnCount())
            columns.append(column);
    }
    const int n = columns.size();
    int errors = 0;
    QStringList messages;
    if (n < 2) {
        ++errors;
        messages.append(QStringLiteral("Expected at least 2 columns to be selected"));
    }
    if (!input->hasRows()) {
        ++errors;
        messages.append(QStringLiteral("No data"));
    }

    // A single column still gives a table, holding just its "1", beside the warning above. Without
    // columns or rows the result stays empty and only the warnings are left.
    if (n > 0 && input->hasRows()) {
        const int rowCount = input->rowCount();
        QStringList names;
        for (ColumnIndex column : qAsConst(columns))
            names.append(input->columnName(column));
        // Each column is read once, when its first pair is computed; every pair then
        // takes the rows where both of its columns hold numbers. NaN marks a cell that
        // is no number (a number read never is NaN).
        std::vector<std::vector<double>> numbers(static_cast<size_t>(n));
        // Returns a reference into the cache. The outer vector keeps its size n from here on, so
        // filling column b doesn't invalidate the reference already taken for column a.
        const auto numbersOf = [&](int i) -> const std::vector<double> & {
            std::vector<double> &column = numbers[size_t(i)];
            // Empty means not read yet. This works as a marker because there is at least one row
            // here, so a column that has been read is never empty.
            if (column.empty()) {
                column.reserve(size_t(rowCount));
                for (int r = 0; r < rowCount; ++r) {
                    bool ok = false;
                    const double number = textToDouble(input->cell(RowIndex(r), columns.at(i)), false, true, &ok);
                    column.push_back(ok ? number : std::numeric_limits<double>::quiet_NaN());
                }
            }
            return column;
        };
        // A column's cells and zero spread are reported in its first pair only.
        std::vector<bool> reported(size_t(n), false);
        const auto reportCell = [&](int i, int r) {
            if (!reported[size_t(i)] && ++errors < ListedFailureLimit) {
                messages.append(QStringLiteral("'%1' is not a numerical value in column '%2' row %3")
                                    .arg(input->cell(RowIndex(r), columns.at(i)), names.at(i),
                                         QString::number(r + 1)));
            }
        };
        const auto reportZeroSpread = [&](int i) {
            if (!reported[size_t(i)]) {
                ++errors;
                messages.append(QStringLiteral("Standard deviation for '%1' is 0, causing divided by 0").arg(names.at(i)));
            }
        };
        // Computes sxy / (sqrt(sxx) * sqrt(syy)) from deviations around the means. For 1, 2, 3
        // against 2, 4, 6 the sums are sxy = 4, sxx = 2 and syy = 8, which gives 1. The means are
        // taken over this pair's rows only, so a column can have a different mean in another pair.
        const auto coefficient = [&](int a, int b) {
            const std::vector<double> &as = numbersOf(a);
            const std::vector<double> &bs = numbersOf(b);
            QList<double> xs;
            QList<double> ys;
            for (int r = 0; r < rowCount; ++r) {
                const double x = as[size_t(r)];
                const double y = bs[size_t(r)];
                if (std::isnan(x))
                    reportCell(a, r);
                if (std::isnan(y))
                    reportCell(b, r);
                if (!std::isnan(x) && !std::isnan(y)) {
                    xs.append(x);
                    ys.append(y);
                }
            }
            // Must come before the means and sums, which need at least one value.
            if (xs.isEmpty()) {
                ++errors;
                messages.append(QStringLiteral("No valid pairs of values for columns '%1' and '%2'")
                                    .arg(names.at(a), names.at(b)));
                return QStringLiteral("N/A");
            }
            const double meanX = meanOf(xs);
            const double meanY = meanOf(ys);
            double sxy = 0.0;
            double sxx = 0.0;
            double syy = 0.0;
            for (int k = 0; k < xs.size(); ++k) {
                const double dx = xs.at(k) - meanX;
                const double dy = ys.at(k) - meanY;
                sxy += dx * dy;
                sxx += dx * dx;
                syy += dy * dy;
            }
            // A single usable row ends up here too: it equals its own mean, so both sums are 0 and
            // both columns are reported.
            if (sxx == 0.0)
                reportZeroSpread(a);
            if (syy == 0.0)
                reportZeroSpread(b);
            if (sxx == 0.0 || syy == 0.0)
                return QStringLiteral("N/A");
            // Two roots rather than the root of the product, which overflows for large
            // values.
            return doubleToString(sxy / (std::sqrt(sxx) * std::sqrt(syy)), false, 10, true);
        };

        std::vector<QStringList> rows(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            rows[size_t(j)].reserve(n + 1);
            rows[size_t(j)].append(names.at(j));
            for (int i = 0; i < n; ++i)
                rows[size_t(j)].append(QString());
        }
        // Widened before multiplying, since n * (n - 1) can exceed an int for very many columns.
        // Three columns give 3 pairs.
        const qint64 pairTotal = qint64(n) * (n - 1) / 2;
        qint64 pairsDone = 0;
        // The cell of (i, j) is row j, column i + 1; the pairs below the diagonal take the
        // value of their mirror, computed earlier.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // With one column there are no pairs, and the progress fraction would divide by 0.
                if (pairTotal != 0)
                    emit processed(double(pairsDone) / pairTotal);
                QString value;
                if (i == j) {
                    // The diagonal is set without reading cells, so even a column with no numbers
                    // shows 1 against itself.
                    value = QStringLiteral("1");
                } else if (i < j) {
                    value = coefficient(i, j);
                    // Set only after the whole pair is done. Setting it inside the coefficient
                    // would silence the column after its first bad cell.
                    reported[size_t(i)] = true;
                    reported[size_t(j)] = true;
                    ++pairsDone;
                } else {
                    // For i = 2, j = 0 this reads row 2, column 1, which was written when i was 0
                    // and j was 2.
                    value = rows[size_t(i)].at(j + 1);
                }
                rows[size_t(j)][i + 1] = value;
            }
        }
        result.setColumnCount(n + 1);
        result.setHeader(QStringList(QStringLiteral("Correlation")) + names);
        for (const QStringList &row : rows)
            result.appendRow(row, false);
        setSummary(QStringLiteral("Correlation table created"));
    }

    // Only bad cells can be counted without a message. Six of them and no other error list four,
    // since the fifth already reaches the limit, and add "+ 2 others".
    if (errors > messages.size()) {
        const int unlisted = errors - messages.size();
        messages.append(QStringLiteral("+ %1 %2").arg(QString::number(unlisted),
                                                      unlisted == 1 ? QStringLiteral("other") : QStringLiteral("others")));
    }
    for (const QString &line : qAsConst(messages))
        addWarning(line);
    return result;
}

QString TransformCorrelate::description() const
{
    return QStringLiteral("Calculate the correlation of 2 or more pairs of columns.");
}
