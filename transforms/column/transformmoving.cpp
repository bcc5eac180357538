/*
 * Computes a statistic over a sliding range of rows and writes it to a new last column. execute
 * makes two passes: the first turns the source column into numbers and notes the cells that are
 * none, the second moves a window over those numbers and writes one result per row where there is
 * something to calculate. The window is updated at its ends, while the statistic is worked out
 * afresh from its content for each row. Each pass accounts for half of the reported progress.
 */
#include "transforms/column/transformmoving.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <vector>

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString columnKey = QStringLiteral("Column");
const QString calculationKey = QStringLiteral("Calculation");
const QString intervalKey = QStringLiteral("Interval");
const QString offsetKey = QStringLiteral("Offset");
const QString incompleteKey = QStringLiteral("Incomplete");

// The order has to match the option list of the calculation in createParameters, since the
// selected index is used as this value.
enum Calculation { Average, Median, Sum, Minimum, Maximum };
// Follows the order of the option texts for incomplete values in the same way.
enum Incomplete { SetEmpty, CalculateFromAvailable };

// Rows whose cell is no number are listed up to this many, then counted.
constexpr int MaxListedFailures = 4;

// Falls back to the mean for Average and for any unexpected value. The ok flag is not looked at,
// because execute skips empty windows before calling this.
double statistic(int calculation, const QList<double> &values)
{
    bool ok = true;
    switch (calculation) {
    case Median:
        return medianOf(values);
    case Sum:
        return sumOf(values);
    case Minimum:
        return minOf(values, &ok);
    case Maximum:
        return maxOf(values, &ok);
    default:
        return meanOf(values);
    }
}
}

QSet<QString> TransformMoving::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("maximum"),  QStringLiteral("minimum"), QStringLiteral("sum"),
                        QStringLiteral("median"),   QStringLiteral("mean"),    QStringLiteral("average"),
                        QStringLiteral("cumulative"), QStringLiteral("window"), QStringLiteral("offset"),
                        QStringLiteral("interval"), QStringLiteral("running"), QStringLiteral("rolling"),
                        QStringLiteral("moving")};
}

void TransformMoving::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));

    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), inputs.value(0));
    column->setToolTip(QStringLiteral("Calculate a moving average/median/sum/min/max for this column."));
    column->preselectOnlyColumn();
    addParameter(column);

    auto *calculation = new Parameter(ParameterKind::Selection, calculationKey, QStringLiteral("Calculation"),
                                      QStringLiteral("Average"),
                                      QStringList{QStringLiteral("Average"), QStringLiteral("Median"),
                                                  QStringLiteral("Sum"), QStringLiteral("Minimum"),
                                                  QStringLiteral("Maximum")});
    calculation->setToolTip(QStringLiteral("Choose the statistic to be calculated."));
    addParameter(calculation);

    auto *interval = new Parameter(ParameterKind::Int, intervalKey, QStringLiteral("Interval"), 7, QVariant());
    interval->setMinimumInt(1);
    interval->setMaximumInt(999999);
    interval->setToolTip(QStringLiteral("The number of rows to calculate the moving average/median/sum/min/max "
                                        "over.\nClick the ? button for more details."));
    addParameter(interval);

    auto *offset = new Parameter(ParameterKind::Int, offsetKey, QStringLiteral("Offset"), 0, QVariant());
    offset->setMinimumInt(-999999);
    offset->setMaximumInt(999999);
    offset->setToolTip(
        QStringLiteral("Where the rows of the '%1' end, counted from the current row.\n"
                       "0: they end at the current row ('%1' 3 takes the two rows above and the row itself).\n"
                       "A positive '%2' ends them below the current row ('%1' 3, '%2' 1 takes the row above, "
                       "the row itself and the row below).\n"
                       "A negative '%2' ends them above the current row ('%1' 3, '%2' -1 takes the three rows "
                       "above).")
            .arg(interval->label(), offset->label()));
    addParameter(offset);

    auto *incomplete = new Parameter(ParameterKind::Selection, incompleteKey, QStringLiteral("Incomplete values"),
                                     QStringLiteral("Set empty"),
                                     QStringList{QStringLiteral("Set empty"),
                                                 QStringLiteral("Calculate from available")});
    incomplete->setToolTip(QStringLiteral("Choose what to do for rows that do not have a full interval of data."));
    addParameter(incomplete);
}

Dataset TransformMoving::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *column = parameter(columnKey);
    const Parameter *calculation = parameter(calculationKey);
    const Parameter *interval = parameter(intervalKey);
    const Parameter *offset = parameter(offsetKey);
    const Parameter *incomplete = parameter(incompleteKey);
    if (!autoNewName || !newName || !column || !calculation || !interval || !offset || !incomplete)
        return result;

    const Dataset *input = inputs.first()->dataset();
    result = *input;
    // The column is added before the source is checked, so a run without a chosen column still
    // yields a new, empty column.
    result.addColumn();
    const ColumnIndex newColumn = result.lastColumnIndex();
    const ColumnNumber number = column->column();
    const int calculationIndex = selectedIndex(calculation, Average);
    int calculated = 0;
    // Column numbers count from 1, so a lower value means that no column is chosen.
    if (number.value() >= 1) {
        const ColumnIndex source = numberToIndex(number);
        const bool setEmpty = selectedIndex(incomplete, SetEmpty) == SetEmpty;
        // In 64 bits: a document may hold any interval and offset.
        const qint64 length = interval->toInt();
        const qint64 shift = offset->toInt();
        const int rowCount = input->rowCount();
        const qint64 lastRow = rowCount - 1;

        // Each cell is parsed once here, although it can fall into many windows. A cell that is no
        // number keeps 0.0 in numbers, and its isNumber entry stays false, so that this zero never
        // enters a window.
        std::vector<double> numbers(size_t(rowCount), 0.0);
        std::vector<bool> isNumber(size_t(rowCount), false);
        int failures = 0;
        QStringList failureLines;
        for (int r = 0; r < rowCount; ++r) {
            if (r % 1000 == 0)
                emit processed(0.5 * r / rowCount);
            const QString &text = input->cell(RowIndex(r), source);
            bool ok = false;
            const double value = textToDouble(text, false, true, &ok);
            if (ok) {
                numbers[size_t(r)] = value;
                isNumber[size_t(r)] = true;
            } else if (++failures <= MaxListedFailures) {
                failureLines.append(
                    QStringLiteral("'%1' is not a numerical value in row %2.").arg(text, QString::number(r + 1)));
            }
        }

        // Both ends of the window only move down, so the numbers of rows [first, last]
        // are kept in order and updated at the ends.
        QList<double> window;
        qint64 first = 0;
        qint64 last = -1;
        for (int r = 0; r < rowCount; ++r) {
            if (r % 1000 == 0)
                emit processed(0.5 * r / rowCount + 0.5);
            // The window is length rows long and ends shift rows below row r. With interval 3 and
            // offset 1, row 5 covers rows 4 to 6.
            qint64 start = r + shift - length + 1;
            qint64 end = r + shift;
            // Has to be tested before the ends are cut to the table. With interval 3 and offset 0,
            // row 1 starts at -1: it is left empty or, when calculating from what is available,
            // uses rows 0 and 1.
            const bool partial = start < 0 || end > lastRow;
            start = qMax<qint64>(start, 0);
            end = qMin(end, lastRow);
            // After the cut, start lies past end when the window is entirely outside the table, as
            // with a large offset near the last row. Skipping leaves the window untouched, and a
            // later row catches up from there.
            if ((partial && setEmpty) || start > end)
                continue;
            // The new range shares no row with the old one, so it starts again as an empty range
            // at start. With interval 3 and offset 10, row 0 jumps straight to rows 8 to 10;
            // without the restart, the next loop would remove numbers of rows that were never
            // added.
            if (start > last) {
                window.clear();
                first = start;
                last = start - 1;
            }
            for (; first < start; ++first) {
                // Only a row that put a number into the window may take one out, otherwise the
                // number of a later row would be lost.
                if (isNumber[size_t(first)])
                    window.removeFirst();
            }
            // Cells that are no numbers are left out and do not make the interval partial. For the
            // cells 1, 2, 3, x, 5 with interval 3 and offset 0, the averages are 2 for the third
            // row, 2.5 for the fourth (from 2 and 3) and 4 for the fifth (from 3 and 5).
            while (last < end) {
                ++last;
                if (isNumber[size_t(last)])
                    window.append(numbers[size_t(last)]);
            }
            // No row in the range holds a number, so no value is written and the row is not
            // counted as calculated.
            if (window.isEmpty())
                continue;
            result.setCell(RowIndex(r), newColumn, doubleToString(statistic(calculationIndex, window), false, 10, true));
            ++calculated;
        }

        // failures counts every bad cell, while the list stops at the limit: six bad cells give
        // four lines and then "+ 2 others".
        if (failures > failureLines.size()) {
            const int unlisted = failures - failureLines.size();
            failureLines.append(QStringLiteral("+ %1 %2").arg(QString::number(unlisted),
                                                              unlisted == 1 ? QStringLiteral("other")
                                                                            : QStringLiteral("others")));
        }
        for (const QString &line : qAsConst(failureLines))
            addWarning(line);
    }

    QString name = newName->toString();
    // The automatic name replaces the typed one. The average of a column price gives "Moving
    // Average price", and without a chosen column the name is just "Moving Average".
    if (autoNewName->toBool()) {
        const QString calculationName = calculation->optionText(calculationIndex);
        name = number.value() >= 1
            ? QStringLiteral("Moving %1 %2").arg(calculationName, result.columnName(numberToIndex(number)))
            : QStringLiteral("Moving %1").arg(calculationName);
    }
    setLastColumnName(result, name);
    // Counts the cells that were filled, which can be fewer than the rows.
    setSummary(countText(calculated, QStringLiteral("value"), QStringLiteral("values"))
               + QStringLiteral(" calculated"));
    return result;
}

QString TransformMoving::description() const
{
    return QStringLiteral("Add a new column with a moving average/median/sum/min/max of the selected column.");
}

ParameterStates TransformMoving::parameterStates() const
{
    const Parameter *autoNewName = parameter(autoNewNameKey);
    if (!autoNewName || !parameter(newNameKey))
        return {};
    // The typed name is used only while automatic naming is off, so its state is the opposite of
    // that option.
    return {{newNameKey, !autoNewName->toBool()}};
}
