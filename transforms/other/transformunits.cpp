/*
 * Converts the numbers in the chosen columns from one unit to another of the same dimension.
 * createParameters makes a "From" and a "To" selection for each dimension, and parameterStates
 * switches on only the pair of the selected one. execute finds that pair through the dimension's
 * index, looks up a factor and an offset for both units, and rewrites the cells in place. Cells
 * that aren't numbers stay as they are and are gathered into a warning.
 */
#include "transforms/other/transformunits.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/messageblock.h"
#include "transforms/framework/parameter.h"
#include "transforms/other/unittables.h"


namespace {
const QString columnsKey = QStringLiteral("Columns");
const QString dimensionKey = QStringLiteral("Dimension");
constexpr int TimeDimension = 8;
constexpr int Decimals = 10;

Parameter *newUnitParameter(const QString &key, const QString &label, int dimension, const QString &toolTip)
{
    QStringList names = unitNames(dimension);
    // Taken before sorting, because the default is the first unit of the table, not the first by
    // alphabet. A dimension without units gives an empty default.
    const QString base = names.value(0);
    std::sort(names.begin(), names.end());
    auto *p = new Parameter(ParameterKind::Selection, key, label, base, names);
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformUnits::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"dimensions", "from", "to", "volumes", "speed", "velocity", "pressures", "power",
                             "weights", "masses", "energy", "areas", "angles", "temperatures", "lengths", "times",
                             "imperial", "si", "scientific", "conversions", "converter", "units"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformUnits::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives a null pointer when there are no inputs, where first() would need one to
    // exist.
    addParameter(newColumnsParameter(inputs.value(0)));

    QStringList dimensions;
    for (int d : unitDimensions())
        dimensions.append(unitDimensionName(d));
    auto *dimension = new Parameter(ParameterKind::Selection, dimensionKey, QStringLiteral("Dimension"),
                                    unitDimensionName(TimeDimension), dimensions);
    dimension->setToolTip(QStringLiteral("Select the dimension for the units."));
    addParameter(dimension);

    for (int d : unitDimensions()) {
        addParameter(newUnitParameter(unitsFromParameterName(d), QStringLiteral("From"), d,
                                      QStringLiteral("Units from.")));
        addParameter(newUnitParameter(unitsToParameterName(d), QStringLiteral("To"), d,
                                      QStringLiteral("Units to.")));
    }
}

Dataset TransformUnits::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columns = parameter(columnsKey);
    const Parameter *dimension = parameter(dimensionKey);
    if (!columns || !dimension)
        return result;
    result = *inputs.first()->dataset();

    // The position in the selection list is used directly as the dimension's number in the
    // parameter names. This holds only while unitDimensions() gives each number at its own
    // position, 8 at index 8 for example.
    const int id = selectedIndexOrNone(dimension);
    const Parameter *from = parameter(unitsFromParameterName(id));
    const Parameter *to = parameter(unitsToParameterName(id));
    // From here on, a setting that can't be used gives back the input table without a summary.
    if (id < 0 || !from || !to)
        return result;
    // A stored unit of another dimension would convert across dimensions.
    if (selectedIndexOrNone(from) < 0 || selectedIndexOrNone(to) < 0)
        return result;
    const QString fromName = from->toString();
    const QString toName = to->toString();
    const QPair<double, double> none(0.0, 0.0);
    // A unit that isn't in the map gets the factor 0, which the test below treats as nothing to
    // convert. It also keeps the division by the factor from meeting a zero.
    const QPair<double, double> fromUnit = unitMap().value(fromName, none);
    const QPair<double, double> toUnit = unitMap().value(toName, none);
    if (fromName == toName || fromUnit.first == 0.0 || toUnit.first == 0.0) {
        setSummary(QStringLiteral("No changes"));
        return result;
    }

    const int columnCount = result.columnCount();
    const std::vector<char> chosen = chosenColumnMask(columns, columnCount);

    qint64 changed = 0;
    qint64 unchanged = 0;
    MessageBlock nonNumeric;
    const int rowCount = result.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (int c = 0; c < columnCount; ++c) {
            if (!chosen[size_t(c)])
                continue;
            const ColumnIndex column(c);
            const QString &text = result.cell(row, column);
            bool ok = false;
            const double value = textToDouble(text, false, false, &ok);
            if (!ok) {
                nonNumeric.addWith([&] {
                    return QStringLiteral("'%1' at column '%2' row %3")
                        .arg(text, result.columnName(column), QString::number(r + 1));
                });
                continue;
            }
            // A pair holds factor and offset, with unit value = factor * base value + offset. The
            // inner part goes back to the base value, the outer part on to the target. From a pair
            // (1.8, 32) to a pair (1, 0), 212 becomes (212 - 32) / 1.8 = 100.
            const double converted = toUnit.first * ((value - fromUnit.second) / fromUnit.first) + toUnit.second;
            const QString newText = doubleToString(converted, false, Decimals, true);
            // Texts are compared, not numbers, so a cell counts as changed when only its notation
            // differs. The comparison has to come before setCell, as text refers to the cell in
            // result.
            if (newText == text) {
                ++unchanged;
            } else {
                result.setCell(row, column, newText);
                ++changed;
            }
        }
    }

    const int count = nonNumeric.count();
    addWarnings(nonNumeric, QStringLiteral("%1 non-numeric %2:")
                                .arg(QString::number(count),
                                     count == 1 ? QStringLiteral("value") : QStringLiteral("values")));
    // Non-numeric cells alone don't count as a change; they show up in the warning, not in this
    // summary.
    if (changed == 0)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 changed, %2 unchanged, %3 non-numeric")
                       .arg(intToString(changed, true), intToString(unchanged, true), intToString(count, true)));
    return result;
}

QString TransformUnits::description() const
{
    return QStringLiteral("Change units of time, length, temperature etc.");
}

ParameterStates TransformUnits::parameterStates() const
{
    const Parameter *dimension = parameter(dimensionKey);
    if (!dimension)
        return {};
    const int id = dimension->currentIndex();
    ParameterStates states;
    // Each dimension adds two entries, so with index 1 selected only the second pair is on. An
    // index that matches no dimension switches all pairs off.
    for (int d : unitDimensions()) {
        states.append({unitsFromParameterName(d), d == id});
        states.append({unitsToParameterName(d), d == id});
    }
    return states;
}
