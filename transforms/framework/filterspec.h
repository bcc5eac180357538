#pragma once

#include "transforms/framework/condition.h"

#include <QList>
#include <QSet>

#include <vector>

class Dataset;
class RowView;
class FilterMatcher;

// Which rows a filtering step keeps: the rows matching any (or all) of the terms
// pass, or with keep false are removed.
struct FilterSpec
{
    // Equal to defaultFilterSpec(): an untouched filter option.
    bool isDefault() const;
    // The columns of data the terms refer to; a term on any column means all of them.
    QSet<ColumnIndex> columnIndexes(const Dataset *data) const;

    // Tests one row. Compiles the terms on every call: loops over rows use matcher().
    bool matches(const Dataset *data, const QHash<QString, ColumnIndex> &columnsByName,
                 const RowView &row, const QMap<ColumnIndex, QString> &dateFormats,
                 Qt::CaseSensitivity cs) const;
    FilterMatcher matcher(const Dataset *data, const QMap<ColumnIndex, QString> &dateFormats,
                          Qt::CaseSensitivity cs) const;

    friend bool operator==(const FilterSpec &a, const FilterSpec &b)
    {
        return a.keep == b.keep && a.matchAny == b.matchAny && a.terms == b.terms;
    }
    friend bool operator!=(const FilterSpec &a, const FilterSpec &b) { return !(a == b); }

    bool keep = true;
    bool matchAny = true;
    QList<Condition> terms;
};

// Keep rows matching any of one empty Contains term on any column: passes every row.
FilterSpec defaultFilterSpec();

// A filter specification compiled for a run over the rows of one dataset.
class FilterMatcher
{
public:
    FilterMatcher(const FilterSpec &spec, const Dataset *data,
                  const QMap<ColumnIndex, QString> &dateFormats, Qt::CaseSensitivity cs);

    // True when the row passes the filter.
    bool matches(const QHash<QString, ColumnIndex> &columnsByName, const RowView &row) const;
    // The warning for the first term whose regular expression does not compile,
    // as written or as substituted for a row tested so far; empty when none.
    QString invalidRegexWarning() const;

private:
    bool m_keep = true;
    bool m_matchAny = true;
    // Only the terms in force: a term with an empty text is ignored unless its
    // operator tests something with an empty text.
    // Not implicitly shared: each copy made for a worker thread must own the
    // terms, whose caches change as rows are tested.
    std::vector<RowConditionMatcher> m_terms;
};
