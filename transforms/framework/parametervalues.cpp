/*
 * Converts structured option values to nested QVariantLists and back. Fields are known only by
 * their position: each writer sets an order and the matching reader takes the same positions back,
 * so a layout change has to be made in both. The plain entry lists go through entriesToVariant()
 * and entriesFromVariant(), while filters, if tables, split specs and verify rules have layouts of
 * their own. Readers check a list's size before they index it, and then skip the short entry or
 * fall back to a default value.
 */
#include "transforms/framework/parametervalues.h"

#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "core/options.h"
#include "transforms/framework/verifyrules.h"

#include "core/dataset.h"

#include <QVariant>

namespace {

// Lists of entries are stored as a list with one inner list per entry.
template <typename T, typename ToList>
QVariant entriesToVariant(const QList<T> &entries, ToList toList)
{
    QVariantList list;
    list.reserve(entries.size());
    // The explicit QVariant keeps an entry as one nested element. Appending the bare list would
    // pick QList's list overload and splice the entry's fields into the outer list.
    for (const T &entry : entries)
        list.append(QVariant(toList(entry)));
    return list;
}

// Inner lists shorter than minimumSize are skipped.
template <typename T, typename FromList>
QList<T> entriesFromVariant(const QVariant &variant, int minimumSize, FromList fromList)
{
    QList<T> entries;
    const QVariantList list = variant.toList();
    for (const QVariant &element : list) {
        const QVariantList entry = element.toList();
        // This check is what allows the fromList callbacks to index up to minimumSize - 1. Longer
        // entries pass as well, and their extra elements go unread.
        if (entry.size() >= minimumSize)
            entries.append(fromList(entry));
    }
    return entries;
}

} // namespace

QList<UniqueColumnOption> defaultUniqueOptions(const Dataset *data)
{
    // Without a first column there is nothing to refer to, so the option starts empty.
    if (!data || data->columnCount() < 1)
        return {};
    // The aggregation is given explicitly as 0, because the struct's own default is 1.
    return {UniqueColumnOption{data->columnRef(ColumnIndex(0)), 0}};
}

QVariant filterSpecToVariant(const FilterSpec &spec)
{
    // The two flags take positions 0 and 1, so term i is stored at position i + 2.
    QVariantList list{spec.keep, spec.matchAny};
    list.reserve(2 + spec.terms.size());
    for (const Condition &term : spec.terms)
        list.append(QVariant(QVariantList{term.column.toVariant(), term.op, term.text}));
    return list;
}

QVariant ifTableToVariant(const IfTable &table)
{
    QVariantList list;
    list.reserve(table.clauses.size() + 1);
    for (const IfClause &clause : table.clauses) {
        // Conditions are flattened into their clause's list, the result last.
        QVariantList flat;
        // Three elements per condition plus the result: a clause with two conditions takes 2 * 3 +
        // 1 = 7.
        flat.reserve(clause.conditions.size() * 3 + 1);
        for (const Condition &condition : clause.conditions)
            flat << condition.column.toVariant() << condition.op << condition.text;
        flat.append(clause.result);
        list.append(QVariant(flat));
    }
    // The else result is written even for a table without clauses, so a written table is never an
    // empty list, which the reader would take as a missing value.
    list.append(table.elseResult);
    return list;
}

QVariant columnRenamesToVariant(const QList<ColumnRename> &renames)
{
    return entriesToVariant(renames, [](const ColumnRename &rename) {
        return QVariantList{rename.column.toVariant(), rename.newName};
    });
}

QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms)
{
    return entriesToVariant(terms, [](const ReplaceTerm &term) {
        return QVariantList{term.matchType, term.replace, term.with};
    });
}

QVariant sortLevelsToVariant(const QList<SortLevel> &levels)
{
    return entriesToVariant(levels, [](const SortLevel &level) {
        return QVariantList{level.column.toVariant(), level.ascending};
    });
}

QVariant splitRowsSpecToVariant(const SplitRowsSpec &spec)
{
    // The reader accepts this list only with all six elements present.
    return QVariantList{spec.mode,        spec.times,          spec.every,
                        spec.startColumn.toVariant(), spec.matchOperation, spec.matchValue};
}

QVariant uniqueOptionsToVariant(const QList<UniqueColumnOption> &options)
{
    return entriesToVariant(options, [](const UniqueColumnOption &option) {
        return QVariantList{option.column.toVariant(), option.aggregation};
    });
}

QVariant verifyRulesToVariant(const VerifyRules &rules)
{
    QVariantList datasetRules;
    for (const VerifyRule &rule : rules.datasetRules())
        datasetRules.append(rule.toVariant());
    // columnRules() only creates lists for columns without one; these all have one.
    VerifyRules copy = rules;
    QVariantList columns;
    for (const ColumnRef &column : rules.ruleColumns()) {
        QVariantList columnRules;
        for (const VerifyRule &rule : copy.columnRules(column))
            columnRules.append(rule.toVariant());
        // An entry holds the column, its type and its rule list; the reader skips entries with
        // fewer than three elements.
        columns.append(QVariant(QVariantList{column.toVariant(), rules.columnType(column),
                                             QVariant(columnRules)}));
    }
    // Both parts are written even when empty, since the reader gives up on a list with fewer than
    // two elements.
    return QVariantList{QVariant(datasetRules), QVariant(columns)};
}

FilterSpec filterSpecFromVariant(const QVariant &variant)
{
    FilterSpec spec;
    const QVariantList list = variant.toList();
    // A shorter list leaves both flags at their defaults, and the loop below then has nothing to
    // read.
    if (list.size() >= 2) {
        spec.keep = list.at(0).toBool();
        spec.matchAny = list.at(1).toBool();
    }
    for (int i = 2; i < list.size(); ++i) {
        const QVariantList term = list.at(i).toList();
        // A term that is too short is dropped alone; those after it are still read.
        if (term.size() >= 3) {
            spec.terms.append(Condition(ColumnRef::fromVariant(term.at(0)), term.at(1).toInt(),
                                        term.at(2).toString()));
        }
    }
    return spec;
}

IfTable ifTableFromVariant(const QVariant &variant)
{
    QVariantList list = variant.toList();
    // A variant that holds no list also converts to an empty one, and so gives the default table
    // too.
    if (list.isEmpty())
        return defaultIfTable();
    IfTable table;
    // The else result has to come off the end first, or the loop would read it as another clause.
    table.elseResult = list.takeLast().toString();
    for (const QVariant &element : qAsConst(list)) {
        QVariantList flat = element.toList();
        IfClause clause;
        if (!flat.isEmpty())
            clause.result = flat.takeLast().toString();
        // With the result removed, the rest is groups of three: six elements are read at i = 0 and
        // 3. One or two elements left over at the end are ignored.
        for (int i = 0; i + 2 < flat.size(); i += 3) {
            clause.conditions.append(Condition(ColumnRef::fromVariant(flat.at(i)),
                                               flat.at(i + 1).toInt(), flat.at(i + 2).toString()));
        }
        table.clauses.append(clause);
    }
    return table;
}

QList<ColumnRename> columnRenamesFromVariant(const QVariant &variant)
{
    return entriesFromVariant<ColumnRename>(variant, 2, [](const QVariantList &entry) {
        return ColumnRename{ColumnRef::fromVariant(entry.at(0)), entry.at(1).toString()};
    });
}

QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<ReplaceTerm>(variant, 3, [](const QVariantList &entry) {
        return ReplaceTerm{toReplaceMatchType(entry.at(0).toInt()), entry.at(1).toString(),
                           entry.at(2).toString()};
    });
}

QList<SortLevel> sortLevelsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<SortLevel>(variant, 2, [](const QVariantList &entry) {
        return SortLevel{ColumnRef::fromVariant(entry.at(0)), entry.at(1).toBool()};
    });
}

SplitRowsSpec splitRowsSpecFromVariant(const QVariant &variant)
{
    SplitRowsSpec spec;
    const QVariantList list = variant.toList();
    // All or nothing: a short list gives the default spec, not a partly filled one.
    if (list.size() < 6)
        return spec;
    spec.mode = list.at(0).toInt();
    // Both counts are clamped to 1-9999: a stored 0, or text that is no number and so converts to
    // 0, becomes 1, and 20000 becomes 9999.
    spec.times = qBound(SplitRowsSpec::minimumCount, list.at(1).toInt(), SplitRowsSpec::maximumCount);
    spec.every = qBound(SplitRowsSpec::minimumCount, list.at(2).toInt(), SplitRowsSpec::maximumCount);
    spec.startColumn = ColumnRef::fromVariant(list.at(3));
    spec.matchOperation = list.at(4).toInt();
    spec.matchValue = list.at(5).toString();
    return spec;
}

QList<UniqueColumnOption> uniqueOptionsFromVariant(const QVariant &variant)
{
    return entriesFromVariant<UniqueColumnOption>(variant, 2, [](const QVariantList &entry) {
        return UniqueColumnOption{ColumnRef::fromVariant(entry.at(0)), entry.at(1).toInt()};
    });
}

VerifyRules verifyRulesFromVariant(const QVariant &variant, int *unknownSeverities)
{
    VerifyRules rules;
    // Set before the early return below, so that the caller gets a defined count on that path too.
    if (unknownSeverities)
        *unknownSeverities = 0;
    const QVariantList list = variant.toList();
    if (list.size() < 2)
        return rules;
    for (const QVariant &stored : list.at(0).toList()) {
        const VerifyRule rule = datasetRuleFromVariant(stored);
        if (rule.isValidDatasetRule())
            rules.setDatasetRule(rule.ruleId, rule.value, rule.severity, rule.enabled);
    }
    for (const QVariant &element : list.at(1).toList()) {
        const QVariantList entry = element.toList();
        if (entry.size() < 3)
            continue;
        const ColumnRef column = ColumnRef::fromVariant(entry.at(0));
        // Set outside the rule loop, so an entry with an empty rule list still passes its type on.
        rules.setColumnType(column, entry.at(1).toInt());
        for (const QVariant &stored : entry.at(2).toList()) {
            const VerifyRule rule = columnRuleFromVariant(stored);
            if (rule.isValidColumnRule())
                rules.addColumnRule(column, rule.ruleId, rule.value, rule.severity, rule.enabled);
        }
    }
    // Runs after the dataset and column rules are added, so that one call covers both, and whether
    // or not the caller wants the count. Rules dropped above as invalid are not part of it.
    const int clamped = rules.clampSeverities();
    if (unknownSeverities)
        *unknownSeverities = clamped;
    return rules;
}
