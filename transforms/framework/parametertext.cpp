// The text form of parameter values in the project document.

#include "transforms/framework/parameter.h"

#include "graph/node.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/matchoperator.h"
#include "core/options.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include "core/dataset.h"
#include "core/texthelpers.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// The two If markers are written and compared in raw form, before decoding. The rename marker is
// encoded like a name when written, and compared after decoding.
const QString startIfMarker = QStringLiteral("*StartIf*");
const QString endIfMarker = QStringLiteral("*EndIf*");
const QString noRenameMarker = QStringLiteral("*NORENAME*");

// Documents before this version numbered Is empty and Is not empty 14 and 15.
const int emptinessOperatorsMovedVersion = 57;

QString number(int value)
{
    return QString::number(value);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A field read as a number; anything else reads as 0.
int toInt(const QString &field)
{
    return field.toInt();
}

// The text as a whole number, when it is one.
std::optional<int> wholeNumber(const QString &text)
{
    // The flag separates a real 0 from text that is no number, which toInt would also turn into 0.
    // Callers use this to skip a bad field or to keep the old value.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The numbers older documents used for the emptiness operators now belong to the fuzzy ones, so
// the document's version decides which is meant. A result is not changed by a second pass, which
// matters because pending text is repaired in setPendingText and passes through here again in
// readText.
int repairedOperator(int op, int documentVersion)
{
    if (documentVersion < emptinessOperatorsMovedVersion) {
        if (op == MatchFuzzy90)
            return MatchIsEmpty;
        if (op == MatchFuzzy80)
            return MatchIsNotEmpty;
    }
    return op;
}

// The fields of a stored text, separators and encoding as the document holds them.
// Fields are split before they are decoded, so a decoded text may hold any character.
class Fields
{
public:
    explicit Fields(const QString &text) : m_raw(splitUnitSeparated(text)) {}

    int size() const { return m_raw.size(); }
    // There is no range check in the accessors, so callers must keep the position below size().
    const QString &raw(int i) const { return m_raw.at(i); }
    QString text(int i) const { return percentDecode(m_raw.at(i)); }
    // The global qualifier reaches the free function, which this member of the same name would
    // otherwise hide.
    int toInt(int i) const { return ::toInt(m_raw.at(i)); }
    void setRaw(int i, const QString &field) { m_raw[i] = field; }
    QString joined() const { return joinUnitSeparated(m_raw); }

private:
    QStringList m_raw;
};

// Positions of the fields of a FilterColumns text: keep, matchAny, then three per term.
int filterTermCount(const Fields &fields)
{
    // Five fields are the least that hold one term: two flags and three term fields. The division
    // drops an incomplete term at the end, so 9 fields give (9 - 2) / 3 = 2 terms and the last
    // field is ignored.
    return fields.size() >= 5 ? (fields.size() - 2) / 3 : 0;
}

int filterTermStart(int term)
{
    // Term 1 starts at 2 + 3 = 5, with its column at 5, its operator at 6 and its text at 7.
    return 2 + term * 3;
}

// Where the reader finds the parts of an If text: for each complete branch the first
// field of each condition (column, operator, text) and the field of its result.
struct IfLayout
{
    struct Clause
    {
        QVector<int> conditions;
        // Set when the end marker is found. A clause joins the layout only after that, so readers
        // of the layout never meet -1.
        int result = -1;
    };
    QVector<Clause> clauses;
};

// Shared by readText and the operator repair in setPendingText, so that both agree on which fields
// are operators. For *StartIf*, 2, 0, abc, *EndIf*, yes, no the last index is 6, the one condition
// starts at 1 and the result is at 5. Field 6 is left as the else result.
IfLayout ifLayout(const Fields &fields)
{
    IfLayout layout;
    // The last field is the else result.
    const int end = fields.size() - 1;
    int i = 0;
    while (i < end) {
        const QString &field = fields.raw(i++);
        // The shortest branch after its start marker has five fields: column, operator, text, end
        // marker and result. Fields that are no start marker, or have too few after them, are
        // passed over.
        if (field != startIfMarker || end - i < 5)
            continue;
        IfLayout::Clause clause;
        // With five fields left before the else result, both the marker test three fields on and
        // the result after it stay in front of the else field. If the fields run short before an
        // end marker appears, the branch is dropped whole.
        while (end - i >= 5) {
            clause.conditions.append(i);
            i += 3;
            if (fields.raw(i) == endIfMarker) {
                clause.result = i + 1;
                i += 2;
                layout.clauses.append(clause);
                break;
            }
        }
    }
    return layout;
}

// True when the operator field changed.
bool repairOperatorField(Fields &fields, int position, int documentVersion)
{
    // A field is rewritten only when its number changes, so one that is no number reads as 0 and
    // keeps its original text.
    const int op = fields.toInt(position);
    const int repaired = repairedOperator(op, documentVersion);
    if (repaired == op)
        return false;
    fields.setRaw(position, number(repaired));
    return true;
}

QString shortestRealText(double value)
{
    // Writes the fewest digits that read back as the same double, so saving and loading do not
    // alter the value: 0.1 is stored as 0.1, not as a long expansion.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A rule takes five fields: the count, then id, value, severity and enabled flag. readRule takes
// them in this order, so the two must change together.
void appendRule(QStringList &fields, const VerifyRule &rule, int kind)
{
    // The count of the fields that follow for the rule.
    fields << QStringLiteral("4") << number(rule.ruleId) << percentEncode(verifyRuleValueToExactText(rule.value, kind))
           << number(rule.severity) << flag(rule.enabled);
}

// Reads the rule part of a VerifyRules text. Each rule is preceded by the count of
// its fields, so that fields a later version adds are skipped; a count beyond the
// end of the text loses the rest.
template <typename RefOf>
void readVerifyRules(const Fields &fields, VerifyRules &rules, RefOf refOf)
{
    const int n = fields.size();
    int i = 0;
    // Reads one rule at i and moves i past it. It returns false when the text is cut short, which
    // ends the whole reading. Callers make sure that i is below n, since the count is read without
    // a check.
    const auto readRule = [&](auto apply) {
        int k = fields.toInt(i++);
        if (n - i < k) {
            i = n;
            return false;
        }
        // A count of 6 applies the first four fields and skips two; a count below 4 applies
        // nothing and is skipped whole.
        if (k >= 4) {
            apply(fields.toInt(i), fields.text(i + 1), fields.toInt(i + 2), fields.toInt(i + 3) != 0);
            i += 4;
            k -= 4;
        }
        // A negative count must not move i backwards, which would read the same fields again.
        i += qMax(k, 0);
        return true;
    };

    const int datasetRuleCount = fields.toInt(i++);
    // The test of i against n stops the loop when the stored count promises more rules than the
    // text holds.
    for (int r = 0; r < datasetRuleCount && i < n; ++r) {
        const bool read = readRule([&](int id, const QString &value, int severity, bool enabled) {
            // A rule with an unknown id is not stored, but readRule still steps over its fields,
            // so the rules after it are read from the right place.
            if (id >= 0 && id <= 5)
                rules.setDatasetRule(id, datasetRuleValueFromText(id, value), severity, enabled);
        });
        if (!read)
            return;
    }
    // A column starts with three fields: its number, its type and its rule count. Fewer than three
    // left over at the end are ignored.
    while (n - i >= 3) {
        const ColumnRef column = refOf(fields.toInt(i));
        rules.setColumnType(column, fields.toInt(i + 1));
        const int ruleCount = fields.toInt(i + 2);
        i += 3;
        for (int r = 0; r < ruleCount && i < n; ++r) {
            const bool read = readRule([&](int id, const QString &value, int severity, bool enabled) {
                if (id >= 0 && id <= 48)
                    rules.addColumnRule(column, id, columnRuleValueFromText(id, value), severity, enabled);
            });
            if (!read)
                return;
        }
    }
}

} // namespace

QString Parameter::toText() const
{
    // Text not yet parsed is handed back as it is held, so a document saved before its source has
    // run keeps the option. m_value does not reflect that text yet.
    if (m_hasPendingText)
        return m_pendingText;

    const Dataset *data = sourceData();
    QStringList fields;
    switch (m_kind) {
    case ParameterKind::SingleColumn:
        return number(column().value());
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        for (ColumnNumber n : columnNumbersFromVariant(m_value))
            fields.append(number(n.value()));
        break;
    case ParameterKind::SortColumns:
        if (!data)
            return QString();
        for (const SortLevel &level : sortLevels()) {
            // The sign carries the direction, so a descending sort by column 3 is stored as -3.
            // Zero could carry no direction and names no column, so such a level is left out.
            const int n = columnNumber(level.column).value();
            if (n > 0)
                fields.append(number(level.ascending ? n : -n));
        }
        break;
    case ParameterKind::FilterColumns: {
        if (!data)
            return QString();
        const FilterSpec spec = filterSpec();
        fields << flag(spec.keep) << flag(spec.matchAny);
        for (const Condition &term : spec.terms) {
            fields << number(columnNumber(term.column).value()) << number(term.op)
                   << percentEncode(term.text);
        }
        break;
    }
    case ParameterKind::Bool:
        return flag(toBool());
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        return percentEncode(toString());
    case ParameterKind::Int:
        return number(toInt());
    case ParameterKind::Char:
        return percentEncode(QString(toChar()));
    case ParameterKind::If: {
        // References can be turned into column numbers only through the source, so without one the
        // text is empty.
        if (!data)
            return QString();
        const IfTable table = ifTable();
        for (const IfClause &clause : table.clauses) {
            fields.append(startIfMarker);
            for (const Condition &condition : clause.conditions) {
                fields << number(columnNumber(condition.column).value()) << number(condition.op)
                       << percentEncode(condition.text);
            }
            fields << endIfMarker << percentEncode(clause.result);
        }
        // The else result must stay last, because ifLayout takes the last field for it without a
        // marker.
        fields.append(percentEncode(table.elseResult));
        break;
    }
    case ParameterKind::RenameColumns: {
        if (!data)
            return QString();
        // Should a column be listed twice, the later new name replaces the earlier one here.
        QHash<ColumnRef, QString> newNames;
        for (const ColumnRename &rename : columnRenames())
            newNames.insert(rename.column, rename.newName);
        // One field is written per source column, and its position tells the column. With three
        // columns and the second renamed to Total, the fields are the marker, Total and the
        // marker. The marker also keeps an unchanged column apart from one whose new name is
        // empty.
        for (int c = 0; c < data->columnCount(); ++c) {
            const auto it = newNames.constFind(data->columnRef(ColumnIndex(c)));
            fields.append(percentEncode(it != newNames.constEnd() ? it.value() : noRenameMarker));
        }
        break;
    }
    case ParameterKind::SplitRows: {
        // These six fields are read back by position in readText, so their order must not change
        // on one side alone.
        const SplitRowsSpec spec = splitRowsSpec();
        fields << number(spec.mode) << number(spec.times) << number(spec.every)
               << number(columnNumber(spec.startColumn).value()) << number(spec.matchOperation)
               << percentEncode(spec.matchValue);
        break;
    }
    case ParameterKind::Unique: {
        if (!data)
            return QString();
        QHash<ColumnRef, int> aggregations;
        for (const UniqueColumnOption &option : uniqueOptions())
            aggregations.insert(option.column, option.aggregation);
        // As with renames, the position tells the column. A column without an option is written as
        // 1, so that the later ones do not shift.
        for (int c = 0; c < data->columnCount(); ++c)
            fields.append(number(aggregations.value(data->columnRef(ColumnIndex(c)), 1)));
        break;
    }
    case ParameterKind::ReplaceTerms:
        for (const ReplaceTerm &term : replaceTerms())
            fields << number(term.matchType) << percentEncode(term.replace) << percentEncode(term.with);
        break;
    case ParameterKind::Real:
        return shortestRealText(toReal());
    case ParameterKind::VerifyRules: {
        if (!data)
            return QString();
        VerifyRules rules = verifyRules();
        const QList<VerifyRule> datasetRules = rules.datasetRules();
        // The count comes first because nothing else marks where the dataset rules end and the
        // columns begin.
        fields.append(number(datasetRules.size()));
        for (const VerifyRule &rule : datasetRules)
            appendRule(fields, rule, datasetRuleValueKind(rule.ruleId));
        // In the table's column order, which the text stores the columns by.
        QList<ColumnRef> columns = rules.ruleColumns();
        // The sort is stable, so columns that yield the same number keep their order from
        // ruleColumns().
        std::stable_sort(columns.begin(), columns.end(), [this](const ColumnRef &a, const ColumnRef &b) {
            return columnNumber(a).value() < columnNumber(b).value();
        });
        for (const ColumnRef &column : qAsConst(columns)) {
            const QList<VerifyRule> columnRules = rules.columnRules(column);
            // A column without rules is left out together with its column type.
            if (columnRules.isEmpty())
                continue;
            fields << number(columnNumber(column).value()) << number(rules.columnType(column))
                   << number(columnRules.size());
            for (const VerifyRule &rule : columnRules)
                appendRule(fields, rule, columnRuleValueKind(rule.ruleId));
        }
        break;
    }
    }
    return joinUnitSeparated(fields);
}

// Keeps the text without parsing it, since column numbers mean something only once the source's
// columns are known. m_value stays as it was until applyPendingText runs.
void Parameter::setPendingText(const QString &text, int documentVersion)
{
    m_pendingText = text;
    m_pendingVersion = documentVersion;
    m_hasPendingText = true;
    m_binding.setPendingText(QString()); // the caller gives the text's own, when it has them

    // Renumber the old emptiness operators now, so that saving the document again
    // before the text is parsed keeps its meaning under the current numbering.
    if (documentVersion >= emptinessOperatorsMovedVersion || text.isEmpty())
        return;
    Fields fields(text);
    bool repaired = false;
    if (m_kind == ParameterKind::FilterColumns) {
        // The operator is the second field of a term, hence the + 1.
        for (int term = 0; term < filterTermCount(fields); ++term)
            repaired |= repairOperatorField(fields, filterTermStart(term) + 1, documentVersion);
    } else if (m_kind == ParameterKind::If) {
        for (const IfLayout::Clause &clause : ifLayout(fields).clauses) {
            for (int start : clause.conditions)
                repaired |= repairOperatorField(fields, start + 1, documentVersion);
        }
    }
    // Text that needed no repair is kept exactly as it came. m_pendingVersion still holds the
    // document's version, and the second repair in readText leaves the new numbers alone.
    if (repaired)
        m_pendingText = fields.joined();
}

void Parameter::applyPendingText()
{
    if (!m_hasPendingText)
        return;
    // The source's columns may still change until its node is up to date, so the text stays
    // pending and a later call can try again. A parameter without a source node is not held back.
    if (m_sourceNode && m_sourceNode->status() != Node::UpToDate)
        return;
    // A column the document named beyond the source's columns keeps a reference
    // of its own, so that its name can find it at another place.
    readText(m_pendingText, m_pendingVersion, pendingBoundNumbers());
    // Must follow readText, because it ends by remembering the columns that the new value names.
    applyPendingBoundColumns();
    m_hasPendingText = false;
    m_pendingText.clear();
}

// No numbers are given as unplaced, so a column number beyond the source's columns yields a null
// reference.
void Parameter::fromText(const QString &text, int documentVersion)
{
    readText(text, documentVersion, QSet<int>());
}

// SingleColumn, Bool, Int and Real keep their old value when the text is no number, while the list
// and table kinds are replaced, by an empty or default value if nothing can be read. m_value is
// set directly, not through setValue, so remembering the bound columns is left to the caller.
void Parameter::readText(const QString &text, int documentVersion, const QSet<int> &unplaced)
{
    const Dataset *data = sourceData();
    const Fields fields(text);
    const bool hasText = !text.isEmpty();
    // A number that names no source column gives a null reference, unless the document recorded a
    // name for it. Then it gets an unplaced reference that checkBoundColumns can work with later.
    const auto refOf = [this, data, &unplaced](int n) {
        const ColumnRef ref = columnRefFromNumber(ColumnNumber(n));
        return ref.isNull() && data && unplaced.contains(n) ? ColumnBinding::unplacedRef(n) : ref;
    };

    switch (m_kind) {
    case ParameterKind::SingleColumn:
        if (const auto n = wholeNumber(text))
            m_value = refOf(*n).toVariant();
        return;
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        QList<ColumnRef> refs;
        // Empty text must give an empty list, so the fields are not looked at then. Fields that
        // are no number or name no column are skipped.
        for (int i = 0; hasText && i < fields.size(); ++i) {
            const auto n = wholeNumber(fields.raw(i));
            const ColumnRef ref = n ? refOf(*n) : ColumnRef();
            if (!ref.isNull())
                refs.append(ref);
        }
        m_value = columnRefListToVariant(refs);
        return;
    }
    case ParameterKind::SortColumns: {
        QList<SortLevel> levels;
        for (int i = 0; hasText && data && i < fields.size(); ++i) {
            const auto v = wholeNumber(fields.raw(i));
            const ColumnRef ref = v ? refOf(qAbs(*v)) : ColumnRef();
            // A reference that is not null comes only from a parsed number, so v holds a value
            // here. For -3 the column is 3 and the order descending.
            if (!ref.isNull())
                levels.append(SortLevel{ref, *v >= 0});
        }
        m_value = sortLevelsToVariant(levels);
        return;
    }
    case ParameterKind::FilterColumns: {
        FilterSpec spec;
        if (hasText && data) {
            // The two flags are read even when no complete term follows them.
            if (fields.size() >= 2) {
                spec.keep = fields.toInt(0) != 0;
                spec.matchAny = fields.toInt(1) != 0;
            }
            for (int term = 0; term < filterTermCount(fields); ++term) {
                const int start = filterTermStart(term);
                const int op = repairedOperator(fields.toInt(start + 1), documentVersion);
                // As an unsigned number a negative operator becomes very large, so one comparison
                // rejects both ends of the range. The term is then dropped.
                if (uint(op) >= uint(MatchOperatorCount))
                    continue;
                spec.terms.append(Condition(refOf(fields.toInt(start)), op, fields.text(start + 2)));
            }
        }
        m_value = filterSpecToVariant(spec);
        return;
    }
    case ParameterKind::Bool:
        if (const auto n = wholeNumber(text))
            m_value = *n != 0;
        return;
    case ParameterKind::Selection:
        // Kept also when it is no entry, so that saving again loses nothing; the
        // transform falls back to a default with a warning (Transform::selectedIndex).
        m_value = percentDecode(text);
        return;
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        m_value = percentDecode(text);
        return;
    case ParameterKind::Int:
        if (const auto n = wholeNumber(text))
            m_value = *n;
        return;
    case ParameterKind::Char: {
        const QString decoded = percentDecode(text);
        // Only the first character counts. Empty text gives a null character, which isUnset
        // reports as unset.
        m_value = decoded.isEmpty() ? QChar() : decoded.at(0);
        return;
    }
    case ParameterKind::If: {
        IfTable table;
        if (hasText && data && fields.size() >= 1) {
            // Read apart from the clauses, so a text with one field and no complete branch still
            // gives its else result.
            table.elseResult = fields.text(fields.size() - 1);
            for (const IfLayout::Clause &positions : ifLayout(fields).clauses) {
                IfClause clause;
                for (int start : positions.conditions) {
                    clause.conditions.append(
                        Condition(refOf(fields.toInt(start)),
                                  repairedOperator(fields.toInt(start + 1), documentVersion),
                                  fields.text(start + 2)));
                }
                clause.result = fields.text(positions.result);
                table.clauses.append(clause);
            }
        }
        m_value = ifTableToVariant(table);
        return;
    }
    case ParameterKind::RenameColumns: {
        QList<ColumnRename> renames;
        if (hasText && data) {
            for (int i = 0; i < fields.size(); ++i) {
                const QString name = fields.text(i);
                // Field 0 belongs to column 1, hence i + 1. The marker yields a null reference,
                // which the next test leaves out.
                const ColumnRef column = name != noRenameMarker ? refOf(i + 1) : ColumnRef();
                if (!column.isNull())
                    renames.append(ColumnRename{column, name});
            }
        }
        m_value = columnRenamesToVariant(renames);
        return;
    }
    case ParameterKind::SplitRows: {
        SplitRowsSpec spec;
        // A shorter text is not read in part; the specification keeps its defaults.
        if (hasText && fields.size() >= 6) {
            spec.mode = fields.toInt(0);
            spec.times = fields.toInt(1);
            spec.every = fields.toInt(2);
            spec.startColumn = refOf(fields.toInt(3));
            spec.matchOperation = fields.toInt(4);
            spec.matchValue = fields.text(5);
        }
        m_value = splitRowsSpecToVariant(spec);
        return;
    }
    case ParameterKind::Unique: {
        QList<UniqueColumnOption> options;
        // The position gives the column again: fields 1, 0, 1 give column 2 the aggregation 0.
        for (int i = 0; hasText && i < fields.size(); ++i)
            options.append(UniqueColumnOption{refOf(i + 1), fields.toInt(i)});
        m_value = uniqueOptionsToVariant(options);
        return;
    }
    case ParameterKind::ReplaceTerms: {
        QList<ReplaceTerm> terms;
        // An incomplete term at the end is ignored, so 7 fields give two terms.
        for (int i = 0; hasText && i + 2 < fields.size(); i += 3) {
            terms.append(ReplaceTerm{toReplaceMatchType(fields.toInt(i)), fields.text(i + 1),
                                     fields.text(i + 2)});
        }
        m_value = replaceTermsToVariant(terms);
        return;
    }
    case ParameterKind::Real: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        // Text that is no number leaves the old value in place.
        if (ok)
            m_value = v;
        return;
    }
    case ParameterKind::VerifyRules: {
        VerifyRules rules;
        if (hasText && data)
            readVerifyRules(fields, rules, refOf);
        m_value = verifyRulesToVariant(rules);
        return;
    }
    }
}
