/*
 * Turns the numeric ids of rules and severities into display texts. The two public rule functions
 * pass their own table to the ruleName template, which uses the id as an index, checks its range
 * and adds the colon where wanted. Severities have no table and go through a switch.
 */
#include "core/verifyrulenames.h"

#include <QString>

namespace {
struct RuleName
{
    const char *name;
    bool takesValue;
};

// The position is the rule id: "Minimum number of cols" is 1. Reordering or inserting entries
// would give existing ids other names.
const RuleName DatasetRules[] = {
    {"No duplicate col names", false},
    {"Minimum number of cols", true},
    {"Maximum number of cols", true},
    {"Minimum number of rows", true},
    {"Maximum number of rows", true},
    {"No empty rows", false},
};

// Indexed like DatasetRules, from 0 to 48. Repeated names are separate ids, such as "No gaps in
// values" at 5 and 6 or "No duplicate values" at 4, 47 and 48, so a name cannot be turned back
// into one id.
const RuleName ColumnRules[] = {
    {"Match column name", true},
    {"Numeric except listed", true},
    {"Integer except listed", true},
    {"Valid date in format", true},
    {"No duplicate values", false},
    {"No gaps in values", false},
    {"No gaps in values", false},
    {"No empty values", false},
    {"At least 1 non-empty", false},
    {"Minimum value", true},
    {"Maximum value", true},
    {"Minimum value", true},
    {"Maximum value", true},
    {"Minimum value", true},
    {"Maximum value", true},
    {"Minimum characters", true},
    {"Maximum characters", true},
    {"Only allow listed values", true},
    {"Don't allow listed values", true},
    {"Require listed values", true},
    {"Matches regex", true},
    {"Starts with", true},
    {"Ends with", true},
    {"Contains", true},
    {"Is lower case", false},
    {"Is upper case", false},
    {"Is title case", false},
    {"Is sentence case", false},
    {"Is local folder", false},
    {"Is local file", false},
    {"Is valid email", false},
    {"Is valid telephone num.", false},
    {"Is valid EAN13", false},
    {"Is valid UPC-A", false},
    {"No punctuation", false},
    {"No digits", false},
    {"No currency", false},
    {"No whitespace", false},
    {"No leading/trailing whitespace", false},
    {"No Tab characters", false},
    {"No Carriage Returns", false},
    {"No Line Feeds", false},
    {"No double Spaces", false},
    {"No blank values", false},
    {"No symbols", false},
    {"No non-ASCII", false},
    {"No non-printable", false},
    {"No duplicate values", false},
    {"No duplicate values", false},
};

// N is deduced from the table passed in, so the range check follows when entries are added.
template <std::size_t N>
QString ruleName(const RuleName (&rules)[N], int ruleId, bool withColon)
{
    if (ruleId < 0 || ruleId >= int(N))
        return QString();
    const RuleName &rule = rules[ruleId];
    // Reads one byte as one character, so the table texts must stay within Latin-1.
    QString name = QString::fromLatin1(rule.name);
    if (withColon && rule.takesValue)
        name += QLatin1Char(':');
    return name;
}
}

QString datasetRuleName(int ruleId, bool withColon)
{
    return ruleName(DatasetRules, ruleId, withColon);
}

QString columnRuleName(int ruleId, bool withColon)
{
    return ruleName(ColumnRules, ruleId, withColon);
}

QString verifySeverityName(int severity)
{
    switch (severity) {
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Information");
    }
}
