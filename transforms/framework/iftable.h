#pragma once

#include "transforms/framework/condition.h"

#include <QList>
#include <QSet>

class Dataset;
class RowView;
class IfTableMatcher;

// One branch of an If table: taken when all its conditions hold.
struct IfClause
{
    // Empties the result and the conditions.
    void clear();
    // Tests one row. Compiles the conditions on every call: loops over rows use
    // IfTable::matcher().
    bool matches(const Dataset *data, const QHash<QString, ColumnIndex> &columnsByName,
                 const RowView &row, const QMap<ColumnIndex, QString> &dateFormats,
                 Qt::CaseSensitivity cs) const;

    friend bool operator==(const IfClause &a, const IfClause &b)
    {
        return a.conditions == b.conditions && a.result == b.result;
    }
    friend bool operator!=(const IfClause &a, const IfClause &b) { return !(a == b); }

    QList<Condition> conditions;
    QString result;
};

// IF ... THEN, ELSE IF ... THEN, ..., ELSE: the first branch taken gives the value.
struct IfTable
{
    // Equal to defaultIfTable(): an untouched If option.
    bool isDefault() const;
    // The columns of data the conditions refer to; a condition on any column means
    // all of them.
    QSet<ColumnIndex> columnIndexes(const Dataset *data) const;
    IfTableMatcher matcher(const Dataset *data, const QMap<ColumnIndex, QString> &dateFormats,
                           Qt::CaseSensitivity cs) const;

    friend bool operator==(const IfTable &a, const IfTable &b)
    {
        return a.clauses == b.clauses && a.elseResult == b.elseResult;
    }
    friend bool operator!=(const IfTable &a, const IfTable &b) { return !(a == b); }

    QList<IfClause> clauses;
    QString elseResult;
};

// One default condition and an empty result: a new branch in the editor.
IfClause defaultIfClause();
// One default branch and an empty else result.
IfTable defaultIfTable();

// The branches of an If table compiled for a run over the rows of one dataset.
class IfTableMatcher
{
public:
    IfTableMatcher(const IfTable &table, const Dataset *data,
                   const QMap<ColumnIndex, QString> &dateFormats, Qt::CaseSensitivity cs);

    int clauseCount() const { return m_clauses.size(); }
    // Whether the branch is taken for this row; a branch without conditions never is.
    bool clauseMatches(int clause, const QHash<QString, ColumnIndex> &columnsByName,
                       const RowView &row) const;
    // The first branch taken for this row, -1 when none is.
    int firstMatchingClause(const QHash<QString, ColumnIndex> &columnsByName,
                            const RowView &row) const;
    // The warning for the first condition whose regular expression does not
    // compile, as written or as substituted for a row tested so far; empty when none.
    QString invalidRegexWarning() const;

private:
    QVector<QVector<RowConditionMatcher>> m_clauses;
};
