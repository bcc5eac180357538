#pragma once

#include "core/columnref.h"

#include <QList>
#include <QString>

class Dataset;
class QVariant;
struct FilterSpec;
struct IfTable;
class VerifyRules;

// The small value types held by structured parameters, and their variant forms: a
// parameter keeps every value as a QVariant built only from lists, ints, bools,
// strings and column references, so that copying a parameter copies the value.

// One entry of a RenameColumns value.
struct ColumnRename
{
    ColumnRef column;
    QString newName;

    friend bool operator==(const ColumnRename &a, const ColumnRename &b)
    {
        return a.column == b.column && a.newName == b.newName;
    }
};

// One entry of a Unique value: how the rows of a group combine in that column.
struct UniqueColumnOption
{
    ColumnRef column;
    int aggregation = 1; // Keep first

    friend bool operator==(const UniqueColumnOption &a, const UniqueColumnOption &b)
    {
        return a.column == b.column && a.aggregation == b.aggregation;
    }
};

// One row of a ReplaceTerms value.
struct ReplaceTerm
{
    int matchType = 0;
    QString replace;
    QString with;

    friend bool operator==(const ReplaceTerm &a, const ReplaceTerm &b)
    {
        return a.matchType == b.matchType && a.replace == b.replace && a.with == b.with;
    }
};

// One level of a SortColumns value.
struct SortLevel
{
    ColumnRef column;
    bool ascending = true;

    friend bool operator==(const SortLevel &a, const SortLevel &b)
    {
        return a.column == b.column && a.ascending == b.ascending;
    }
};

// The value of a SplitRows parameter.
struct SplitRowsSpec
{
    // The editor's range of times and every. Values read are held to it, so that a
    // hand-edited document cannot make the split loop run backwards or for ever.
    static constexpr int minimumCount = 1;
    static constexpr int maximumCount = 9999;

    int mode = 0;  // 0 at matching column names, 1 at repeated names, 2 every N columns
    int times = 1; // mode 2: the most split points
    int every = 1; // mode 2: columns from one split point to the next
    ColumnRef startColumn;
    int matchOperation = 1; // a MatchOperator
    QString matchValue;

    friend bool operator==(const SplitRowsSpec &a, const SplitRowsSpec &b)
    {
        return a.mode == b.mode && a.times == b.times && a.every == b.every
            && a.startColumn == b.startColumn && a.matchOperation == b.matchOperation
            && a.matchValue == b.matchValue;
    }
};

// Keep unique values of the first column: the Unique option's start.
QList<UniqueColumnOption> defaultUniqueOptions(const Dataset *data);

QVariant filterSpecToVariant(const FilterSpec &spec);
QVariant ifTableToVariant(const IfTable &table);
QVariant columnRenamesToVariant(const QList<ColumnRename> &renames);
QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms);
QVariant sortLevelsToVariant(const QList<SortLevel> &levels);
QVariant splitRowsSpecToVariant(const SplitRowsSpec &spec);
QVariant uniqueOptionsToVariant(const QList<UniqueColumnOption> &options);
QVariant verifyRulesToVariant(const VerifyRules &rules);

// Readers never fail: what is missing or malformed gives the empty or default value.
FilterSpec filterSpecFromVariant(const QVariant &variant);
IfTable ifTableFromVariant(const QVariant &variant);
QList<ColumnRename> columnRenamesFromVariant(const QVariant &variant);
QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &variant);
QList<SortLevel> sortLevelsFromVariant(const QVariant &variant);
SplitRowsSpec splitRowsSpecFromVariant(const QVariant &variant);
QList<UniqueColumnOption> uniqueOptionsFromVariant(const QVariant &variant);
// Severities outside 0-2 read as Warning; unknownSeverities (when given) receives
// how many rules had one.
VerifyRules verifyRulesFromVariant(const QVariant &variant, int *unknownSeverities = nullptr);
