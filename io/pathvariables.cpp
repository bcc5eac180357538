/*
 * Fills variables in braces into output paths, sheet names and comments, and builds the alias part
 * of an output name. A substitution gathers pairs of braced name and value, sorts them, then walks
 * the text once. The functions that return a braced name are used for these pairs, for the help
 * text and for the names put into an output location, so the three agree on spelling. No state is
 * kept between calls.
 */
#include "io/pathvariables.h"

#include "core/paths.h"
#include "core/systeminfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <utility>

namespace {
const QLatin1Char OpenBrace('{');

using Variables = QVector<std::pair<QString, QString>>; // name with braces, value

// Both parts go in through one arg() call, so an alias that itself holds "%2" is not filled in a
// second time. Alias "a" with part ".ext" gives "{a.ext}".
QString aliasVariable(const QString &alias, const char *part)
{
    return QStringLiteral("{%1%2}").arg(alias, QLatin1String(part));
}

void addDateTimeVariables(Variables &variables, const QDateTime &now)
{
    const QDateTime moment = now.isValid() ? now : QDateTime::currentDateTime();
    QString version = versionString(); // "v2.0.0"
    // "v2.0.0" becomes "v2_0_0", so a version put into a file name adds no dot that could be read
    // as the start of its extension.
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    variables.append({datePathVariable(), moment.date().toString(QStringLiteral("yyyy_MM_dd"))});
    variables.append({timePathVariable(), moment.time().toString(QStringLiteral("HH_mm_ss_zzz"))});
    variables.append({dateTimePathVariable(), moment.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz"))});
    variables.append({versionPathVariable(), version});
}

void addAliasVariables(Variables &variables, const QHash<QString, QString> &locationByAlias)
{
    for (auto it = locationByAlias.cbegin(); it != locationByAlias.cend(); ++it) {
        const QString &alias = it.key();
        // For "sales.2024.xlsx" with sheet "Q1", fname is "sales.2024", the suffix is "xlsx" and
        // the stem is "sales.2024_Q1". Only the last dot of the name parts the extension from it.
        const QString path = pathWithoutSheet(it.value());
        const QString sheet = sheetNameFromPath(it.value());
        const QFileInfo info(path);
        const QString fname = info.completeBaseName();
        const QString stem = sheet.isEmpty() ? fname : QStringLiteral("%1_%2").arg(fname, sheet);
        variables.append({aliasPathVariable(alias), stem});
        variables.append({aliasFileNamePathVariable(alias), fname});
        // A relative location is resolved against the current working directory.
        variables.append({aliasFolderPathVariable(alias), info.absoluteDir().absolutePath()});
        variables.append({aliasExtensionPathVariable(alias), info.suffix()});
        // Added even when there is no sheet, so that the variable is then replaced by nothing
        // instead of staying as typed.
        variables.append({aliasSheetPathVariable(alias), sheet});
    }
}

// Longest names first, so that of two names starting at the same brace the longer
// one is taken; for equal names the first added (an alias over a date variable).
void orderVariables(Variables &variables)
{
    // The sort must be stable: the order of adding is what decides between equal names.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

// Replaces every variable in one left-to-right pass; replacement texts are not
// searched again.
void substitute(QString &text, const Variables &variables)
{
    int brace = text.indexOf(OpenBrace);
    if (brace < 0 || variables.isEmpty())
        return;
    QString result;
    result.reserve(text.size() + 32);
    int copied = 0;
    while (brace >= 0) {
        // rest refers to the characters of text, which therefore must not change before the loop
        // ends; the output grows in result.
        const QStringRef rest = text.midRef(brace);
        const auto match = std::find_if(variables.cbegin(), variables.cend(),
                                        [&rest](const auto &variable) { return rest.startsWith(variable.first); });
        // An unknown brace is passed over without moving copied, so it goes out as typed with the
        // next piece. Going on just one character later lets "{{date}" still find its inner
        // variable.
        if (match == variables.cend()) {
            brace = text.indexOf(OpenBrace, brace + 1);
            continue;
        }
        // In "out_{date}.csv" the brace is at 4: "out_" is copied, then the date, and copied
        // becomes 4 + 6 = 10. No further brace is found, and the tail ".csv" follows after the
        // loop.
        result += text.midRef(copied, brace - copied);
        result += match->second;
        copied = brace + match->first.size();
        brace = text.indexOf(OpenBrace, copied);
    }
    result += text.midRef(copied);
    text = result;
}
}

QString datePathVariable()
{
    return QStringLiteral("{date}");
}

QString timePathVariable()
{
    return QStringLiteral("{time}");
}

QString dateTimePathVariable()
{
    return QStringLiteral("{datetime}");
}

QString versionPathVariable()
{
    return QStringLiteral("{version}");
}

QString aliasPathVariable(const QString &alias)
{
    return aliasVariable(alias, "");
}

QString aliasFileNamePathVariable(const QString &alias)
{
    return aliasVariable(alias, ".fname");
}

QString aliasFolderPathVariable(const QString &alias)
{
    return aliasVariable(alias, ".folder");
}

QString aliasExtensionPathVariable(const QString &alias)
{
    return aliasVariable(alias, ".ext");
}

QString aliasSheetPathVariable(const QString &alias)
{
    return aliasVariable(alias, ".sheet");
}

// Each line brings its own leading line break, so they are joined without a separator and the text
// starts with a break.
QString pathVariablesHelpText(const QStringList &aliases, const QMap<QString, bool> &isExcelByAlias)
{
    QStringList lines;
    for (const QString &alias : aliases) {
        // An alias adds four lines, or five for Excel. After one alias there are at most 5, so a
        // second is described; after two there are at least 8, and a third gives "etc..." instead.
        if (lines.size() >= 6) {
            lines.append(QStringLiteral("\n  etc..."));
            break;
        }
        lines.append(QStringLiteral("\n  %1 is replaced with the file stem (and Excel sheet, if Excel) of the input "
                                    "with alias '%2'")
                         .arg(aliasPathVariable(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the file stem of the input with alias '%2'")
                         .arg(aliasFileNamePathVariable(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the folder of the input with alias '%2'")
                         .arg(aliasFolderPathVariable(alias), alias));
        lines.append(QStringLiteral("\n  %1 is replaced with the file extension of the input with alias '%2'")
                         .arg(aliasExtensionPathVariable(alias), alias));
        // An alias missing from the map counts as not being Excel.
        if (isExcelByAlias.value(alias, false)) {
            lines.append(QStringLiteral("\n  %1 is replaced with the Excel sheet of the input with alias '%2'")
                             .arg(aliasSheetPathVariable(alias), alias));
        }
    }
    lines.append(QStringLiteral("\n  %1, %2 and %3 are replaced by the processing date, time and datetime.")
                     .arg(datePathVariable(), timePathVariable(), dateTimePathVariable()));
    return lines.join(QString());
}

void substituteDateTimeVariables(QString &text, const QDateTime &now)
{
    if (!text.contains(OpenBrace))
        return;
    Variables variables;
    addDateTimeVariables(variables, now);
    orderVariables(variables);
    substitute(text, variables);
}

void substitutePathVariables(const QHash<QString, QString> &locationByAlias, QString &text, QString &secondText,
                             const QDateTime &now)
{
    const bool inText = text.contains(OpenBrace);
    const bool inSecond = secondText.contains(OpenBrace);
    if (!inText && !inSecond)
        return;
    Variables variables;
    addAliasVariables(variables, locationByAlias);
    if (inSecond) {
        // Copied before the date, time and version variables join the list, which keeps those as
        // typed in the second text.
        Variables aliasOnly = variables;
        orderVariables(aliasOnly);
        substitute(secondText, aliasOnly);
    }
    if (inText) {
        // These must come after the alias variables: with an input whose alias is "date", both
        // lists hold "{date}", and the input's stem wins because it was added first.
        addDateTimeVariables(variables, now);
        orderVariables(variables);
        substitute(text, variables);
    }
}

QHash<QString, QString> locationsByAlias(const QList<PathVariableInput> &inputs)
{
    QHash<QString, QString> map;
    for (const PathVariableInput &input : inputs) {
        // An empty alias would otherwise create the variables "{}" and "{.fname}".
        if (!input.isFile || input.alias.isEmpty() || map.contains(input.alias))
            continue;
        map.insert(input.alias, input.location);
    }
    return map;
}

QString addAliasVariables(const QString &location, const QStringList &upstreamInputAliases)
{
    // Aliases that are empty count towards the limit of 3 too. Since the names added hold a brace,
    // a second call on the result changes nothing.
    if (location.contains(OpenBrace) || upstreamInputAliases.isEmpty() || upstreamInputAliases.size() > 3)
        return location;
    // The extension's dot is looked for in the file name only: neither a folder
    // name nor a sheet name in brackets holds it.
    const int pathLength = pathWithoutSheet(location).size();
    // With a length of 0 the searches below would start from -1, which means the last character,
    // and so look into the sheet part.
    if (pathLength == 0)
        return location;
    // Either kind of slash ends the folder part. With neither, both searches give -1 and the name
    // starts at 0.
    const int nameStart = qMax(location.lastIndexOf(QLatin1Char('/'), pathLength - 1),
                               location.lastIndexOf(QLatin1Char('\\'), pathLength - 1))
                          + 1;
    // For "C:/out/res.xlsx[S1]" the path length is 15, the name starts at 7 and the dot is at 10,
    // so aliases a and b give "C:/out/res_{a}_{b}.xlsx[S1]". In "C:/out.d/res" the dot lies before
    // the name and the location stays as it is.
    const int dot = location.lastIndexOf(QLatin1Char('.'), pathLength - 1);
    if (dot < nameStart)
        return location;
    QString added;
    for (const QString &alias : upstreamInputAliases) {
        if (!alias.isEmpty())
            added += QLatin1Char('_') + aliasPathVariable(alias);
    }
    if (added.isEmpty())
        return location;
    return location.left(dot) + added + location.mid(dot);
}
