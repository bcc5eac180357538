/*
 * Decides which rows pass a filter. FilterSpec holds the editable terms, and FilterMatcher
 * compiles the terms in force once and combines their answers for each row, leaving the test of a
 * single term to RowConditionMatcher.
 */
#include "transforms/framework/filterspec.h"

#include "transforms/framework/matchoperator.h"

#include "core/dataset.h"

bool FilterSpec::isDefault() const
{
    return *this == defaultFilterSpec();
}

QSet<ColumnIndex> FilterSpec::columnIndexes(const Dataset *data) const
{
    QSet<ColumnIndex> indexes;
    // Goes through all terms, including those the matcher ignores for their empty text. Null data
    // gives an empty set.
    if (data)
        addConditionColumns(terms, data, indexes);
    return indexes;
}

bool FilterSpec::matches(const Dataset *data, const QHash<QString, ColumnIndex> &columnsByName,
                         const RowView &row, const QMap<ColumnIndex, QString> &dateFormats,
                         Qt::CaseSensitivity cs) const
{
    return matcher(data, dateFormats, cs).matches(columnsByName, row);
}

FilterMatcher FilterSpec::matcher(const Dataset *data,
                                  const QMap<ColumnIndex, QString> &dateFormats,
                                  Qt::CaseSensitivity cs) const
{
    return FilterMatcher(*this, data, dateFormats, cs);
}

FilterSpec defaultFilterSpec()
{
    FilterSpec spec;
    spec.terms.append(Condition());
    return spec;
}

FilterMatcher::FilterMatcher(const FilterSpec &spec, const Dataset *data,
                             const QMap<ColumnIndex, QString> &dateFormats,
                             Qt::CaseSensitivity cs)
    : m_keep(spec.keep), m_matchAny(spec.matchAny)
{
    for (const Condition &term : spec.terms) {
        if (!term.text.isEmpty() || operatorAcceptsEmptyText(term.op))
            m_terms.push_back(RowConditionMatcher(term, data, dateFormats, cs));
    }
}

bool FilterMatcher::matches(const QHash<QString, ColumnIndex> &columnsByName,
                            const RowView &row) const
{
    // Without terms in force the row passes even when keep is false; otherwise a blank removing
    // filter would be judged by the start value below.
    if (m_terms.empty())
        return true;
    // The start value is the result when no term decides: false for any, true for all.
    bool matched = !m_matchAny;
    for (const RowConditionMatcher &term : m_terms) {
        const bool holds = term.matches(columnsByName, row);
        if (m_matchAny && holds) {
            matched = true;
            break;
        }
        if (!m_matchAny && !holds) {
            matched = false;
            break;
        }
    }
    // With any, keep false and one term holding, matched is true and differs from keep, so the row
    // is removed.
    return matched == m_keep;
}

QString FilterMatcher::invalidRegexWarning() const
{
    // Matching stops at the deciding term, so a substituted pattern in a later term is reported
    // only once some row has reached it.
    for (const RowConditionMatcher &term : m_terms) {
        const QString warning = term.invalidRegexWarning();
        if (!warning.isEmpty())
            return warning;
    }
    return QString();
}
