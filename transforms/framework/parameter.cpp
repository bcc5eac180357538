/*
 * Holds one option of a transform as a QVariant and translates between its stored column
 * references and 1-based positions in the source table. Reading decodes m_value into references
 * and looks them up in the dataset of m_sourceNode at the time of the call; writing turns numbers
 * into references and stores them through setValue. Nothing resolved is kept, so results can
 * change when the source does. Without a source or dataset, resolution yields 0, a null reference
 * or an empty list. The structured getters decode m_value without touching the source.
 */
#include "transforms/framework/parameter.h"

#include "graph/node.h"
#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include "core/dataset.h"

#include <algorithm>

Parameter::Parameter(ParameterKind kind, const QString &key, const QString &label,
                     const QVariant &value, const QVariant &options)
    : m_kind(kind), m_key(key), m_label(label), m_value(value), m_options(options)
{
}

Parameter::Parameter(ParameterKind kind, const QString &key, const QString &label,
                     Node *source)
    : m_kind(kind), m_key(key), m_label(label), m_sourceNode(source)
{
    // Runs once all members are initialised, since it reads m_kind and m_sourceNode and may call
    // setValue. With a null source the value stays an invalid QVariant.
    applySourceDefault();
}

int Parameter::currentIndex() const
{
    return m_options.toStringList().indexOf(m_value.toString());
}

bool Parameter::isColumnKind() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn:
    case ParameterKind::MultipleColumns:
    case ParameterKind::SortColumns:
    case ParameterKind::FilterColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::If:
    case ParameterKind::RemoveColumns:
    case ParameterKind::Script:
    case ParameterKind::RenameColumns:
    case ParameterKind::SplitRows:
    case ParameterKind::Unique:
    case ParameterKind::VerifyRules:
        return true;
    case ParameterKind::Bool:
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Int:
    case ParameterKind::Char:
    case ParameterKind::ReplaceTerms:
    case ParameterKind::Real:
    case ParameterKind::LongText:
        return false;
    }
    // Reached for a number outside the enum. The switch has no default, so compilers can warn when
    // a new kind is not put into either group.
    return false;
}

ParameterLabelStyle Parameter::labelStyle() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn:
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Int:
    case ParameterKind::Char:
    case ParameterKind::Real:
    case ParameterKind::LongText:
        return LabelBeside;
    case ParameterKind::Bool:
        return LabelOnButton;
    default:
        return NoLabel;
    }
}

void Parameter::setSourceNode(Node *source, bool applyDefault)
{
    // Must come first: applySourceDefault reads the new source, and does nothing when it is null.
    m_sourceNode = source;
    if (applyDefault)
        applySourceDefault();
}

const Dataset *Parameter::sourceData() const
{
    return m_sourceNode ? m_sourceNode->dataset() : nullptr;
}

ColumnRef Parameter::columnRef() const
{
    return ColumnRef::fromVariant(m_value);
}

QList<ColumnRef> Parameter::columnRefList() const
{
    return columnRefListFromVariant(m_value);
}

ColumnNumber Parameter::column() const
{
    return columnNumberFromVariant(m_value);
}

ColumnNumber Parameter::columnNumberFromVariant(const QVariant &variant) const
{
    return columnNumber(ColumnRef::fromVariant(variant));
}

QList<ColumnNumber> Parameter::columns(bool sorted) const
{
    QList<ColumnNumber> numbers = columnNumbersFromVariant(m_value);
    // Unless sorted is set, the order of the stored value carries through: references to columns 3
    // and 1 give 3, 1 instead of 1, 3.
    if (sorted)
        std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QList<ColumnNumber> Parameter::columnNumbersFromVariant(const QVariant &variant) const
{
    QList<ColumnNumber> numbers;
    const Dataset *data = sourceData();
    if (!data)
        return numbers;
    for (const ColumnRef &ref : columnRefListFromVariant(variant)) {
        if (ref.isNull())
            continue;
        const ColumnIndex index = data->columnIndex(ref);
        // References to columns the source does not have are dropped, so the list can be shorter
        // than the stored one and its positions need not match.
        if (index.isValid())
            numbers.append(indexToNumber(index));
    }
    return numbers;
}

ColumnNumber Parameter::columnNumber(const ColumnRef &ref) const
{
    const Dataset *data = sourceData();
    if (ref.isNull() || !data)
        return ColumnNumber(0);
    return indexToNumber(data->columnIndex(ref));
}

ColumnRef Parameter::columnRefFromNumber(ColumnNumber number) const
{
    const Dataset *data = sourceData();
    // Checked before numberToIndex: with 3 columns, 0 and 4 both give the null reference.
    if (!data || number.value() < 1 || number.value() > data->columnCount())
        return ColumnRef();
    return data->columnRef(numberToIndex(number));
}

QVariant Parameter::columnNumberToVariant(ColumnNumber number) const
{
    return columnRefFromNumber(number).toVariant();
}

QVariant Parameter::columnNumbersToVariant(const QList<ColumnNumber> &numbers) const
{
    QList<ColumnRef> refs;
    refs.reserve(numbers.size());
    for (ColumnNumber number : numbers) {
        const ColumnRef ref = columnRefFromNumber(number);
        // Out-of-range numbers vanish here: with 3 columns, {2, 5} stores just column 2.
        if (!ref.isNull())
            refs.append(ref);
    }
    return columnRefListToVariant(refs);
}

QHash<ColumnRef, int> Parameter::sourceColumnRefs() const
{
    QHash<ColumnRef, int> numbers;
    const Dataset *data = sourceData();
    if (!data)
        return numbers;
    // Indexes start at 0 and the stored numbers at 1, so a lookup with QHash::value() gives 0,
    // meaning none, for a column that is not in the source.
    for (int c = 0; c < data->columnCount(); ++c)
        numbers.insert(data->columnRef(ColumnIndex(c)), c + 1);
    return numbers;
}

QStringList Parameter::resolvedColumnRenames() const
{
    QStringList names;
    const Dataset *data = sourceData();
    if (!data)
        return names;
    // Keyed by reference, so a rename follows its column to a new position, and one whose column
    // is gone has no effect. Columns a, b with b renamed to x give a, x.
    QHash<ColumnRef, QString> newNames;
    for (const ColumnRename &rename : columnRenames())
        newNames.insert(rename.column, rename.newName); // a later entry wins
    names.reserve(data->columnCount());
    for (int c = 0; c < data->columnCount(); ++c) {
        const auto it = newNames.constFind(data->columnRef(ColumnIndex(c)));
        names.append(it != newNames.constEnd() ? it.value() : data->columnName(ColumnIndex(c)));
    }
    return names;
}

void Parameter::selectAllColumns()
{
    if (m_kind != ParameterKind::MultipleColumns && m_kind != ParameterKind::RemoveColumns)
        return;
    const Dataset *data = sourceData();
    // Without columns the value is left alone instead of being overwritten by an empty list.
    if (!data || data->columnCount() <= 0)
        return;
    QList<ColumnNumber> numbers;
    numbers.reserve(data->columnCount());
    for (int n = 1; n <= data->columnCount(); ++n)
        numbers.append(ColumnNumber(n));
    setValue(columnNumbersToVariant(numbers));
}

void Parameter::preselectOnlyColumn()
{
    const Dataset *data = sourceData();
    if (!data || data->columnCount() != 1)
        return;
    if (m_kind == ParameterKind::SingleColumn)
        setValue(columnNumberToVariant(ColumnNumber(1)));
    else if (m_kind == ParameterKind::MultipleColumns)
        setValue(columnNumbersToVariant({ColumnNumber(1)}));
}

void Parameter::applySourceDefault()
{
    if (!m_sourceNode)
        return;
    switch (m_kind) {
    case ParameterKind::FilterColumns:
        setValue(filterSpecToVariant(defaultFilterSpec()));
        break;
    case ParameterKind::If:
        setValue(ifTableToVariant(defaultIfTable()));
        break;
    case ParameterKind::SplitRows:
        setValue(splitRowsSpecToVariant(SplitRowsSpec()));
        break;
    case ParameterKind::Unique:
        // The one default here that is built from the source's data, so it depends on the dataset
        // at the time of the call.
        setValue(uniqueOptionsToVariant(defaultUniqueOptions(sourceData())));
        break;
    case ParameterKind::VerifyRules:
        setValue(verifyRulesToVariant(VerifyRules()));
        break;
    // The remaining kinds keep their value, so a new source does not discard a chosen column.
    default:
        break;
    }
}

// Returns a decoded copy: changing it does not affect the parameter until it is encoded and passed
// to setValue. The getters below work the same way.
FilterSpec Parameter::filterSpec() const
{
    return filterSpecFromVariant(m_value);
}

IfTable Parameter::ifTable() const
{
    return ifTableFromVariant(m_value);
}

QList<ColumnRename> Parameter::columnRenames() const
{
    return columnRenamesFromVariant(m_value);
}

QList<ReplaceTerm> Parameter::replaceTerms() const
{
    return replaceTermsFromVariant(m_value);
}

QList<SortLevel> Parameter::sortLevels() const
{
    return sortLevelsFromVariant(m_value);
}

SplitRowsSpec Parameter::splitRowsSpec() const
{
    return splitRowsSpecFromVariant(m_value);
}

QList<UniqueColumnOption> Parameter::uniqueOptions() const
{
    return uniqueOptionsFromVariant(m_value);
}

VerifyRules Parameter::verifyRules() const
{
    return verifyRulesFromVariant(m_value);
}
