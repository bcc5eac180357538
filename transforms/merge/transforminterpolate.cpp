/*
 * Turns the bottom table's number pairs into a curve and reads a value off it for each numeric
 * cell in the top table's sample column. createParameters offers the choices and may guess the
 * columns. fillColumn then gathers the bottom rows as points, sorts them and asks valueAt for each
 * top number. Cells that cannot be read are collected along the way and reported at the end, so
 * one bad cell never stops the run.
 */
#include "transforms/merge/transforminterpolate.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"

#include <QVector>

#include <algorithm>

namespace {
const QString typeKey = QStringLiteral("Interpolation_Type");

// Entries of "Interpolation_Type".
constexpr int Piecewise = 0;
constexpr int Linear = 1;

// Inputs this long are not read to guess the columns.
constexpr int MaxGuessRows = 10000;

// One usable bottom row: x from the sample column, y from the value column. fillColumn makes one
// only when both cells are numbers.
struct SamplePoint
{
    double x;
    double y;
};

// Ties on x are settled by y, so the order of the bottom rows cannot change the result: (2, 5) and
// (2, 1) sort as 1, then 5. valueAt counts on this order.
bool operator<(const SamplePoint &a, const SamplePoint &b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// The value the points (sorted, at least one) give at x. Beyond either end it is the
// end point's; where several points share an x, the lowest y begins the run and the
// highest ends it.
double valueAt(const QVector<SamplePoint> &points, double x, bool piecewise)
{
    // These two exits also guard the search below: past them x lies strictly between the first and
    // last points, so there is a point on each side. A single point is answered here too.
    if (x <= points.first().x)
        return points.first().y;
    if (x >= points.last().x)
        return points.last().y;
    // Finds the first point strictly right of x, which makes the one before it the last of any run
    // sharing an x. With (1, 0), (2, 5), (2, 9), (4, 1) and x = 2, low is (2, 9) and the result is
    // 9.
    const auto above = std::upper_bound(points.cbegin(), points.cend(), x,
                                        [](double value, const SamplePoint &p) { return value < p.x; });
    const SamplePoint &low = *(above - 1);
    const SamplePoint &high = *above;
    if (piecewise)
        return high.x - x < x - low.x ? high.y : low.y; // a tie goes to the lower point
    // The divisor is above zero, because low.x <= x < high.x. Between (2, 10) and (4, 20), x = 2.5
    // gives 10 + 10 * 0.5 / 2 = 12.5, where piecewise gives 10.
    return low.y + (high.y - low.y) * (x - low.x) / (high.x - low.x);
}

// Cells are user data: one multi-argument arg() so that a "%2" inside a cell stays text.
QString rowDetail(const QString &cell, int row)
{
    // Rows are counted from 0 in the code and from 1 in messages, so index 0 reads "row 1".
    return QStringLiteral("'%1' at row %2").arg(cell, QString::number(row + 1));
}

QString valuesWord(int count)
{
    return count == 1 ? QStringLiteral("value") : QStringLiteral("values");
}

// Both tables are read through this one function, so a cell counts as a number by the same rule on
// either side. Check ok before using the result.
double readNumber(const QString &cell, bool *ok)
{
    return textToDouble(cell, false, true, ok);
}
} // namespace

TransformInterpolate::TransformInterpolate()
    : TransformOf(TransformType::Interpolate, QStringLiteral("Top_Sample_Column"),
                  QStringLiteral("Bottom_Sample_Column"))
{
}

QSet<QString> TransformInterpolate::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("interpolates"),  QStringLiteral("samples"),
                        QStringLiteral("sampling"),      QStringLiteral("values"),
                        QStringLiteral("numerical"),     QStringLiteral("interpolation"),
                        QStringLiteral("interpolating"), QStringLiteral("piecewise"),
                        QStringLiteral("linear")};
}

void TransformInterpolate::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnParameters(inputs, QStringLiteral("Top sample column"),
                        QStringLiteral("Select the column in the top input dataset that you want to sample in the "
                                       "bottom input dataset."),
                        QStringLiteral("Bottom sample column"),
                        QStringLiteral("Select a column in the bottom dataset containing the values you want to "
                                       "interpolate."));
    // The order of the entries must match the Piecewise and Linear constants, since fillColumn
    // compares the position of the choice with them.
    auto *type = new Parameter(ParameterKind::Selection, typeKey, QStringLiteral("Interpolation type"),
                               QStringLiteral("Linear"),
                               QStringList{QStringLiteral("Piecewise"), QStringLiteral("Linear")});
    type->setToolTip(
        QStringLiteral("The type of interpolation.\n\nClick the ? button above or press F1 for more details."));
    addParameter(type);

    // Guessing needs both tables, and it comes last because it sets the parameters added above.
    // Each side is guessed on its own.
    if (!applyDefaults || inputs.size() < 2)
        return;
    const Dataset *top = inputs.at(0)->dataset();
    if (top->rowCount() < MaxGuessRows) {
        const QList<ColumnIndex> numbers = top->numberColumns(1, true);
        if (!numbers.isEmpty()) {
            Parameter *sample = topColumnParameter();
            sample->setValue(sample->columnNumberToVariant(indexToNumber(numbers.first())));
        }
    }
    const Dataset *bottom = inputs.at(1)->dataset();
    if (bottom->rowCount() < MaxGuessRows) {
        const QList<ColumnIndex> numbers = bottom->numberColumns(2, true);
        // Both columns or neither: the first number column becomes the sample column and the
        // second the value column. With just one, no pair can be formed and both parameters stay
        // as they are.
        if (numbers.size() == 2) {
            Parameter *sample = bottomColumnParameter();
            Parameter *value = valueColumnParameter();
            sample->setValue(sample->columnNumberToVariant(indexToNumber(numbers.at(0))));
            value->setValue(value->columnNumberToVariant(indexToNumber(numbers.at(1))));
        }
    }
}

bool TransformInterpolate::hasOwnParameters() const
{
    return parameter(typeKey);
}

// Works in two passes, bottom then top, each taking half of the progress range. Expects result to
// hold the top rows in the same order, with the column to fill as its last.
void TransformInterpolate::fillColumn(Dataset &result, const Dataset &top, const Dataset &bottom,
                                      const Columns &columns)
{
    // Linear is also the fallback when the stored text is no entry of the list.
    const bool piecewise = selectedIndex(parameter(typeKey), Linear) == Piecewise;
    const QString topLabel = topColumnParameter()->label();
    const QString bottomLabel = bottomColumnParameter()->label();

    MessageBlock bottomErrors;
    QVector<SamplePoint> points;
    const int bottomRows = bottom.rowCount();
    points.reserve(bottomRows);
    for (int r = 0; r < bottomRows; ++r) {
        if (r % 1000 == 0)
            emit processed(r * 0.5 / bottomRows);
        const RowView row = bottom.rowView(RowIndex(r));
        bool ok = false;
        // A row with an unreadable x is dropped before its y is looked at, so a row adds at most
        // one entry to bottomErrors.
        const double x = readNumber(row.at(columns.bottom.value()), &ok);
        if (!ok) {
            bottomErrors.addWith([&] { return rowDetail(row.at(columns.bottom.value()), r); });
            continue;
        }
        const double y = readNumber(row.at(columns.value.value()), &ok);
        if (!ok) {
            bottomErrors.addWith([&] { return rowDetail(row.at(columns.value.value()), r); });
            continue;
        }
        points.append({x, y});
    }

    MessageBlock topErrors;
    MessageBlock outOfRange;
    int interpolated = 0;
    // Without points there is no range and valueAt has nothing to read, so the top rows are
    // skipped and the count stays 0.
    if (!points.isEmpty()) {
        // Must come before lowest and highest are taken and before valueAt searches, as all of
        // them rely on the order.
        std::sort(points.begin(), points.end());
        const double lowest = points.first().x;
        const double highest = points.last().x;
        const ColumnIndex newColumn = result.lastColumnIndex();
        const int topRows = top.rowCount();
        for (int r = 0; r < topRows; ++r) {
            if (r % 1000 == 0)
                emit processed(0.5 + r * 0.5 / topRows);
            const QString &cell = top.cell(RowIndex(r), columns.top);
            bool ok = false;
            const double x = readNumber(cell, &ok);
            if (!ok) {
                topErrors.addWith([&] { return rowDetail(cell, r); });
                continue;
            }
            // Only a note, with no continue: the row still gets the end point's value and is
            // counted. With points from x = 1 to 10, a cell of 12 gets the y at 10.
            if (x < lowest || x > highest)
                outOfRange.addWith([&] { return rowDetail(cell, r); });
            result.setCell(RowIndex(r), newColumn, doubleToString(valueAt(points, x, piecewise), false, 10, true));
            ++interpolated;
        }
    }

    addWarnings(topErrors, QStringLiteral("%1 non-numeric %2 in %3:")
                               .arg(QString::number(topErrors.count()), valuesWord(topErrors.count()), topLabel));
    // Also when no point was left: they are why the column is empty.
    addWarnings(bottomErrors,
                QStringLiteral("%1 non-numeric %2 in %3:")
                    .arg(QString::number(bottomErrors.count()), valuesWord(bottomErrors.count()), bottomLabel));
    addInfos(outOfRange, QStringLiteral("%1 %2 in %3 outside value range in %4:")
                             .arg(QString::number(outOfRange.count()), valuesWord(outOfRange.count()), topLabel,
                                  bottomLabel));
    setSummary(QStringLiteral("%1 values interpolated").arg(intToString(interpolated, true)));
}

QString TransformInterpolate::description() const
{
    return QStringLiteral(
        "Create a new column in the top dataset by interpolating numerical values in the bottom dataset.");
}
