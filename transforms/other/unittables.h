#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// One unit of measure: a value b in its dimension's base unit is
// b * factor + offset in this unit.
struct UnitDefinition
{
    QString name;
    double factor = 1.0;
    double offset = 0.0;
};

// The eleven dimensions (ids 0-10) and their units, base unit first.
QList<int> unitDimensions();
QString unitDimensionName(int dimension);
QList<UnitDefinition> unitsOfDimension(int dimension);
QStringList unitNames(int dimension);

// The option keys of a dimension's From and To units.
QString unitsFromParameterName(int dimension);
QString unitsToParameterName(int dimension);

// Every unit by name: (factor, offset). buildUnitMap() fills it at start-up (a
// first use fills it too); only read afterwards.
QMap<QString, QPair<double, double>> &unitMap();
void buildUnitMap();
