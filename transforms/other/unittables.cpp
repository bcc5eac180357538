/*
 * Holds the units of measure by dimension, each with the factor and offset that lead from the
 * dimension's base unit to it, and offers them as lists, as names and as one map by unit name. The
 * dimension number is an index that ties these together: it selects the unit list, the dimension's
 * name and the suffix of the option names. The list and name lookups answer a number out of range
 * with an empty result. The map is a single object shared by its callers and filled from the same
 * tables.
 */
#include "transforms/other/unittables.h"

namespace {
constexpr int DimensionCount = 11;
constexpr double SecondsPerDay = 86400.0;

const QList<UnitDefinition> &table(int dimension)
{
    // The first unit of a list is the base, with factor 1; the others say how many of them make
    // one base unit, so 2 miles are 2 / 0.0006213699, about 3219 meters. Temperature adds an
    // offset after the factor: 100 Celsius is 100 * 1.8 + 32 = 212 Fahrenheit. The divisions need
    // a double operand, as 1 / 60 in integers would be 0.
    static const QList<UnitDefinition> tables[DimensionCount] = {
        {{"Degrees", 1}, {"Minutes of arc", 60}, {"Radians", 0.0174533}, {"Seconds of arc", 3600}},
        {{"Square meters", 1},
         {"Acres", 0.000247105},
         {"Hectares", 0.0001},
         {"Square foot", 10.7639},
         {"Square inch", 1550},
         {"Square kilometers", 0.000001},
         {"Square miles", 0.0000003861},
         {"Square yards", 1.19599}},
        {{"Joules", 1},
         {"British Thermal Units", 0.000947817},
         {"Calories", 0.239006},
         {"Erg", 10000000},
         {"Foot pounds", 0.737562},
         {"Kilocalories", 0.000239006},
         {"Kilojoules", 0.001},
         {"Kilowatt hours", 0.00000027778},
         {"Therms (US)", 0.0000000094804},
         {"Watt hours", 0.000277778}},
        {{"Meters", 1},
         {"Centimeters", 100},
         {"Feet", 3.28084},
         {"Inches", 39.3701},
         {"Kilometers", 0.001},
         {"Miles", 0.0006213699},
         {"Millimeters", 1000},
         {"Nautical miles", 0.0005399568},
         {"Yards", 1.09361}},
        {{"Kilograms", 1},
         {"Grams", 1000},
         {"Milligrams", 1000000},
         {"Ounces", 35.274},
         {"Pounds", 2.20462},
         {"Stones", 0.157473},
         {"Tonnes", 0.001},
         {"Tons (Imperial)", 0.000984207},
         {"Tons (US)", 0.00110231}},
        {{"Watts", 1},
         {"Horsepower (Imperial)", 0.0013410221},
         {"Horsepower (Metric)", 0.0013596216},
         {"Kilowatts", 0.001},
         {"Megawatts", 0.000001},
         {"Milliwatts", 1000}},
        {{"Pascals", 1}, {"Bars", 0.00001}, {"Pounds per square inch", 0.000145038}, {"Standard atmospheres", 0.0000098692}},
        {{"Celsius/Centigrade", 1}, {"Fahrenheit", 1.8, 32}, {"Kelvin", 1, 273.15}},
        {{"Seconds", 1},
         {"Days", 1 / SecondsPerDay},
         {"Hours", 1 / 3600.0},
         {"Milliseconds", 1000},
         {"Minutes", 1 / 60.0},
         {"Weeks", 1 / (7 * SecondsPerDay)},
         {"Years", 1 / (365.25 * SecondsPerDay)}},
        {{"Meters per second", 1},
         {"Feet per second", 3.28084},
         {"Kilometers per hour", 3.6},
         {"Knots", 1.94384},
         {"Miles per hour", 2.23694}},
        {{"Liters", 1},
         {"Cubic feet", 0.0353147},
         {"Cubic inches", 61.0237},
         {"Cubic meters", 0.001},
         {"Fluid ounces", 33.814},
         {"Gallons (Imperial)", 0.219969},
         {"Gallons (US)", 0.264172},
         {"Milliliters", 1000},
         {"Pints (Imperial)", 1.75975},
         {"Pints (US)", 2.11338}},
    };
    // Returned by reference, so it has to be static like the tables.
    static const QList<UnitDefinition> none;
    return dimension >= 0 && dimension < DimensionCount ? tables[dimension] : none;
}
}

QList<int> unitDimensions()
{
    QList<int> ids;
    for (int d = 0; d < DimensionCount; ++d)
        ids.append(d);
    return ids;
}

QString unitDimensionName(int dimension)
{
    // Has to keep the order of the tables: index 3 is Length in both.
    static const char *const names[DimensionCount] = {"Angle",       "Area",  "Energy",   "Length",
                                                      "Mass",        "Power", "Pressure", "Temperature",
                                                      "Time",        "Velocity", "Volume"};
    return dimension >= 0 && dimension < DimensionCount ? QString::fromLatin1(names[dimension]) : QString();
}

QList<UnitDefinition> unitsOfDimension(int dimension)
{
    return table(dimension);
}

QStringList unitNames(int dimension)
{
    QStringList names;
    for (const UnitDefinition &unit : table(dimension))
        names.append(unit.name);
    return names;
}

QString unitsFromParameterName(int dimension)
{
    // Length gives "UnitsFrom3", so moving a dimension to another index also renames its options.
    return QStringLiteral("UnitsFrom") + QString::number(dimension);
}

QString unitsToParameterName(int dimension)
{
    return QStringLiteral("UnitsTo") + QString::number(dimension);
}

namespace {
// The dimensions share one map, so a unit name has to be unique across them; a second unit of that
// name would replace the first.
void insertUnits(QMap<QString, QPair<double, double>> &map)
{
    for (int d = 0; d < DimensionCount; ++d) {
        for (const UnitDefinition &unit : table(d))
            map.insert(unit.name, qMakePair(unit.factor, unit.offset));
    }
}
}

QMap<QString, QPair<double, double>> &unitMap()
{
    // Filled on first use as well, so that a program that runs transforms
    // without the application's start-up (a test) finds the units too.
    static QMap<QString, QPair<double, double>> map = [] {
        QMap<QString, QPair<double, double>> units;
        insertUnits(units);
        return units;
    }();
    return map;
}

// Can be called repeatedly: names already present get their table values again.
void buildUnitMap()
{
    insertUnits(unitMap());
}
