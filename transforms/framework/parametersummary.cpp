// The one-line summary of a parameter's value and the test for an unset option.

#include "transforms/framework/parameter.h"

#include "transforms/framework/filterspec.h"
#include "transforms/framework/iftable.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"

#include "core/dataset.h"
#include "core/numbertext.h"

#include <algorithm>

namespace {

// With five columns chosen, a column list shows three names and then "...", so the ellipsis comes
// on top of this limit.
const int namedItemLimit = 3;

// The items follow in brackets, separated by commas without spaces: "2 column(s)" with A and B
// becomes "2 column(s) (A,B)". An empty list leaves the summary bare instead of adding empty
// brackets.
QString withNames(const QString &summary, const QStringList &items)
{
    if (items.isEmpty())
        return summary;
    return summary + QStringLiteral(" (%1)").arg(items.join(QLatin1Char(',')));
}

QString splitRowsSummary(const SplitRowsSpec &spec)
{
    switch (spec.mode) {
    case 0:
        return QStringLiteral("By matching column names");
    case 1:
        return QStringLiteral("Automatically by column names");
    case 2:
        if (spec.times == 1)
            return QStringLiteral("1 time");
        // arg() fills the lowest-numbered marker first, so times goes to %1 although %2 stands
        // earlier in the text: times 3 and every 2 give "every 2 column(s), 3 times".
        return QStringLiteral("every %2 column(s), %1 times").arg(spec.times).arg(spec.every);
    default:
        return QString();
    }
}

} // namespace

// The column's name when the source has a header, else its number.
QString Parameter::columnNameForSummary(const Dataset *data, ColumnIndex index) const
{
    // data must not be null. summaryText has checked the index against the column count before it
    // calls, so there a missing header is what leads to the number.
    if (data->hasHeader() && index.isValid() && index.value() < data->columnCount())
        return data->columnName(index);
    // Indexes count from 0 and the numbers shown count from 1, so index 4 is shown as 5.
    return QString::number(index.value() + 1);
}

QString Parameter::summaryText() const
{
    const Dataset *data = sourceData();
    switch (m_kind) {
    case ParameterKind::SingleColumn: {
        const ColumnRef ref = columnRef();
        // No source, a null reference and a reference that no longer resolves all end at
        // m_noneText.
        if (data && !ref.isNull()) {
            const ColumnIndex index = data->columnIndex(ref);
            if (index.isValid() && index.value() < data->columnCount())
                return data->columnName(index);
        }
        return m_noneText;
    }
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns: {
        if (!data)
            return QString();
        const QList<ColumnRef> refs = columnRefList();
        QStringList items;
        for (const ColumnRef &ref : refs) {
            // One item is added per column, so the size reaches the limit exactly and the equality
            // test cannot be stepped over.
            if (items.size() == namedItemLimit) {
                items.append(QStringLiteral("..."));
                break;
            }
            const ColumnIndex index = data->columnIndex(ref);
            // A column that no longer resolves keeps an empty item, so the others stay in place:
            // A, a lost column and C give "3 column(s) (A,,C)".
            items.append(index.isValid() && index.value() < data->columnCount()
                             ? columnNameForSummary(data, index)
                             : QString());
        }
        return withNames(QStringLiteral("%1 column(s)").arg(refs.size()), items);
    }
    case ParameterKind::SortColumns: {
        if (!data)
            return QString();
        const QList<SortLevel> levels = sortLevels();
        QStringList items;
        for (const SortLevel &level : levels) {
            // A level adds two items, its arrow and its name, so the size runs 0, 2, 4 and an
            // equality test with 3 would never hold.
            if (items.size() >= namedItemLimit) {
                items.append(QStringLiteral("..."));
                break;
            }
            const ColumnIndex index = data->columnIndex(level.column);
            // A level without a column in the source is left out of the names but still counts in
            // levels.size() below.
            if (!index.isValid() || index.value() >= data->columnCount())
                continue;
            // An upward triangle stands for ascending order, a downward one for descending.
            items << QString(QChar(level.ascending ? 0x25B2 : 0x25BC))
                  << columnNameForSummary(data, index);
        }
        return withNames(QStringLiteral("%1 column(s)").arg(levels.size()), items);
    }
    case ParameterKind::FilterColumns:
        return QStringLiteral("%1 term(s)").arg(filterSpec().terms.size());
    case ParameterKind::Bool:
        return toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Script:
    case ParameterKind::LongText:
        return toString();
    case ParameterKind::Int:
        return intToString(toInt(), true);
    case ParameterKind::Char: {
        const QChar c = toChar();
        // Space and tab would be invisible in the summary, so they are spelled out.
        if (c == QLatin1Char(' '))
            return QStringLiteral("<Space>");
        if (c == QLatin1Char('\t'))
            return QStringLiteral("<Tab>");
        return QString(c);
    }
    case ParameterKind::If:
        // The else result is not among the clauses, so the text names it separately: two clauses
        // give "2 if/elseif + else".
        return QStringLiteral("%1 if/elseif + else").arg(ifTable().clauses.size());
    case ParameterKind::RenameColumns:
        return QStringLiteral("%1 column(s) renamed").arg(columnRenames().size());
    case ParameterKind::SplitRows:
        return splitRowsSummary(splitRowsSpec());
    case ParameterKind::Unique:
        return QStringLiteral("%1 unique column(s)").arg(uniqueOptions().size());
    case ParameterKind::ReplaceTerms:
        return QStringLiteral("%1 term(s)").arg(replaceTerms().size());
    case ParameterKind::Real:
        return doubleToString(toReal(), true, 10, true);
    case ParameterKind::VerifyRules:
        return verifyRules().summaryText();
    }
    // Reached only by a kind without a case above. With no default label, compilers can warn when
    // a new kind is not handled.
    return QString();
}

bool Parameter::isUnset() const
{
    switch (m_kind) {
    case ParameterKind::SingleColumn:
        // Column numbers start at 1, so 0 means that no column is chosen. That counts as unset
        // only where a column is required.
        return m_columnRequired && column().value() == 0;
    case ParameterKind::MultipleColumns:
        return columnNumbersFromVariant(m_value).isEmpty();
    case ParameterKind::SortColumns:
        return sortLevels().isEmpty();
    case ParameterKind::FilterColumns:
        return filterSpec().terms.isEmpty();
    case ParameterKind::Selection:
        // The first entry counts as "nothing chosen" only for options that ask for it through
        // m_highlightFirstItem.
        return m_highlightFirstItem && currentIndex() == 0;
    case ParameterKind::Text:
    case ParameterKind::LongText:
        return m_highlightWhenEmpty && toString().isEmpty();
    case ParameterKind::Int:
        return m_highlightWhenZero && toInt() == 0;
    case ParameterKind::Char:
        return toChar().isNull();
    case ParameterKind::If:
        return ifTable().clauses.isEmpty();
    case ParameterKind::Script:
        // A script of nothing but white space counts as unset, whereas Text and LongText above are
        // not trimmed.
        return toString().trimmed().isEmpty();
    case ParameterKind::SplitRows: {
        const SplitRowsSpec spec = splitRowsSpec();
        // Mode 0 needs a value to match and mode 2 a start column. Other modes are never unset.
        return (spec.mode == 0 && spec.matchValue.isEmpty())
            || (spec.mode == 2 && spec.startColumn.isNull());
    }
    case ParameterKind::Unique: {
        const QList<UniqueColumnOption> options = uniqueOptions();
        // none_of is true for an empty list, so having no options counts as unset too. A single
        // option with aggregation 0 is enough to make it set.
        return std::none_of(options.cbegin(), options.cend(),
                            [](const UniqueColumnOption &o) { return o.aggregation == 0; });
    }
    case ParameterKind::ReplaceTerms:
        return replaceTerms().isEmpty();
    case ParameterKind::ReorderColumns:
    case ParameterKind::Bool:
    case ParameterKind::RemoveColumns:
    case ParameterKind::RenameColumns:
    case ParameterKind::Real:
    case ParameterKind::VerifyRules:
        // For these kinds an empty or default value is a valid choice, so they are never reported
        // as unset.
        return false;
    }
    return false;
}
