#include "transforms/row/singlerowcondition.h"

#include "core/dataset.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"

namespace {

FilterSpec oneTermSpec(const Parameter *column, int op, const QString &value)
{
    // Keep the matching rows; one term, so any or all is the same.
    FilterSpec spec;
    spec.terms.append(Condition(column->columnRef(), op, value));
    return spec;
}

FilterMatcher compiled(const Transform &transform, const Dataset *data, const FilterSpec &spec, Qt::CaseSensitivity cs)
{
    // Only the columns the term reads: a column gone upstream needs no date format.
    return spec.matcher(data, transform.columnDateFormats(data, spec.columnIndexes(data)), cs);
}

} // namespace

SingleRowCondition::SingleRowCondition(const Transform &transform, const Dataset *data, const Parameter *column, int op,
                                       const QString &value, Qt::CaseSensitivity cs)
    : m_data(data)
    , m_columnsByName(data->columnIndexesByName())
    , m_matcher(compiled(transform, data, oneTermSpec(column, op, value), cs))
{
}

bool SingleRowCondition::matches(RowIndex row) const
{
    return m_matcher.matches(m_columnsByName, m_data->rowView(row));
}
