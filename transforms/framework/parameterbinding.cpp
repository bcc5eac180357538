// Which columns a column option names and what they were called, so that a run can
// tell when another column, or none, stands at an option's place, and find the
// column where it went. Columns are bound by reference, which for the columns a node
// makes is their place among them: a file read again with a column more or less
// shifts the later ones.

#include "transforms/framework/parameter.h"

#include "core/dataset.h"
#include "core/options.h"
#include "core/texthelpers.h"
#include "graph/node.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include <QSet>

#include <algorithm>

namespace {

class RefList
{
public:
    void add(const ColumnRef &ref)
    {
        if (!ref.isNull() && !m_seen.contains(ref)) {
            m_seen.insert(ref);
            m_refs.append(ref);
        }
    }
    void addConditions(const QList<Condition> &conditions)
    {
        for (const Condition &condition : conditions)
            add(condition.column);
    }
    QList<ColumnRef> refs() const { return m_refs; }

private:
    QList<ColumnRef> m_refs;
    QSet<ColumnRef> m_seen;
};

// The columns with an enabled rule, read from the stored form directly: the verify
// editor stores its whole value at every key.
void addVerifiedColumns(RefList &refs, const QVariant &value)
{
    const QVariantList parts = value.toList();
    if (parts.size() < 2)
        return;
    for (const QVariant &column : parts.at(1).toList()) {
        const QVariantList entry = column.toList();
        if (entry.size() < 3)
            continue;
        for (const QVariant &rule : entry.at(2).toList()) {
            if (rule.toList().value(3).toBool()) {
                refs.add(ColumnRef::fromVariant(entry.at(0)));
                break;
            }
        }
    }
}

// The value of an option of that kind with every reference replaced by map's. In
// per-column values (new names, Unique, verify rules) an entry whose reference stays
// and that a moved entry now names is dropped, so that the moved entry is the one
// that counts, wherever the two stand in the list.
template <typename Map>
QVariant mappedValue(ParameterKind kind, const QVariant &value, Map map, bool *changed)
{
    *changed = false;
    QSet<ColumnRef> targets;
    const auto mapped = [&map, changed, &targets](ColumnRef &ref) {
        const ColumnRef to = map(ref);
        if (ref.isNull() || to == ref)
            return false;
        ref = to;
        targets.insert(to);
        *changed = true;
        return true;
    };
    const auto mapConditions = [&mapped](QList<Condition> &conditions) {
        for (Condition &condition : conditions)
            mapped(condition.column);
    };
    // A list of per-column entries, each naming its column through columnOf.
    const auto followedEntries = [&mapped, &targets](auto entries, auto columnOf) {
        QVector<bool> moved(entries.size());
        for (int i = 0; i < entries.size(); ++i)
            moved[i] = mapped(columnOf(entries[i]));
        decltype(entries) kept;
        for (int i = 0; i < entries.size(); ++i) {
            if (moved.at(i) || !targets.contains(columnOf(entries[i])))
                kept.append(entries.at(i));
        }
        return kept;
    };

    switch (kind) {
    case ParameterKind::SingleColumn: {
        ColumnRef ref = ColumnRef::fromVariant(value);
        mapped(ref);
        return ref.toVariant();
    }
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        QList<ColumnRef> refs = columnRefListFromVariant(value);
        for (ColumnRef &ref : refs)
            mapped(ref);
        return columnRefListToVariant(refs);
    }
    case ParameterKind::SortColumns: {
        QList<SortLevel> levels = sortLevelsFromVariant(value);
        for (SortLevel &level : levels)
            mapped(level.column);
        return sortLevelsToVariant(levels);
    }
    case ParameterKind::FilterColumns: {
        FilterSpec spec = filterSpecFromVariant(value);
        mapConditions(spec.terms);
        return filterSpecToVariant(spec);
    }
    case ParameterKind::If: {
        IfTable table = ifTableFromVariant(value);
        for (IfClause &clause : table.clauses)
            mapConditions(clause.conditions);
        return ifTableToVariant(table);
    }
    case ParameterKind::RenameColumns: {
        return columnRenamesToVariant(followedEntries(
            columnRenamesFromVariant(value), [](ColumnRename &rename) -> ColumnRef & { return rename.column; }));
    }
    case ParameterKind::SplitRows: {
        SplitRowsSpec spec = splitRowsSpecFromVariant(value);
        mapped(spec.startColumn);
        return splitRowsSpecToVariant(spec);
    }
    case ParameterKind::Unique: {
        return uniqueOptionsToVariant(followedEntries(
            uniqueOptionsFromVariant(value), [](UniqueColumnOption &option) -> ColumnRef & { return option.column; }));
    }
    case ParameterKind::VerifyRules: {
        VerifyRules rules = verifyRulesFromVariant(value);
        VerifyRules copy;
        for (const VerifyRule &rule : rules.datasetRules())
            copy.setDatasetRule(rule.ruleId, rule.value, rule.severity, rule.enabled);
        const QList<ColumnRef> columns = rules.ruleColumns();
        QList<ColumnRef> newColumns = columns;
        QVector<bool> moved(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            moved[i] = mapped(newColumns[i]);
        for (int i = 0; i < columns.size(); ++i) {
            if (!moved.at(i) && targets.contains(columns.at(i)))
                continue;
            copy.setColumnType(newColumns.at(i), rules.columnType(columns.at(i)));
            for (const VerifyRule &rule : rules.columnRules(columns.at(i)))
                copy.addColumnRule(newColumns.at(i), rule.ruleId, rule.value, rule.severity, rule.enabled);
        }
        return verifyRulesToVariant(copy);
    }
    default:
        return value;
    }
}

} // namespace

void Parameter::setValue(const QVariant &value)
{
    m_value = value;
    m_binding.clearGone();
    rememberBoundColumns();
}

QList<ColumnRef> Parameter::boundColumnRefs() const
{
    RefList refs;
    switch (m_kind) {
    case ParameterKind::SingleColumn:
        refs.add(columnRef());
        break;
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        for (const ColumnRef &ref : columnRefList())
            refs.add(ref);
        break;
    case ParameterKind::SortColumns:
        for (const SortLevel &level : sortLevels())
            refs.add(level.column);
        break;
    case ParameterKind::FilterColumns:
        refs.addConditions(filterSpec().terms);
        break;
    case ParameterKind::If:
        for (const IfClause &clause : ifTable().clauses)
            refs.addConditions(clause.conditions);
        break;
    case ParameterKind::RenameColumns:
        for (const ColumnRename &rename : columnRenames())
            refs.add(rename.column);
        break;
    case ParameterKind::SplitRows: {
        const SplitRowsSpec spec = splitRowsSpec();
        if (spec.mode == 2)
            refs.add(spec.startColumn);
        break;
    }
    case ParameterKind::Unique:
        for (const UniqueColumnOption &option : uniqueOptions()) {
            if (option.aggregation != UniqueKeepFirst)
                refs.add(option.column);
        }
        break;
    case ParameterKind::VerifyRules:
        addVerifiedColumns(refs, m_value);
        break;
    default:
        break;
    }
    return refs.refs();
}

void Parameter::rememberBoundColumns()
{
    m_binding.remember(m_sourceNode, boundColumnRefs());
}

bool Parameter::checkBoundColumns(QStringList *warnings, QStringList *infos)
{
    QHash<ColumnRef, ColumnRef> moves;
    // Per-column values: a column followed to the place of one that is missing
    // brings its own entry, which replaces the missing column's (mappedValue).
    ColumnChoices choices;
    if (m_kind == ParameterKind::RenameColumns)
        choices.droppedText = QStringLiteral("its new name is dropped");
    else if (m_kind == ParameterKind::Unique)
        choices.droppedText = QStringLiteral("its option is dropped");
    else if (m_kind == ParameterKind::VerifyRules)
        choices.droppedText = QStringLiteral("its rules are dropped");
    const bool ok = m_binding.check(m_sourceNode, boundColumnRefs(), m_label, warnings, infos, &moves,
                                    choices.droppedText.isEmpty() ? nullptr : &choices);
    if (!moves.isEmpty()) {
        bool changed = false;
        m_value = mappedValue(m_kind, m_value, [&moves](const ColumnRef &ref) { return moves.value(ref, ref); },
                              &changed);
    }
    return ok;
}

QString Parameter::boundColumnsText() const
{
    if (m_hasPendingText)
        return m_binding.pendingText();
    return m_binding.text(m_sourceNode, boundColumnRefs());
}

void Parameter::setPendingBoundColumns(const QString &text)
{
    m_binding.setPendingText(text);
}

QSet<int> Parameter::pendingBoundNumbers() const
{
    return m_binding.pendingNumbers();
}

void Parameter::applyPendingBoundColumns()
{
    m_binding.applyPending([this](int number) { return columnRefFromNumber(ColumnNumber(number)); });
    // Only what the value still names; the rest are learned at the first run.
    rememberBoundColumns();
}

void Parameter::renumberColumnOrigins(const QHash<int, int> &copiedIds)
{
    bool changed = false;
    const QVariant value = mappedValue(
        m_kind, m_value, [&copiedIds](const ColumnRef &ref) { return ColumnBinding::renumbered(ref, copiedIds); },
        &changed);
    if (changed)
        m_value = value;
    m_binding.renumberOrigins(copiedIds);
}
