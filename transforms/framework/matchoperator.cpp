/*
 * Maps the integer operator values to names and back, and sorts them into groups.
 * matchOperatorName cuts the symbol out of the display name, and matchOperatorFromText searches
 * those same names, so displayName is the one place where a symbol or wording is set. The loops
 * over the operators run from 0 to MatchOperatorCount - 1, which needs the enum values to stay
 * contiguous.
 */
#include "transforms/framework/matchoperator.h"

#include <QString>
#include <QStringList>

namespace {

// Fixed-width names: the symbol padded with spaces, then the words.
QString displayName(int op)
{
    const QChar emptySet(0x2205);
    switch (op) {
    case MatchEqualTo: return QStringLiteral("=   Equal to");
    case MatchStartsWith: return QStringLiteral("^   Starts with");
    case MatchEndsWith: return QStringLiteral("$   Ends with");
    case MatchGreaterThan: return QStringLiteral(">   Greater than");
    case MatchLessThan: return QStringLiteral("<   Less than");
    case MatchGreaterOrEqual: return QStringLiteral(">=  Greater than equal");
    case MatchLessOrEqual: return QStringLiteral("<=  Less than equal");
    case MatchRegex: return QStringLiteral("rx  Matches regex");
    case MatchNotContains: return QStringLiteral("!c   Doesn't contain");
    case MatchNotEqualTo: return QStringLiteral("!=  Not equal to");
    case MatchNotStartsWith: return QStringLiteral("!^  Doesn't start with");
    case MatchNotEndsWith: return QStringLiteral("!$  Doesn't end with");
    case MatchNotRegex: return QStringLiteral("!rx Doesn't match regex");
    case MatchFuzzy90: return QString::fromUtf8("\u22489  90% fuzzy match");
    case MatchFuzzy80: return QString::fromUtf8("\u22488  80% fuzzy match");
    case MatchFuzzy70: return QString::fromUtf8("\u22487  70% fuzzy match");
    case MatchFuzzy60: return QString::fromUtf8("\u22486  60% fuzzy match");
    case MatchFuzzy50: return QString::fromUtf8("\u22485  50% fuzzy match");
    case MatchIsEmpty: return QStringLiteral("%1   Is empty").arg(emptySet);
    case MatchIsNotEmpty: return QStringLiteral("!%1  Is not empty").arg(emptySet);
    default: return QStringLiteral("c   Contains");
    }
}

} // namespace

QString matchOperatorName(int op, bool symbolOnly)
{
    const QString name = displayName(op);
    if (!symbolOnly)
        return name;
    // The text before the first space is the symbol: "!rx Doesn't match regex" gives "!rx". A
    // symbol must therefore contain no space.
    return name.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QList<int> matchOperatorValues(bool withEmptinessTests)
{
    QList<int> values;
    for (int op = 0; op < MatchOperatorCount; ++op) {
        if (withEmptinessTests || !isEmptinessOperator(op))
            values.append(op);
    }
    return values;
}

int toMatchOperator(int value)
{
    // As unsigned, a negative value becomes huge, so one comparison rejects both -1 and 21; both
    // become Contains.
    return uint(value) < uint(MatchOperatorCount) ? value : int(MatchContains);
}

bool isEmptinessOperator(int op)
{
    return op == MatchIsEmpty || op == MatchIsNotEmpty;
}

bool operatorAcceptsEmptyText(int op)
{
    switch (op) {
    case MatchEqualTo:
    case MatchRegex:
    case MatchNotEqualTo:
    case MatchNotRegex:
    case MatchFuzzy90:
    case MatchFuzzy80:
    case MatchFuzzy70:
    case MatchFuzzy60:
    case MatchFuzzy50:
    case MatchIsEmpty:
    case MatchIsNotEmpty:
        return true;
    // Contains, starts with, ends with, their negations and the four order comparisons land here,
    // as does a value outside the list.
    default:
        return false;
    }
}

int fuzzyThreshold(int op)
{
    switch (op) {
    case MatchFuzzy80: return 80;
    case MatchFuzzy70: return 70;
    case MatchFuzzy60: return 60;
    case MatchFuzzy50: return 50;
    default: return 90;
    }
}

int matchOperatorFromText(const QString &text)
{
    for (int op = 0; op < MatchOperatorCount; ++op) {
        if (matchOperatorName(op, true) == text || matchOperatorName(op, false) == text)
            return op;
    }
    // One past the last operator, so callers can tell "no match" from Contains, which is 0.
    return MatchOperatorCount;
}
