/*
 * Fills one new column with numbers from a generator that is seeded afresh in each run.
 * createParameters offers a seed and two pairs of limits, one for reals and one for integers; the
 * chosen type decides which pair execute draws between and which pair parameterStates switches on.
 * execute starts from the input's table, appends the column and writes its cells from the first
 * row to the last, each from the next draw. Limits that leave no range give a warning, and an
 * error text in the cells instead of numbers.
 */
#include "transforms/other/transformrandom.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <QRandomGenerator>
#include <QTime>

#include <limits>

namespace {
const QString newNameKey = QStringLiteral("New_Name");
const QString typeKey = QStringLiteral("Type");
const QString seedKey = QStringLiteral("Seed");
const QString minimumRealKey = QStringLiteral("Minimum_Real");
const QString maximumRealKey = QStringLiteral("Maximum_Real");
const QString minimumIntKey = QStringLiteral("Minimum_Int");
const QString maximumIntKey = QStringLiteral("Maximum_Int");

// The values are positions in the list of type names built in createParameters, so the two orders
// must stay alike.
enum RandomType { Real, Integer };

constexpr double RealLimit = 999999999999999.0;
constexpr int RealDecimals = 10;

// Makes one limit parameter with wide bounds for its kind: the whole int range for integers,
// RealLimit on both sides of zero for reals. The caller gets the new object and hands it to
// addParameter.
Parameter *newRangeParameter(ParameterKind kind, const QString &key, const QString &label, const QVariant &value,
                             const QString &toolTip)
{
    auto *p = new Parameter(kind, key, label, value, QVariant());
    if (kind == ParameterKind::Real) {
        p->setMinimumReal(-RealLimit);
        p->setMaximumReal(RealLimit);
    } else {
        p->setMinimumInt(std::numeric_limits<int>::min());
        p->setMaximumInt(std::numeric_limits<int>::max());
    }
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformRandom::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("seed"), QStringLiteral("generator"), QStringLiteral("psuedo")};
}

void TransformRandom::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto *newName = new Parameter(ParameterKind::Text, newNameKey, QStringLiteral("New column name"),
                                  QStringLiteral("Random"), QVariant());
    newName->setToolTip(QStringLiteral("The name for the new column."));
    addParameter(newName);

    const QStringList types{QStringLiteral("Real"), QStringLiteral("Integer")};
    auto *type = new Parameter(ParameterKind::Selection, typeKey, QStringLiteral("Type"), types.first(), types);
    type->setToolTip(QStringLiteral("The type of values to generate."));
    addParameter(type);

    // The time of day when the item is made; a clone keeps it, so a saved column repeats.
    const QTime now = QTime::currentTime();
    // Milliseconds since midnight stay below 86,400,000, so they fit an int; one minute past
    // midnight gives 60000.
    const int defaultSeed = now.isValid() ? now.msecsSinceStartOfDay() : 0;
    auto *seed = new Parameter(ParameterKind::Int, seedKey, QStringLiteral("Seed"), defaultSeed, QVariant());
    seed->setMinimumInt(0);
    seed->setMaximumInt(std::numeric_limits<int>::max());
    seed->setToolTip(QStringLiteral("The seed value for the random number generator."));
    addParameter(seed);

    const QString minimumTip = QStringLiteral("The minimum value to generate.");
    const QString maximumTip = QStringLiteral("The maximum value to generate.");
    // The two pairs carry the same labels, as only the pair of the chosen type is switched on; the
    // keys tell them apart.
    addParameter(newRangeParameter(ParameterKind::Real, minimumRealKey, QStringLiteral("Minimum"), 0.0, minimumTip));
    addParameter(newRangeParameter(ParameterKind::Real, maximumRealKey, QStringLiteral("Maximum"), 1.0, maximumTip));
    addParameter(newRangeParameter(ParameterKind::Int, minimumIntKey, QStringLiteral("Minimum"), 0, minimumTip));
    addParameter(newRangeParameter(ParameterKind::Int, maximumIntKey, QStringLiteral("Maximum"), 100, maximumTip));
}

Dataset TransformRandom::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *newName = parameter(newNameKey);
    const Parameter *type = parameter(typeKey);
    const Parameter *seed = parameter(seedKey);
    const Parameter *minimumReal = parameter(minimumRealKey);
    const Parameter *maximumReal = parameter(maximumRealKey);
    const Parameter *minimumInt = parameter(minimumIntKey);
    const Parameter *maximumInt = parameter(maximumIntKey);
    if (!newName || !type || !seed || !minimumReal || !maximumReal || !minimumInt || !maximumInt)
        return result;

    const double lowReal = minimumReal->toReal();
    const double highReal = maximumReal->toReal();
    const qint32 lowInt = minimumInt->toInt();
    const qint32 highInt = maximumInt->toInt();
    const int t = selectedIndex(type, Real);
    // Both comparisons are strict, so equal limits count as invalid too: a draw needs a span above
    // zero.
    const bool valid = t == Real ? lowReal < highReal : lowInt < highInt;
    if (!valid) {
        const Parameter *low = t == Real ? minimumReal : minimumInt;
        const Parameter *high = t == Real ? maximumReal : maximumInt;
        addWarning(QStringLiteral("'%1' is greater than '%2'").arg(low->label(), high->label()));
    }

    result = *inputs.first()->dataset();
    result.addColumn();
    const ColumnIndex column = result.lastColumnIndex();
    const int rowCount = result.rowCount();
    // A row's value depends on the draws made before it. The row order and the number of draws per
    // row must stay fixed for a stored seed to give the same column again.
    QRandomGenerator generator(quint32(seed->toInt()));
    const QString invalidText = QStringLiteral("Error: min >= max");
    // The integer draw of the generator's bounded(): the span as an unsigned
    // 32-bit number, so the whole int range is drawn without overflow.
    const quint32 span = quint32(highInt) - quint32(lowInt);
    const double realSpan = highReal - lowReal;
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        QString cell;
        if (!valid) {
            cell = invalidText;
        } else if (t == Real) {
            // generateDouble() gives at least 0 and less than 1; with limits 2 and 6, a draw of
            // 0.25 becomes 0.25 * 4 + 2 = 3.
            cell = doubleToString(generator.generateDouble() * realSpan + lowReal, false, RealDecimals, true);
        } else {
            // The upper half of the 64-bit product scales x down to an offset below span. With
            // limits 0 and 100, x = 2147483648 gives 50 and the largest x gives 99.
            const quint32 x = generator.generate();
            const quint32 offset = quint32((quint64(x) * span) >> 32);
            // The sum is made unsigned so that it may wrap, and the cast brings back the sign: -5
            // plus an offset of 7 gives 2.
            cell = intToString(qint32(quint32(lowInt) + offset), false);
        }
        result.setCell(RowIndex(r), column, cell);
    }
    // An empty name leaves the column with the name it got from addColumn.
    if (!newName->toString().isEmpty())
        result.setColumnName(column, newName->toString());
    setSummary(QStringLiteral("1 col added"));
    return result;
}

QString TransformRandom::description() const
{
    return QStringLiteral("Add a new column filled with pseudo-random numbers.");
}

ParameterStates TransformRandom::parameterStates() const
{
    const Parameter *type = parameter(typeKey);
    if (!type)
        return {};
    const int t = type->currentIndex();
    return {{minimumIntKey, t != Real}, {maximumIntKey, t != Real}, {minimumRealKey, t == Real},
            {maximumRealKey, t == Real}};
}
