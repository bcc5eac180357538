#pragma once

#include "core/columnref.h"

#include <QList>
#include <QStringList>

class Parameter;
class ParameterWidget;
class QVariant;

// The columns a column editor offers, taken from its parameter's source item when
// the editor loads: names, sample values and the reference of each. Edits turn the
// positions shown into the references taken here, never into positions looked up
// again in the source: after the source was re-run with other columns, an edit made
// before the editor reloads cannot bind to a different column.
//
// An editor whose source offers no columns (not run yet, failed, or no source) is
// read-only, so that the stored value stays as it was.
class SourceColumns
{
public:
    SourceColumns() = default;
    // Empty unless the parameter's source item exists and is processed.
    explicit SourceColumns(const Parameter *parameter);

    bool isEmpty() const { return m_refs.isEmpty(); }
    int count() const { return m_refs.size(); }
    const QStringList &names() const { return m_names; }
    // Up to 3 sample values of at most 20 characters per column.
    const QStringList &examples() const { return m_examples; }
    const QList<ColumnRef> &refs() const { return m_refs; }

    // By 1-based number; the null reference outside 1 to count().
    ColumnRef ref(int number) const;
    // The 1-based number of ref among the columns taken; 0 when it is not there.
    int number(const ColumnRef &ref) const;
    // The stored form of one column (invalid for none) and of several (null
    // references left out).
    QVariant refVariant(int number) const;
    QVariant refsVariant(const QList<int> &numbers) const;

    // The parameter's source now offers other columns (or names) than those taken.
    bool differsFrom(const Parameter *parameter) const;

private:
    QStringList m_names;
    QStringList m_examples;
    QList<ColumnRef> m_refs;
};

// Reloads the editor each time its parameter's source item ends a run offering other
// columns than columns, the editor's own SourceColumns (which must live as long as
// the editor).
void reloadOnSourceChange(ParameterWidget *editor, const SourceColumns &columns);
