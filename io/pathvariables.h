#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class QStringList;

// Variables in braces inside output paths, sheet names and file comments. The date,
// time and version variables are the same for every output; each input with an
// alias lends its file stem, name, folder, extension and sheet to the variables
// named after that alias. Names match with letter case; a variable that cannot be
// filled stays as typed.

QString datePathVariable();     // "{date}"
QString timePathVariable();     // "{time}"
QString dateTimePathVariable(); // "{datetime}"
QString versionPathVariable();  // "{version}"
QString aliasPathVariable(const QString &alias);          // "{alias}"
QString aliasFileNamePathVariable(const QString &alias);  // "{alias.fname}"
QString aliasFolderPathVariable(const QString &alias);    // "{alias.folder}"
QString aliasExtensionPathVariable(const QString &alias); // "{alias.ext}"
QString aliasSheetPathVariable(const QString &alias);     // "{alias.sheet}"

// The lines that list the variables for the given aliases (at most two described
// in full) and the date variables.
QString pathVariablesHelpText(const QStringList &aliases, const QMap<QString, bool> &isExcelByAlias);

// Replaces the date, time and version variables in place. The clock is read once
// (an invalid now means the current local time), so {date} and {time} always name
// the same moment.
void substituteDateTimeVariables(QString &text, const QDateTime &now = QDateTime());

// Replaces the alias variables of every alias of the map (alias to the input's
// location, a sheet in square brackets after the path) in both texts, and the date,
// time and version variables in the first text only. One pass over each text: what
// a variable puts in is never searched for variables again.
void substitutePathVariables(const QHash<QString, QString> &locationByAlias, QString &text, QString &secondText,
                             const QDateTime &now = QDateTime());

// One input of the diagram as the path variables see it.
struct PathVariableInput
{
    QString alias;
    QString location; // with the sheet in square brackets for a spreadsheet input
    bool isFile = true; // clipboard inputs lend nothing
};

// The map substitutePathVariables takes, from the inputs in diagram order: inputs
// that are not files or have no alias are skipped, and the first of several
// inputs with the same alias wins.
QHash<QString, QString> locationsByAlias(const QList<PathVariableInput> &inputs);

// locationWithAliasVariables of an output: "_{alias}" for each alias added before
// the extension of the file name. location is returned unchanged when it already
// holds a '{', its file name has no '.', there are not 1 to 3 upstream inputs or
// none of them has an alias.
QString addAliasVariables(const QString &location, const QStringList &upstreamInputAliases);
