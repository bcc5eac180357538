/*
 * Finds the first clause of a table whose conditions all hold for a row. IfTable and IfClause hold
 * the editable data; IfTableMatcher compiles each condition into a RowConditionMatcher and answers
 * with a clause index, which the caller uses to look up the result in the same table. The table's
 * clauses must therefore keep their order while a matcher made from it is in use.
 */
#include "transforms/framework/iftable.h"

#include "core/dataset.h"

// Leaves no conditions at all, so a cleared clause matches no row, unlike defaultIfClause, which
// has one blank condition.
void IfClause::clear()
{
    result.clear();
    conditions.clear();
}

bool IfClause::matches(const Dataset *data, const QHash<QString, ColumnIndex> &columnsByName,
                       const RowView &row, const QMap<ColumnIndex, QString> &dateFormats,
                       Qt::CaseSensitivity cs) const
{
    // Wraps the clause in a table of one, so that the rules stay in clauseMatches. This compiles
    // every condition on each call and is too costly for a loop over rows.
    IfTable table;
    table.clauses.append(*this);
    return IfTableMatcher(table, data, dateFormats, cs).clauseMatches(0, columnsByName, row);
}

bool IfTable::isDefault() const
{
    return *this == defaultIfTable();
}

QSet<ColumnIndex> IfTable::columnIndexes(const Dataset *data) const
{
    QSet<ColumnIndex> indexes;
    if (!data)
        return indexes;
    for (const IfClause &clause : clauses) {
        addConditionColumns(clause.conditions, data, indexes);
        // The set holds each column once, so when it is as large as the table no later clause can
        // add anything.
        if (indexes.size() == data->columnCount())
            break;
    }
    return indexes;
}

IfTableMatcher IfTable::matcher(const Dataset *data, const QMap<ColumnIndex, QString> &dateFormats,
                                Qt::CaseSensitivity cs) const
{
    return IfTableMatcher(*this, data, dateFormats, cs);
}

IfClause defaultIfClause()
{
    IfClause clause;
    clause.conditions.append(Condition());
    return clause;
}

IfTable defaultIfTable()
{
    IfTable table;
    table.clauses.append(defaultIfClause());
    return table;
}

IfTableMatcher::IfTableMatcher(const IfTable &table, const Dataset *data,
                               const QMap<ColumnIndex, QString> &dateFormats,
                               Qt::CaseSensitivity cs)
{
    m_clauses.reserve(table.clauses.size());
    for (const IfClause &clause : table.clauses) {
        QVector<RowConditionMatcher> conditions;
        conditions.reserve(clause.conditions.size());
        for (const Condition &condition : clause.conditions)
            conditions.append(RowConditionMatcher(condition, data, dateFormats, cs));
        // Clauses without conditions are added too, which keeps the indexes equal to those in
        // table.clauses. Conditions with an empty text also stay, whereas FilterMatcher may leave
        // them out.
        m_clauses.append(conditions);
    }
}

bool IfTableMatcher::clauseMatches(int clause, const QHash<QString, ColumnIndex> &columnsByName,
                                   const RowView &row) const
{
    if (clause < 0 || clause >= m_clauses.size())
        return false;
    const QVector<RowConditionMatcher> &conditions = m_clauses.at(clause);
    // Needed because the loop below would finish without a failure and let an empty clause match
    // every row.
    if (conditions.isEmpty())
        return false;
    for (const RowConditionMatcher &condition : conditions) {
        if (!condition.matches(columnsByName, row))
            return false;
    }
    return true;
}

// Order decides between overlapping clauses: if clauses 1 and 2 both hold, the result is 1 and
// clause 2 is not tested. The result is -1 when none holds, so check it before using it as an
// index.
int IfTableMatcher::firstMatchingClause(const QHash<QString, ColumnIndex> &columnsByName,
                                        const RowView &row) const
{
    for (int i = 0; i < m_clauses.size(); ++i) {
        if (clauseMatches(i, columnsByName, row))
            return i;
    }
    return -1;
}

QString IfTableMatcher::invalidRegexWarning() const
{
    // Reports in clause order, not in the order the failures occurred. Patterns with variables
    // show up only after a row has been tested against them.
    for (const QVector<RowConditionMatcher> &conditions : m_clauses) {
        for (const RowConditionMatcher &condition : conditions) {
            const QString warning = condition.invalidRegexWarning();
            if (!warning.isEmpty())
                return warning;
        }
    }
    return QString();
}
