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

// The origin of unplacedColumnRef(): no node has it.
const int unplacedOrigin = -2;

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
    now.place = index.value() + 1;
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

// The places where the source shows each name, made at the first question.
class NamePlaces
{
public:
    explicit NamePlaces(const Dataset *source) : m_source(source) {}

    // Where a remembered column stands now: the columns the source shows under its
    // name that, when the makers of both are known, their makers named alike.
    // Without a header the names are the numbers, which find nothing.
    QList<ColumnIndex> of(const BoundColumn &was, Upstream &upstream)
    {
        QList<ColumnIndex> places;
        if (!m_source->hasHeader())
            return places;
        if (!m_built) {
            m_built = true;
            for (int c = 0; c < m_source->columnCount(); ++c)
                m_places.insert(shownName(m_source, ColumnIndex(c)), c);
        }
        QList<int> columns = m_places.values(was.name);
        std::sort(columns.begin(), columns.end());
        for (int c : qAsConst(columns)) {
            const ColumnIndex index(c);
            if (was.originKnown) {
                const BoundColumn there = boundColumnNow(m_source, index, m_source->columnRef(index), upstream);
                if (there.originKnown && there.originName != was.originName)
                    continue;
            }
            places.append(index);
        }
        return places;
    }

private:
    const Dataset *m_source;
    bool m_built = false;
    QMultiHash<QString, int> m_places;
};

// "3", "3 and 5", "3, 5 and 8".
QString placeList(const QList<ColumnIndex> &places)
{
    QStringList numbers;
    for (const ColumnIndex &index : places)
        numbers.append(QString::number(index.value() + 1));
    const QString last = numbers.takeLast();
    return numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString followedText(const QString &option, const QString &name, int from, int to)
{
    return QStringLiteral("Option \"%1\": column \"%2\" moved from column %3 to column %4")
        .arg(option, name)
        .arg(from)
        .arg(to);
}

QString notInInputText(const QString &option, const QString &was, const QString &now)
{
    return QStringLiteral("Option \"%1\": column \"%2\" is not in the input; \"%3\", now at its place, used instead")
        .arg(option, was, now);
}

QString goneText(const QString &option, const QString &was)
{
    return QStringLiteral("Option \"%1\": column \"%2\" is gone").arg(option, was);
}

// The name is at several other places: which one is meant is the user's to say.
QString severalPlacesText(const QString &option, const QString &was, const QList<ColumnIndex> &places,
                          const QString &now)
{
    const QString found =
        QStringLiteral("Option \"%1\": column \"%2\" is at columns %3 of the input").arg(option, was, placeList(places));
    const QString choose = QStringLiteral("choose the column in the option");
    if (now.isNull())
        return found + QStringLiteral(": ") + choose;
    return found + QStringLiteral("; \"%1\", now at its place, used instead: ").arg(now) + choose;
}

// The value of an option of that kind with every reference replaced by map's. In
// per-column values (Unique, verify rules) an entry whose reference stays and that
// a moved entry now names is dropped, so that the moved entry is the one that counts.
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
        QList<ColumnRename> renames = columnRenamesFromVariant(value);
        for (ColumnRename &rename : renames)
            mapped(rename.column);
        return columnRenamesToVariant(renames);
    }
    case ParameterKind::SplitRows: {
        SplitRowsSpec spec = splitRowsSpecFromVariant(value);
        mapped(spec.startColumn);
        return splitRowsSpecToVariant(spec);
    }
    case ParameterKind::Unique: {
        QList<UniqueColumnOption> options = uniqueOptionsFromVariant(value);
        QVector<bool> moved(options.size());
        for (int i = 0; i < options.size(); ++i)
            moved[i] = mapped(options[i].column);
        QList<UniqueColumnOption> kept;
        for (int i = 0; i < options.size(); ++i) {
            if (moved.at(i) || !targets.contains(options.at(i).column))
                kept.append(options.at(i));
        }
        return uniqueOptionsToVariant(kept);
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

bool Parameter::checkBoundColumns(QStringList *warnings, QStringList *infos)
{
    const Dataset *data = sourceData();
    if (!data)
        return true;
    bool ok = true;
    for (const QString &name : qAsConst(m_goneColumns)) {
        warnings->append(goneText(m_label, name));
        ok = false;
    }
    QHash<ColumnRef, BoundColumn> bound;
    QHash<ColumnRef, ColumnRef> moves;
    Upstream upstream(m_sourceNode);
    NamePlaces names(data);
    for (const ColumnRef &ref : boundColumnRefs()) {
        const auto it = m_boundColumns.constFind(ref);
        const ColumnIndex index = data->columnIndex(ref);
        if (it == m_boundColumns.constEnd()) {
            // Without a remembered name (a document from before names were kept)
            // the option runs as it always did.
            if (index.isValid())
                bound.insert(ref, boundColumnNow(data, index, ref, upstream));
            continue;
        }
        const BoundColumn &was = it.value();
        BoundColumn now;
        if (index.isValid()) {
            now = boundColumnNow(data, index, ref, upstream);
            if (!isMoved(was, now)) {
                bound.insert(ref, now);
                continue;
            }
        }
        // Another column, or none, at the place: the name finds where it went.
        QList<ColumnIndex> places = names.of(was, upstream);
        places.removeAll(index);
        if (places.size() == 1) {
            const ColumnIndex place = places.first();
            const ColumnRef there = data->columnRef(place);
            moves.insert(ref, there);
            bound.insert(there, boundColumnNow(data, place, there, upstream));
            infos->append(followedText(m_label, was.name, was.place > 0 ? was.place : index.value() + 1,
                                       place.value() + 1));
            continue;
        }
        // Only where the name is nowhere, or at several places, does the place decide.
        if (index.isValid()) {
            const bool byOrigin = was.originKnown && now.originKnown;
            const QString nowName = byOrigin ? now.originName : now.name;
            warnings->append(places.isEmpty()
                                 ? notInInputText(m_label, byOrigin ? was.originName : was.name, nowName)
                                 : severalPlacesText(m_label, was.name, places, nowName));
            bound.insert(ref, now);
        } else {
            warnings->append(places.isEmpty() ? goneText(m_label, was.name)
                                              : severalPlacesText(m_label, was.name, places, QString()));
            bound.insert(ref, was);
            ok = false;
        }
    }
    if (!moves.isEmpty()) {
        bool changed = false;
        m_value = mappedValue(m_kind, m_value, [&moves](const ColumnRef &ref) { return moves.value(ref, ref); },
                              &changed);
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

ColumnRef Parameter::unplacedColumnRef(int number)
{
    return ColumnRef(unplacedOrigin, uint(number));
}

QSet<int> Parameter::pendingBoundNumbers() const
{
    QSet<int> numbers;
    const QStringList fields = splitUnitSeparated(m_pendingBoundColumns);
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const int number = fields.at(i).toInt();
        if (number > 0)
            numbers.insert(number);
    }
    return numbers;
}

void Parameter::applyPendingBoundColumns()
{
    m_boundColumns.clear();
    m_goneColumns.clear();
    const QStringList fields = splitUnitSeparated(m_pendingBoundColumns);
    m_pendingBoundColumns.clear();
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QString name = percentDecode(fields.at(i + 1));
        const int number = fields.at(i).toInt();
        ColumnRef ref = columnRefFromNumber(ColumnNumber(number));
        if (ref.isNull() && number > 0)
            ref = unplacedColumnRef(number); // the reference the value was read with
        if (ref.isNull()) {
            if (!m_goneColumns.contains(name))
                m_goneColumns.append(name);
        } else {
            BoundColumn column;
            column.name = name;
            column.place = number;
            m_boundColumns.insert(ref, column);
        }
    }
    // Only what the value still names; the rest are learned at the first run.
    rememberBoundColumns();
}

void Parameter::renumberColumnOrigins(const QHash<int, int> &copiedIds)
{
    const auto renumbered = [&copiedIds](const ColumnRef &ref) {
        const auto it = copiedIds.constFind(ref.originNodeId());
        if (ref.isNull() || it == copiedIds.constEnd())
            return ref;
        return ColumnRef(it.value(), ref.serial());
    };
    bool changed = false;
    const QVariant value = mappedValue(m_kind, m_value, renumbered, &changed);
    if (changed)
        m_value = value;

    QHash<ColumnRef, BoundColumn> bound;
    for (auto it = m_boundColumns.constBegin(); it != m_boundColumns.constEnd(); ++it)
        bound.insert(renumbered(it.key()), it.value());
    m_boundColumns = bound;
}
