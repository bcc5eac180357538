#pragma once

#include "core/positions.h"
#include "transforms/framework/filterspec.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Dataset;
class Parameter;
class Transform;

// One condition a row transform builds from three of its options: a column ("<Any>"
// for every column of the row), an operator and a value that may hold column
// variables. Compiled once for a run over the rows of one table.
class SingleRowCondition {
public:
    SingleRowCondition(const Transform &transform, const Dataset *data, const Parameter *column, int op,
                       const QString &value, Qt::CaseSensitivity cs);

    bool matches(RowIndex row) const;
    // The warning for a regular expression that does not compile, as written or as
    // substituted for a row tested so far; empty while every one did.
    QString invalidRegexWarning() const { return m_matcher.invalidRegexWarning(); }

private:
    const Dataset *m_data;
    QHash<QString, ColumnIndex> m_columnsByName;
    FilterMatcher m_matcher;
};
