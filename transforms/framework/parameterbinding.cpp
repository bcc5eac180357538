// Which columns a column option names and what they were called, so that a run can
// tell when another column, or none, stands at an option's place. Columns are bound
// by reference, which for the columns a node makes is their place among them: a file
// read again without one of its columns shifts the later ones.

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

// The nodes at or above source, by id: where the columns source holds were made.
class Upstream
{
public:
    explicit Upstream(const Node *source) : m_source(source) {}

    const Node *node(int id)
    {
        if (!m_built) {
            m_built = true;
            QList<const Node *> queue{m_source};
            while (!queue.isEmpty()) {
                const Node *node = queue.takeFirst();
                if (!node || m_nodes.contains(node->id()))
                    continue;
                m_nodes.insert(node->id(), node);
                for (const Node *up : node->upstreamNodes())
                    queue.append(up);
            }
        }
        return m_nodes.value(id);
    }

private:
    const Node *m_source;
    bool m_built = false;
    QHash<int, const Node *> m_nodes;
};

// The name as the option summary shows it: the column number without a header.
QString shownName(const Dataset *data, ColumnIndex index)
{
    if (data->hasHeader() && index.isValid() && index.value() < data->columnCount())
        return data->columnName(index);
    return QString::number(index.value() + 1);
}

BoundColumn boundColumnNow(const Dataset *source, ColumnIndex index, const ColumnRef &ref, Upstream &upstream)
{
    BoundColumn now;
    now.name = shownName(source, index);
    if (const Node *origin = upstream.node(ref.originNodeId())) {
        const Dataset *data = origin->dataset();
        const ColumnIndex there = data->columnIndex(ref);
        if (there.isValid()) {
            now.originName = shownName(data, there);
            now.originKnown = true;
        }
    }
    return now;
}

// Another column at the place: the maker of the column names it otherwise, or, when
// the maker cannot be asked, the source does.
bool isMoved(const BoundColumn &was, const BoundColumn &now)
{
    if (was.originKnown && now.originKnown)
        return was.originName != now.originName;
    return was.name != now.name;
}

QString movedText(const QString &option, const QString &was, const QString &now)
{
    return QStringLiteral("Option \"%1\": column \"%2\" is gone from its place; \"%3\" used instead")
        .arg(option, was, now);
}

QString goneText(const QString &option, const QString &was)
{
    return QStringLiteral("Option \"%1\": column \"%2\" is gone").arg(option, was);
}

} // namespace

void Parameter::setValue(const QVariant &value)
{
    m_value = value;
    m_goneColumns.clear();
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
    const QList<ColumnRef> refs = boundColumnRefs();
    QHash<ColumnRef, BoundColumn> bound;
    const Dataset *data = sourceData();
    Upstream upstream(m_sourceNode);
    for (const ColumnRef &ref : refs) {
        const auto it = m_boundColumns.constFind(ref);
        if (it != m_boundColumns.constEnd()) {
            bound.insert(ref, it.value());
            continue;
        }
        const ColumnIndex index = data ? data->columnIndex(ref) : ColumnIndex();
        if (index.isValid())
            bound.insert(ref, boundColumnNow(data, index, ref, upstream));
    }
    m_boundColumns = bound;
}

bool Parameter::checkBoundColumns(QStringList *messages)
{
    const Dataset *data = sourceData();
    if (!data)
        return true;
    bool ok = true;
    for (const QString &name : qAsConst(m_goneColumns)) {
        messages->append(goneText(m_label, name));
        ok = false;
    }
    QHash<ColumnRef, BoundColumn> bound;
    Upstream upstream(m_sourceNode);
    for (const ColumnRef &ref : boundColumnRefs()) {
        const auto it = m_boundColumns.constFind(ref);
        const ColumnIndex index = data->columnIndex(ref);
        if (!index.isValid()) {
            // Without a remembered name (a document from before names were kept)
            // the option runs as it always did.
            if (it != m_boundColumns.constEnd()) {
                messages->append(goneText(m_label, it->name));
                bound.insert(ref, it.value());
                ok = false;
            }
            continue;
        }
        const BoundColumn now = boundColumnNow(data, index, ref, upstream);
        if (it != m_boundColumns.constEnd() && isMoved(it.value(), now)) {
            const bool byOrigin = it->originKnown && now.originKnown;
            messages->append(movedText(m_label, byOrigin ? it->originName : it->name,
                                       byOrigin ? now.originName : now.name));
        }
        bound.insert(ref, now);
    }
    m_boundColumns = bound;
    return ok;
}

QString Parameter::boundColumnsText() const
{
    if (m_hasPendingText)
        return m_pendingBoundColumns;
    QStringList fields;
    for (const QString &name : m_goneColumns)
        fields << QStringLiteral("0") << percentEncode(name);
    const Dataset *data = sourceData();
    Upstream upstream(m_sourceNode);
    for (const ColumnRef &ref : boundColumnRefs()) {
        const auto it = m_boundColumns.constFind(ref);
        if (it == m_boundColumns.constEnd())
            continue;
        const ColumnIndex index = data ? data->columnIndex(ref) : ColumnIndex();
        QString name = it->name;
        if (index.isValid()) {
            // A column renamed since the last run is stored under its new name; one
            // that another column replaced keeps its own, for the next run to report.
            const BoundColumn now = boundColumnNow(data, index, ref, upstream);
            if (!isMoved(it.value(), now))
                name = now.name;
        }
        fields << QString::number(index.value() + 1) << percentEncode(name);
    }
    return joinUnitSeparated(fields);
}

void Parameter::setPendingBoundColumns(const QString &text)
{
    m_pendingBoundColumns = text;
}

void Parameter::applyPendingBoundColumns()
{
    m_boundColumns.clear();
    m_goneColumns.clear();
    const QStringList fields = splitUnitSeparated(m_pendingBoundColumns);
    m_pendingBoundColumns.clear();
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QString name = percentDecode(fields.at(i + 1));
        const ColumnRef ref = columnRefFromNumber(ColumnNumber(fields.at(i).toInt()));
        if (ref.isNull()) {
            if (!m_goneColumns.contains(name))
                m_goneColumns.append(name);
        } else {
            BoundColumn column;
            column.name = name;
            m_boundColumns.insert(ref, column);
        }
    }
    // Only what the value still names; the rest are learned at the first run.
    rememberBoundColumns();
}

void Parameter::renumberColumnOrigins(const QHash<int, int> &copiedIds)
{
    bool changed = false;
    const auto renumbered = [&copiedIds, &changed](ColumnRef &ref) {
        const auto it = copiedIds.constFind(ref.originNodeId());
        if (ref.isNull() || it == copiedIds.constEnd())
            return;
        ref = ColumnRef(it.value(), ref.serial());
        changed = true;
    };
    const auto renumberConditions = [&renumbered](QList<Condition> &conditions) {
        for (Condition &condition : conditions)
            renumbered(condition.column);
    };

    QVariant value;
    switch (m_kind) {
    case ParameterKind::SingleColumn: {
        ColumnRef ref = columnRef();
        renumbered(ref);
        value = ref.toVariant();
        break;
    }
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        QList<ColumnRef> refs = columnRefList();
        for (ColumnRef &ref : refs)
            renumbered(ref);
        value = columnRefListToVariant(refs);
        break;
    }
    case ParameterKind::SortColumns: {
        QList<SortLevel> levels = sortLevels();
        for (SortLevel &level : levels)
            renumbered(level.column);
        value = sortLevelsToVariant(levels);
        break;
    }
    case ParameterKind::FilterColumns: {
        FilterSpec spec = filterSpec();
        renumberConditions(spec.terms);
        value = filterSpecToVariant(spec);
        break;
    }
    case ParameterKind::If: {
        IfTable table = ifTable();
        for (IfClause &clause : table.clauses)
            renumberConditions(clause.conditions);
        value = ifTableToVariant(table);
        break;
    }
    case ParameterKind::RenameColumns: {
        QList<ColumnRename> renames = columnRenames();
        for (ColumnRename &rename : renames)
            renumbered(rename.column);
        value = columnRenamesToVariant(renames);
        break;
    }
    case ParameterKind::SplitRows: {
        SplitRowsSpec spec = splitRowsSpec();
        renumbered(spec.startColumn);
        value = splitRowsSpecToVariant(spec);
        break;
    }
    case ParameterKind::Unique: {
        QList<UniqueColumnOption> options = uniqueOptions();
        for (UniqueColumnOption &option : options)
            renumbered(option.column);
        value = uniqueOptionsToVariant(options);
        break;
    }
    case ParameterKind::VerifyRules: {
        VerifyRules rules = verifyRules();
        VerifyRules copy;
        for (const VerifyRule &rule : rules.datasetRules())
            copy.setDatasetRule(rule.ruleId, rule.value, rule.severity, rule.enabled);
        for (const ColumnRef &column : rules.ruleColumns()) {
            ColumnRef ref = column;
            renumbered(ref);
            copy.setColumnType(ref, rules.columnType(column));
            for (const VerifyRule &rule : rules.columnRules(column))
                copy.addColumnRule(ref, rule.ruleId, rule.value, rule.severity, rule.enabled);
        }
        value = verifyRulesToVariant(copy);
        break;
    }
    default:
        break;
    }
    if (changed)
        m_value = value;

    QHash<ColumnRef, BoundColumn> bound;
    for (auto it = m_boundColumns.constBegin(); it != m_boundColumns.constEnd(); ++it) {
        ColumnRef ref = it.key();
        renumbered(ref);
        bound.insert(ref, it.value());
    }
    m_boundColumns = bound;
}
