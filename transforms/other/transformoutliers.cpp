/*
 * Scores the numeric cells of one column by their distance from the quartiles or the mean, then
 * changes the outlying cells or removes or keeps their rows, on a copy of the input. execute first
 * gathers the numbers with their row positions, then derives signed scores and two fences from
 * them, and finally walks all rows to apply the chosen action. With fewer than three numbers, or
 * no spread among them, the scores stay empty and no action is applied, not even to non-numeric
 * cells. Rows are only marked during the walk and dropped afterwards, so row positions hold until
 * then. The summary is worked out at the end by comparing the result with the input.
 */
#include "transforms/other/transformoutliers.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "graph/node.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <QVector>

#include <vector>

namespace {
const QString columnKey = QStringLiteral("Column");
const QString scoreByKey = QStringLiteral("Score_By");
const QString thresholdKey = QStringLiteral("Threshold");
const QString actionKey = QStringLiteral("Action");
const QString newValueKey = QStringLiteral("New_Value");
const QString nonNumericKey = QStringLiteral("Non_Numeric");
const QString addScoresKey = QStringLiteral("Add_Scores");

// The enumerators stand in the same order as the texts in the three functions below, because a
// selection is read back as an index into its list. A new entry must go to the same place in both.
enum ScoreMethod { InterQuartileRange, StandardDeviation };
enum OutlierAction { ChangeToThreshold, RemoveOutlierRows, KeepOutlierRows, SetValue };
enum NonNumericHandling { TreatAsNotOutlier, TreatAsOutlier };

QStringList scoreMethodTexts()
{
    return {QStringLiteral("Inter Quartile Range"), QStringLiteral("Standard Deviation")};
}

QStringList actionTexts()
{
    return {QStringLiteral("Change to threshold"), QStringLiteral("Remove outlier rows"),
            QStringLiteral("Keep outlier rows"), QStringLiteral("Set value")};
}

QStringList nonNumericTexts()
{
    return {QStringLiteral("Treat as not outlier"), QStringLiteral("Treat as outlier")};
}

// The same table with only the rows marked to keep, sharing their cells.
Dataset keptRows(const Dataset &data, const std::vector<char> &keep)
{
    Dataset kept;
    // Set before any row is added, so that a result with no rows left still has all its columns.
    // keep must hold one entry for each row of data.
    kept.setColumnCount(data.columnCount());
    for (int r = 0; r < data.rowCount(); ++r) {
        if (keep[size_t(r)])
            kept.appendRowOf(data, RowIndex(r));
    }
    // Appending rows brings over only cells, so the column references and the header are carried
    // over separately.
    kept.setColumnRefs(data.columnRefs());
    if (data.hasHeader())
        kept.setHeader(data.header());
    return kept;
}
}

QSet<QString> TransformOutliers::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("deviation"), QStringLiteral("standard"),  QStringLiteral("fence"),
                        QStringLiteral("iqr"),       QStringLiteral("score"),     QStringLiteral("scoring"),
                        QStringLiteral("zscore"),    QStringLiteral("z"),         QStringLiteral("threshold"),
                        QStringLiteral("winsorize"), QStringLiteral("outliers")};
}

void TransformOutliers::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives a null node when there are no inputs, where first() would not be allowed.
    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), inputs.value(0));
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("The column to check for outliers."));
    addParameter(column);

    const QStringList methods = scoreMethodTexts();
    auto *scoreBy = new Parameter(ParameterKind::Selection, scoreByKey, QStringLiteral("Score by"), methods.first(),
                                  methods);
    scoreBy->setToolTip(QStringList{QStringLiteral("How to score outliers."),
                                    QStringLiteral("%1: Number of IQRs above Q3 or below Q1.").arg(methods.at(0)),
                                    QStringLiteral("%1: Number of Standard Deviations from average (mean).")
                                        .arg(methods.at(1))}
                            .join(QLatin1Char('\n')));
    addParameter(scoreBy);

    // One number serves both methods, counted in quartile ranges or in standard deviations
    // depending on "Score by". The minimum of 1.0 keeps the fences at least one such unit away
    // from the quartiles or the mean.
    auto *threshold = new Parameter(ParameterKind::Real, thresholdKey, QStringLiteral("Threshold"), 1.5, QVariant());
    threshold->setMinimumReal(1.0);
    threshold->setToolTip(QStringLiteral("If a value has a score greater than +threshold or less than -threshold, it "
                                         "is considered an outlier."));
    addParameter(threshold);

    const QStringList actions = actionTexts();
    auto *action = new Parameter(ParameterKind::Selection, actionKey, QStringLiteral("Action"), actions.first(),
                                 actions);
    action->setToolTip(QStringLiteral("The action to take for outliers."));
    addParameter(action);

    auto *newValue = new Parameter(ParameterKind::Text, newValueKey, QStringLiteral("Value"), QString(), QVariant());
    newValue->setHighlightWhenEmpty(false);
    newValue->setToolTip(QStringLiteral("Choose the new value to set for outliers."));
    addParameter(newValue);

    const QStringList handlings = nonNumericTexts();
    auto *nonNumeric = new Parameter(ParameterKind::Selection, nonNumericKey, QStringLiteral("Non-numeric"),
                                     handlings.first(), handlings);
    nonNumeric->setToolTip(QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number may "
                                          "depend on your 'Locale' setting in 'Preferences'."));
    addParameter(nonNumeric);

    auto *addScores =
        new Parameter(ParameterKind::Bool, addScoresKey, QStringLiteral("add score column"), false, QVariant());
    addScores->setToolTip(QStringLiteral("Check to add a new column containing the outlier scoring."));
    addParameter(addScores);
}

// The failed flag is left unnamed because this transform never sets it; a column that cannot be
// scored only gives warnings.
Dataset TransformOutliers::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *column = parameter(columnKey);
    const Parameter *scoreBy = parameter(scoreByKey);
    const Parameter *threshold = parameter(thresholdKey);
    const Parameter *action = parameter(actionKey);
    const Parameter *newValue = parameter(newValueKey);
    const Parameter *nonNumeric = parameter(nonNumericKey);
    const Parameter *addScores = parameter(addScoresKey);
    if (!column || !scoreBy || !threshold || !action || !newValue || !nonNumeric || !addScores)
        return result;

    // Kept as a pointer to the untouched input, whose row and column counts are compared with the
    // result's for the summary.
    const Dataset *input = inputs.first()->dataset();
    result = *input;
    // Added before it is known whether scores can be computed, so that the result's columns depend
    // on the check box and not on the data. Without scores the column stays unfilled.
    if (addScores->toBool()) {
        result.addColumn();
        result.setColumnName(result.lastColumnIndex(), QStringLiteral("Score"));
    }

    qint64 changed = 0;
    int nonNumericCount = 0;
    const ColumnNumber number = column->column();
    // Column numbers start at 1. A smaller one means that no column is selected, and the table
    // goes straight to the summary.
    if (number.value() >= 1) {
        const ColumnIndex source = numberToIndex(number);
        const int method = selectedIndex(scoreBy, InterQuartileRange);
        const double t = threshold->toReal();
        // An action that is no entry takes none: which rows to change or remove is
        // the user's to say.
        const int actionIndex = selectedIndexOrNone(action);
        const QString replacement = newValue->toString();
        const bool nonNumericIsOutlier = selectedIndex(nonNumeric, TreatAsNotOutlier) == TreatAsOutlier;

        const int rowCount = result.rowCount();
        // Filled together, so position k in both lists, and later in scores, belongs to the same
        // cell. Appending to one without the other would attach scores to the wrong rows.
        QVector<int> numericRows;
        QList<double> values;
        MessageBlock nonNumericCells;
        for (int r = 0; r < rowCount; ++r) {
            if (r % 1000 == 0)
                emit processed(0.33 * r / rowCount);
            const QString &text = result.cell(RowIndex(r), source);
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            if (ok) {
                numericRows.append(r);
                values.append(value);
            } else {
                nonNumericCells.addWith(
                    [&] { return QStringLiteral("'%1' at row %2").arg(text, QString::number(r + 1)); });
            }
        }
        nonNumericCount = nonNumericCells.count();
        addInfo(QStringLiteral("%1 numeric values").arg(values.size()));

        // Scores of the numeric rows (by position in numericRows), and the fences.
        std::vector<double> scores;
        double lowerFence = 0.0;
        double upperFence = 0.0;
        if (values.size() < 3) {
            addWarning(QStringLiteral("Insufficient numeric values to calculate outliers."));
        } else if (method == StandardDeviation) {
            bool ok = false;
            const double deviation = standardDeviation(0, values, &ok);
            // Written as a negated comparison so that a NaN deviation lands here too, which
            // "deviation <= 0.0" would let through. The division below therefore has a positive
            // divisor.
            if (!(deviation > 0.0)) {
                // All values equal: nothing stands out, and nothing is done.
                addWarning(QStringLiteral("Standard deviation = %1.").arg(deviation));
            } else {
                const double mean = meanOf(values);
                addInfo(QStringLiteral("Average (mean)=%1").arg(mean));
                addInfo(QStringLiteral("Standard deviation=%1").arg(deviation));
                scores.resize(size_t(values.size()));
                for (int k = 0; k < values.size(); ++k) {
                    if (k % 1000 == 0)
                        emit processed(0.33 + 0.33 * k / values.size());
                    // Signed, so that the side can be told later. With a mean of 10 and a
                    // deviation of 2, the value 15 scores 2.5; at a threshold of 1.5 the fences
                    // are 7 and 13, and 15 is an outlier.
                    scores[size_t(k)] = (values.at(k) - mean) / deviation;
                }
                lowerFence = mean - deviation * t;
                upperFence = mean + deviation * t;
            }
        } else {
            bool ok = false;
            const QPair<double, double> quartiles = quartilesOf(values, &ok);
            const double q1 = quartiles.first;
            const double q3 = quartiles.second;
            const double range = q3 - q1;
            // Negated for the same reason as the deviation test: neither zero nor NaN may reach
            // the division by range.
            if (!(range > 0.0)) {
                // Half the values or more are equal: no spread to measure by.
                addWarning(QStringLiteral("Inter quartile range = %1.").arg(range));
            } else {
                addInfo(QStringLiteral("Quartile 1=%1").arg(q1));
                addInfo(QStringLiteral("Quartile 3=%1").arg(q3));
                addInfo(QStringLiteral("Inter Quartile Range=%1").arg(range));
                scores.resize(size_t(values.size()));
                for (int k = 0; k < values.size(); ++k) {
                    if (k % 1000 == 0)
                        emit processed(0.33 + 0.33 * k / values.size());
                    const double v = values.at(k);
                    // Distance is measured from the nearer quartile, and anything between the two
                    // scores 0. With Q1 = 10 and Q3 = 20 the range is 10: 38 scores 1.8, 4 scores
                    // -0.6 and 15 scores 0. A threshold of 1.5 puts the fences at -5 and 35, so
                    // only 38 is an outlier.
                    scores[size_t(k)] = v < q1 ? (v - q1) / range : (v > q3 ? (v - q3) / range : 0.0);
                }
                lowerFence = q1 - range * t;
                upperFence = q3 + range * t;
            }
        }

        // Scores are filled only where a positive spread was found, so this also guards the
        // fences, which are still 0 otherwise and must not be written into cells.
        if (!scores.empty()) {
            addInfo(QStringLiteral("Lower fence=%1").arg(lowerFence));
            addInfo(QStringLiteral("Upper fence=%1").arg(upperFence));
            if (addScores->toBool()) {
                // The score column was the last one added, so it is the last column. Scores are
                // written before rows are dropped, while numericRows still gives valid positions;
                // non-numeric rows get no score.
                const ColumnIndex scoreColumn = result.lastColumnIndex();
                for (int k = 0; k < numericRows.size(); ++k)
                    result.setCell(RowIndex(numericRows.at(k)), scoreColumn,
                                   doubleToString(scores[size_t(k)], false, 10, true));
            }

            // Score position of every row, -1 for a cell that is no number.
            std::vector<int> scoreOfRow(size_t(rowCount), -1);
            // Numbers in rows 0, 2 and 3 of four give 0, -1, 1, 2.
            for (int k = 0; k < numericRows.size(); ++k)
                scoreOfRow[size_t(numericRows.at(k))] = k;
            const QString lowerText = doubleToString(lowerFence, false, 10, true);
            const QString upperText = doubleToString(upperFence, false, 10, true);
            std::vector<char> keep(size_t(rowCount), 1);
            bool removing = false;
            // Runs from the last row up, with handled counting forwards for the progress. No row
            // is taken out inside the loop, so r stays valid throughout.
            for (int r = rowCount - 1, handled = 0; r >= 0; --r, ++handled) {
                if (handled % 1000 == 0)
                    emit processed(0.66 + 0.34 * handled / rowCount);
                const int k = scoreOfRow[size_t(r)];
                const double score = k >= 0 ? scores[size_t(k)] : 0.0;
                // The comparison is strict, so a value lying exactly on a fence, with a score of
                // 1.5 at a threshold of 1.5, is no outlier. A non-numeric cell has no score, and
                // the user's setting decides for it.
                const bool outlier = k >= 0 ? (score < -t || score > t) : nonNumericIsOutlier;
                switch (actionIndex) {
                case ChangeToThreshold:
                    // Non-numeric cells are passed over even when they are treated as outliers,
                    // since without a score there is no side to move them to. For a numeric
                    // outlier that is not below -t, the score must be above t, hence the upper
                    // fence.
                    if (k >= 0 && outlier) {
                        result.setCell(RowIndex(r), source, score < -t ? lowerText : upperText);
                        ++changed;
                    }
                    break;
                case RemoveOutlierRows:
                case KeepOutlierRows:
                    // One expression serves both actions. For an outlier, removing gives true ==
                    // false, so the row goes, and keeping gives true == true, so it stays; for any
                    // other row both results are reversed.
                    keep[size_t(r)] = outlier == (actionIndex == KeepOutlierRows);
                    // Remembers whether at least one row was marked to go, so that a table that
                    // keeps all its rows is not rebuilt.
                    removing = removing || !keep[size_t(r)];
                    break;
                case SetValue:
                    // A cell that already holds the replacement is left alone, so that the summary
                    // counts only real changes.
                    if (outlier && result.cell(RowIndex(r), source) != replacement) {
                        result.setCell(RowIndex(r), source, replacement);
                        ++changed;
                    }
                    break;
                default:
                    break;
                }
            }
            // Must follow the loop, because both scoreOfRow and keep are indexed by the original
            // row positions.
            if (removing)
                result = keptRows(result, keep);
        }

        addWarnings(nonNumericCells,
                    QStringLiteral("%1 non-numeric %2:")
                        .arg(QString::number(nonNumericCount),
                             nonNumericCount == 1 ? QStringLiteral("value") : QStringLiteral("values")));
        // Goes with the ChangeToThreshold case above, which leaves such cells as they are.
        if (nonNumericCount > 0 && actionIndex == ChangeToThreshold)
            addWarning(QStringLiteral("Can't change non-numeric values to threshold."));
    }

    QStringList parts;
    // Taken from the row counts, not tallied in the loop: 100 rows in and 93 out make 7 removed.
    // Only one action runs per execute, so removed and changed rows never appear together in the
    // summary.
    const int removed = input->rowCount() - result.rowCount();
    if (removed > 0)
        parts.append(countText(removed, QStringLiteral("row"), QStringLiteral("rows")) + QStringLiteral(" removed"));
    if (changed > 0)
        parts.append(QStringLiteral("%1 changed").arg(intToString(changed, true)));
    const int added = result.columnCount() - input->columnCount();
    if (added > 0)
        parts.append(countText(added, QStringLiteral("col"), QStringLiteral("cols")) + QStringLiteral(" added"));
    if (nonNumericCount > 0)
        parts.append(QStringLiteral("%1 non-numeric").arg(intToString(nonNumericCount, true)));
    // Non-numeric cells count as something to report, so "No changes" appears only when there were
    // none of those either.
    setSummary(parts.isEmpty() ? QStringLiteral("No changes") : parts.join(QStringLiteral(", ")));
    return result;
}

QString TransformOutliers::description() const
{
    return QStringLiteral("Find outlier numerical values.");
}

ParameterStates TransformOutliers::parameterStates() const
{
    const Parameter *action = parameter(actionKey);
    if (!action)
        return {};
    const int index = action->currentIndex();
    // The replacement value matters only to "Set value". The non-numeric choice has no effect
    // under "Change to threshold", which skips those cells whatever is chosen there.
    return {{newValueKey, index == SetValue}, {nonNumericKey, index != ChangeToThreshold}};
}
