#include "transforms/row/splitrowscolumngroups.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/parametervalues.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace {

// Before every repeat of the first name that the header holds more than once.
QList<int> atRepeatedName(const Dataset *input, Qt::CaseSensitivity cs)
{
    QList<int> columns;
    if (!input->hasHeader())
        return columns;
    const QStringList &header = input->header();
    const auto keyOf = [cs](const QString &name) { return cs == Qt::CaseSensitive ? name : name.toLower(); };
    QHash<QString, int> counts;
    for (const QString &name : header)
        ++counts[keyOf(name)];
    const auto repeated = std::find_if(header.cbegin(), header.cend(),
                                       [&](const QString &name) { return counts.value(keyOf(name)) >= 2; });
    if (repeated == header.cend())
        return columns;
    for (int j = 1; j < header.size(); ++j) {
        if (QString::compare(header.at(j), *repeated, cs) == 0)
            columns.append(j);
    }
    return columns;
}

// Before every column but the first whose name passes the test.
QList<int> atMatchingNames(const SplitRowsSpec &spec, const Dataset *input, const QStringList &dateFormats,
                           Qt::CaseSensitivity cs, QString *invalidRegex)
{
    // The last preferred format that reads the match value as a date.
    QString format;
    for (const QString &candidate : dateFormats) {
        if (parseDate(spec.matchValue, candidate).isValid())
            format = candidate;
    }
    const ConditionMatcher matcher(spec.matchOperation, spec.matchValue, cs);
    QList<int> columns;
    const QStringList names = input->columnNames();
    for (int j = 1; j < names.size(); ++j) {
        if (matcher.matches(names.at(j), format, format))
            columns.append(j);
    }
    if (!matcher.invalidRegexWarning().isEmpty()) {
        if (invalidRegex)
            *invalidRegex = matcher.invalidRegexWarning();
        columns.clear();
    }
    return columns;
}

// times split points at most, every columns apart, from the start column on.
QList<int> everyNColumns(const SplitRowsSpec &spec, const Dataset *input)
{
    QList<int> columns;
    if (spec.startColumn.isNull())
        return columns;
    const int start = input->columnIndex(spec.startColumn).value();
    if (start < 0)
        return columns;
    // The counts are held to the editor's range when read; a value made in code
    // may not be.
    const int every = qMax(SplitRowsSpec::minimumCount, spec.every);
    for (qint64 c = start; c < input->columnCount() && columns.size() < spec.times; c += every)
        columns.append(int(c));
    return columns;
}

} // namespace

QList<int> splitRowsColumnGroups(const SplitRowsSpec &spec, const Dataset *input, const QStringList &dateFormats,
                                 bool caseSensitive, int *widest, QString *invalidRegex)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<int> columns;
    switch (spec.mode) {
    case 0:
        columns = atMatchingNames(spec, input, dateFormats, cs, invalidRegex);
        break;
    case 1:
        columns = atRepeatedName(input, cs);
        break;
    case 2:
        columns = everyNColumns(spec, input);
        break;
    default:
        break;
    }
    if (columns.isEmpty())
        return columns;
    std::sort(columns.begin(), columns.end());

    int width = columns.first();
    for (int i = 1; i < columns.size(); ++i)
        width = qMax(width, columns.at(i) - columns.at(i - 1));
    width = qMax(width, input->columnCount() - columns.last());
    if (widest)
        *widest = width;
    return columns;
}
