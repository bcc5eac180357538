#include "transforms/format/transformscale.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/statistics.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"

#include <algorithm>
#include <vector>

namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString fromKey = QStringLiteral("From");
const QString toKey = QStringLiteral("To");
const QString byKey = QStringLiteral("By");
const QString ofKey = QStringLiteral("Of");

enum Method { BySum = 0, ByMaximum, ByMinimumAndMaximum };
enum Grouping { OfAllValues = 0, OfEachColumn, OfEachRow };

QString plural(int count, const char *one, const char *many)
{
    return QString::fromLatin1(count == 1 ? one : many);
}

// The offset subtracted from every value of a group and the divisor of the result.
struct GroupScale
{
    double offset = 0.0;
    double divisor = 0.0;
};

GroupScale groupScale(int method, const QList<double> &values)
{
    bool ok = false;
    switch (method) {
    case ByMinimumAndMaximum: {
        const double min = minOf(values, &ok);
        return {min, maxOf(values, &ok) - min};
    }
    case ByMaximum:
        return {0.0, maxOf(values, &ok)};
    default:
        return {0.0, sumOf(values)};
    }
}
} // namespace

QSet<QString> TransformScale::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("normalisation"), QStringLiteral("normalization"),
                        QStringLiteral("normalise"),     QStringLiteral("normalize"),
                        QStringLiteral("maximum"),       QStringLiteral("minimum"),
                        QStringLiteral("scorings"),      QStringLiteral("scores"),
                        QStringLiteral("feature"),       QStringLiteral("standardization"),
                        QStringLiteral("rescaling"),     QStringLiteral("rescale"),
                        QStringLiteral("range"),         QStringLiteral("convert"),
                        QStringLiteral("scoring"),       QStringLiteral("percentages"),
                        QStringLiteral("scaling"),       QStringLiteral("scales")};
}

void TransformScale::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newColumnsParameter(inputs.value(0)));

    auto *from = new Parameter(ParameterKind::Int, fromKey, QStringLiteral("Scale from "), 0, QVariant());
    from->setMinimumInt(-2147483647);
    from->setToolTip(
        QStringLiteral("The value to scale from (e.g. if set to 0 the minimum value will be scaled to 0)."));
    addParameter(from);
    auto *to = new Parameter(ParameterKind::Int, toKey, QStringLiteral("Scale to "), 100, QVariant());
    to->setMinimumInt(1);
    to->setToolTip(QStringLiteral("The value to scale to (e.g. 100 for a percentage, 1 for 0 to 1)."));
    addParameter(to);

    const QStringList methods{QStringLiteral("Sum"), QStringLiteral("Maximum"), QStringLiteral("Minimum & Maximum")};
    auto *by = new Parameter(ParameterKind::Selection, byKey, QStringLiteral("Using"), methods.first(), methods);
    by->setToolTip(QStringLiteral("Scale so that:\n%1: all values sum to the '%4' value.\n"
                                  "%2: the maximum value scales to the '%4' value.\n"
                                  "%3: the minimum value scales to the '%5' value and the maximum value scales "
                                  "to the '%4' value.")
                       .arg(methods.at(0), methods.at(1), methods.at(2), to->label().trimmed(),
                            from->label().trimmed()));
    addParameter(by);
    const QStringList groupings{QStringLiteral("All values"), QStringLiteral("Each column"),
                                QStringLiteral("Each row")};
    auto *of = new Parameter(ParameterKind::Selection, ofKey, QStringLiteral("Of"), groupings.first(), groupings);
    of->setToolTip(QStringLiteral("Whether to scale for all values or separately by column or by row."));
    addParameter(of);
}

Dataset TransformScale::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *from = parameter(fromKey);
    const Parameter *to = parameter(toKey);
    const Parameter *by = parameter(byKey);
    const Parameter *of = parameter(ofKey);
    if (!columns || !from || !to || !by || !of)
        return result;

    result = *inputs.first()->dataset();
    const QList<ColumnIndex> chosen = chosenColumnIndexes(columns);
    if (chosen.isEmpty()) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }
    const int method = selectedIndex(by, BySum);
    const int grouping = selectedIndex(of, OfAllValues);
    // In double: To - From can lie beyond the range of an int.
    const double range = method == ByMinimumAndMaximum ? double(to->toInt()) - double(from->toInt())
                                                       : double(to->toInt());
    const double base = method == ByMinimumAndMaximum ? double(from->toInt()) : 0.0;

    const int rowCount = result.rowCount();
    const int columnCount = chosen.size();
    // Groups are numbered by the position of the column among the chosen ones, or
    // by the row.
    const auto groupOf = [grouping](int r, int i) {
        return grouping == OfEachColumn ? i : grouping == OfEachRow ? r : 0;
    };
    const int groupCount = grouping == OfEachColumn ? columnCount : grouping == OfEachRow ? rowCount : 1;

    // First pass: every chosen cell read once, its number kept by cell position
    // (row by row over the chosen columns) for the second pass.
    std::vector<double> numbers(size_t(rowCount) * size_t(columnCount), 0.0);
    std::vector<bool> isNumber(numbers.size(), false);
    MessageBlock nonNumeric;
    MessageBlock negative;
    const auto cellLine = [&result](const QString &text, ColumnIndex column, int r) {
        return QStringLiteral("'%1' at column '%2' row %3")
            .arg(text, result.columnName(column), QString::number(r + 1));
    };
    for (int r = 0; r < rowCount; ++r) {
        if (r % 1000 == 0)
            emit processed(r * 0.5 / rowCount);
        for (int i = 0; i < columnCount; ++i) {
            const ColumnIndex column = chosen.at(i);
            const QString &text = result.cell(RowIndex(r), column);
            bool ok = false;
            const double v = textToDouble(text, false, true, &ok);
            if (!ok) {
                nonNumeric.addWith([&] { return cellLine(text, column, r); });
                continue;
            }
            const size_t at = size_t(r) * size_t(columnCount) + size_t(i);
            numbers[at] = v;
            isNumber[at] = true;
            if (v < 0.0)
                negative.addWith([&] { return cellLine(text, column, r); });
        }
    }

    // Each group's values, the last collected first (the order the sum adds them).
    std::vector<QList<double>> groupValues(static_cast<size_t>(groupCount));
    for (size_t at = numbers.size(); at-- > 0;) {
        if (!isNumber[at])
            continue;
        const int r = int(at / size_t(columnCount));
        const int i = int(at % size_t(columnCount));
        groupValues[size_t(groupOf(r, i))].append(numbers[at]);
    }
    std::vector<GroupScale> scales(static_cast<size_t>(groupCount));
    for (size_t g = 0; g < groupValues.size(); ++g) {
        if (!groupValues[g].isEmpty())
            scales[g] = groupScale(method, groupValues[g]);
        groupValues[g] = QList<double>();
    }

    // Second pass: the new texts.
    const QString numberExpected = QStringLiteral("Error: number expected");
    const QString divideByZero = QStringLiteral("Error: divide by 0");
    MessageBlock zeroDivisors;
    qint64 changed = 0;
    qint64 unchanged = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (r % 1000 == 0)
            emit processed(r * 0.5 / rowCount + 0.5);
        for (int i = 0; i < columnCount; ++i) {
            const ColumnIndex column = chosen.at(i);
            const size_t at = size_t(r) * size_t(columnCount) + size_t(i);
            const QString &text = result.cell(RowIndex(r), column);
            QString newText;
            if (!isNumber[at]) {
                newText = numberExpected;
            } else {
                const GroupScale &scale = scales[size_t(groupOf(r, i))];
                if (scale.divisor == 0.0) {
                    newText = divideByZero;
                    zeroDivisors.addWith([&] {
                        return QStringLiteral("'%1' divided by 0 at column '%2' row %3")
                            .arg(text, result.columnName(column), QString::number(r + 1));
                    });
                } else {
                    const double value = ((numbers[at] - scale.offset) * range) / scale.divisor + base;
                    newText = doubleToString(value, false, 10, true);
                }
            }
            if (newText != text) {
                result.setCell(RowIndex(r), column, newText);
                ++changed;
            } else {
                ++unchanged;
            }
        }
    }

    const auto warn = [this](const MessageBlock &block, const char *what) {
        addWarnings(block, QStringLiteral("%1 %2 %3:")
                               .arg(QString::number(block.count()), QString::fromLatin1(what),
                                    plural(block.count(), "value", "values")));
    };
    warn(nonNumeric, "non-numeric");
    warn(zeroDivisors, "divide by 0");
    warn(negative, "negative");

    if (changed > 0) {
        setSummary(QStringLiteral("%1 changed, %2 unchanged, %3 non-numeric")
                       .arg(intToString(changed, true), intToString(unchanged, true),
                            intToString(nonNumeric.count(), true)));
    } else {
        setSummary(QStringLiteral("No changes"));
    }
    return result;
}

QString TransformScale::description() const
{
    return QStringLiteral("Scale numeric values, e.g. to a percentage or 0 to 1.");
}

ParameterStates TransformScale::parameterStates() const
{
    const Parameter *by = parameter(byKey);
    if (!by)
        return {};
    return {{fromKey, by->currentIndex() == ByMinimumAndMaximum}};
}
