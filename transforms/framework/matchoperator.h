#pragma once

#include <QList>
#include <QtGlobal>

class QString;

// The comparison operators of conditions; stored as ints in documents and options.
enum MatchOperator : int {
    MatchContains = 0,
    MatchEqualTo = 1,
    MatchStartsWith = 2,
    MatchEndsWith = 3,
    MatchGreaterThan = 4,
    MatchLessThan = 5,
    MatchGreaterOrEqual = 6,
    MatchLessOrEqual = 7,
    MatchRegex = 8,
    MatchNotContains = 9,
    MatchNotEqualTo = 10,
    MatchNotStartsWith = 11,
    MatchNotEndsWith = 12,
    MatchNotRegex = 13,
    MatchFuzzy90 = 14,
    MatchFuzzy80 = 15,
    MatchFuzzy70 = 16,
    MatchFuzzy60 = 17,
    MatchFuzzy50 = 18,
    MatchIsEmpty = 19,
    MatchIsNotEmpty = 20,
    MatchOperatorCount = 21
};

// The fixed-width display name ("c   Contains"), or with symbolOnly its symbol ("c").
// Any value outside the list is named as Contains.
QString matchOperatorName(int op, bool symbolOnly);
// The operators in value order; Is empty and Is not empty only when asked for.
QList<int> matchOperatorValues(bool withEmptinessTests);
// The value when it is an operator, else Contains.
int toMatchOperator(int value);
// Is empty and Is not empty take no comparison text.
bool isEmptinessOperator(int op);
// Operators for which an empty comparison text still tests something.
bool operatorAcceptsEmptyText(int op);
// Minimum similarity in percent of a fuzzy operator (90 for anything else).
int fuzzyThreshold(int op);
// The first operator whose symbol or display name is exactly the text;
// MatchOperatorCount when none is.
int matchOperatorFromText(const QString &text);

// One test of a value against a comparison text. Compiles what the text needs on
// every call: loops over rows use ConditionMatcher instead.
bool evaluateCondition(int op, const QString &value, const QString &text,
                       const QString &dateFormatValue, const QString &dateFormatText,
                       Qt::CaseSensitivity cs);
