/*
 * Groups the input rows by their cells in the columns marked UniqueKeep and reduces each group to
 * one output row. execute first settles one aggregation per column, then numbers the groups
 * through a GroupTable, sorts the row numbers by group, and finally calls aggregate once per group
 * and column. Group numbers follow first occurrence, and the result's rows and the drilldown rows
 * both rely on that numbering. The parameters are found again by the keys they were created with,
 * so createParameters has to run before execute can produce rows.
 */
#include "transforms/row/transformunique.h"

#include "core/dataset.h"
#include "core/datetext.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "settings/settings.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/summarytext.h"
#include "transforms/row/grouptable.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <vector>

namespace {

// Each key is used both to create its parameter and to look it up again. If the two differed, the
// lookup would give null and execute would return an empty dataset.
const QString columnOptionsKey = QStringLiteral("Column_Options");
const QString delimiterKey = QStringLiteral("Delim");
const QString countKey = QStringLiteral("Count");
const QString drilldownKey = QStringLiteral("Drilldown");

// True if at least one column entry asks for either aggregation; with no entries it is false. It
// goes by the entries alone, so an entry counts even when its column is not in the input.
bool usesAggregation(const Parameter *columnOptions, int first, int second)
{
    const QList<UniqueColumnOption> entries = columnOptions->uniqueOptions();
    return std::any_of(entries.cbegin(), entries.cend(), [&](const UniqueColumnOption &entry) {
        return entry.aggregation == first || entry.aggregation == second;
    });
}

// The rows of one group, in input order.
struct GroupRows
{
    // Borrowed from the order vector in execute, which must outlive the group and must not be
    // resized meanwhile.
    const int *rows;
    // At least 1: aggregate reads the first and the last row without a check, and a group exists
    // only because some row opened it.
    int count;
};

// The dates of a column in its format, each distinct text parsed once: parsing a
// date costs microseconds, and a column holds far fewer distinct dates than cells.
class ColumnDates
{
public:
    // The empty default format lets execute create one object per column up front and replace just
    // those that turn out to hold dates.
    explicit ColumnDates(const QString &format = QString()) : m_format(format) {}

    bool holdsDates() const { return !m_format.isEmpty(); }

    QDate date(const QString &text)
    {
        // A text that gives no valid date is remembered as well, so it is not parsed again either;
        // extremeCell tests isValid itself.
        auto it = m_dates.constFind(text);
        if (it == m_dates.constEnd())
            it = m_dates.insert(text, parseDate(text, m_format));
        return it.value();
    }

private:
    QString m_format;
    QHash<QString, QDate> m_dates;
};

// The cell of the largest (or smallest) number or, in a date column, of the latest
// (or earliest) date; the first of equal values wins, and cells that are neither
// count for nothing.
QString extremeCell(const Dataset &input, GroupRows group, int column, ColumnDates &dates, bool largest)
{
    // An index into the group, not a row of the dataset; -1 means no usable cell yet, so the first
    // usable one is taken whatever its value.
    int best = -1;
    if (dates.holdsDates()) {
        QDate bestDate;
        for (int i = 0; i < group.count; ++i) {
            const QDate date = dates.date(input.cell(RowIndex(group.rows[i]), ColumnIndex(column)));
            if (date.isValid() && (best < 0 || (largest ? date > bestDate : date < bestDate))) {
                best = i;
                bestDate = date;
            }
        }
    } else {
        double bestNumber = 0.0;
        for (int i = 0; i < group.count; ++i) {
            bool ok = false;
            const double number =
                textToDouble(input.cell(RowIndex(group.rows[i]), ColumnIndex(column)), false, true, &ok);
            // The strict comparison keeps the first of equal values: for the maximum of 3, x, 7, 7
            // the index goes to 0, skips x, moves to 2 and stays there.
            if (ok && (best < 0 || (largest ? number > bestNumber : number < bestNumber))) {
                best = i;
                bestNumber = number;
            }
        }
    }
    // Returns the cell as it was written rather than the parsed value, so its number or date
    // format survives. A group without a usable cell gives an empty text.
    return best < 0 ? QString() : input.cell(RowIndex(group.rows[best]), ColumnIndex(column));
}

// Reduces one column of one group to a single text. The dates are passed by reference because
// their cache fills up from group to group; only the extremes use them, and only the joins use the
// delimiter.
QString aggregate(const Dataset &input, GroupRows group, int column, int aggregation, ColumnDates &dates,
                  const QString &delimiter)
{
    const auto cellAt = [&](int i) -> QString {
        return input.cell(RowIndex(group.rows[i]), ColumnIndex(column));
    };
    switch (aggregation) {
    case UniqueKeepLast:
        return cellAt(group.count - 1);
    case UniqueSum:
    case UniqueAverage: {
        double sum = 0.0;
        int numbers = 0;
        for (int i = 0; i < group.count; ++i) {
            bool ok = false;
            const double number = textToDouble(cellAt(i), false, true, &ok);
            if (ok) {
                sum += number;
                ++numbers;
            }
        }
        // Cells that are not numbers are left out of both the sum and the divisor: 2, n/a, 4 sums
        // to 6 and averages 6 / 2 = 3. A group without numbers still has the sum 0, but its
        // average is empty, which also avoids dividing by zero.
        if (aggregation == UniqueSum)
            return doubleToString(sum, false, 10, true);
        return numbers == 0 ? QString() : doubleToString(sum / numbers, false, 10, true);
    }
    case UniqueMaximum:
    case UniqueMinimum:
        return extremeCell(input, group, column, dates, aggregation == UniqueMaximum);
    case UniqueConcat:
    case UniqueConcatUnique: {
        // A shortcut with the same result as joining a single part; it spares the list and the set
        // for rows that have no duplicate.
        if (group.count == 1)
            return cellAt(0);
        QStringList parts;
        QSet<QString> seen;
        for (int i = 0; i < group.count; ++i) {
            const QString &cell = cellAt(i);
            // Texts are compared exactly and stay in order of first occurrence: a, b, a joined
            // with a comma gives a,b for UniqueConcatUnique and a,b,a for UniqueConcat. Empty
            // cells are joined like any other.
            if (aggregation == UniqueConcat || !seen.contains(cell)) {
                parts.append(cell);
                seen.insert(cell);
            }
        }
        return parts.join(delimiter);
    }
    case UniqueKeepFirstNonEmpty:
        for (int i = 0; i < group.count; ++i) {
            if (!cellAt(i).isEmpty())
                return cellAt(i);
        }
        return QString();
    case UniqueKeepLastNonEmpty:
        for (int i = group.count - 1; i >= 0; --i) {
            if (!cellAt(i).isEmpty())
                return cellAt(i);
        }
        return QString();
    // Key columns come here too: the group's first row supplies their value, the same row against
    // which later rows were matched.
    default: // Keep unique, Keep first
        return cellAt(0);
    }
}

} // namespace

QSet<QString> TransformUnique::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"flatten", "sumif", "rollup", "distinct", "group_by", "groupby", "delimiters",
                             "aggregates", "concatenates", "mean", "averages", "minimum", "maximum", "keeps",
                             "last", "first", "latest", "sums", "same", "duplicates", "removes", "unique", "dupe",
                             "dedupe", "deduplication"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformUnique::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // value(0) gives a null node when there are no inputs, where first() would require a non-empty
    // list.
    addParameter(new Parameter(ParameterKind::Unique, columnOptionsKey, QStringLiteral("Column options"),
                               inputs.value(0)));

    auto *delimiter = new Parameter(ParameterKind::Text, delimiterKey, QStringLiteral("Concat delimiter"),
                                    QStringLiteral(","), QVariant());
    delimiter->setToolTip(QStringLiteral("The delimiter to use between concatenated terms for '%1' or '%2'.")
                              .arg(uniqueAggregationName(UniqueConcat), uniqueAggregationName(UniqueConcatUnique)));
    addParameter(delimiter);

    auto *count = new Parameter(ParameterKind::Bool, countKey, QStringLiteral("add count column"), false, QVariant());
    count->setToolTip(QStringLiteral("Check to add an additional column that counts the number of rows that have "
                                     "been replaced with one unique row."));
    addParameter(count);

    auto *drilldown =
        new Parameter(ParameterKind::Bool, drilldownKey, QStringLiteral("allow drilldown"), false, QVariant());
    drilldown->setToolTip(QStringLiteral("Allow double-click to drilldown in the data table."));
    addParameter(drilldown);
}

Dataset TransformUnique::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    // Both early returns leave the dataset empty and set no summary.
    if (inputs.size() != 1)
        return result;
    const Parameter *columnOptions = parameter(columnOptionsKey);
    const Parameter *delimiter = parameter(delimiterKey);
    const Parameter *count = parameter(countKey);
    const Parameter *drilldown = parameter(drilldownKey);
    if (!columnOptions || !delimiter || !count || !drilldown)
        return result;
    const Dataset *input = inputs.first()->dataset();
    const int columnCount = input->columnCount();
    const int rowCount = input->rowCount();

    // Each column's aggregation: its first entry's, else Keep first.
    std::vector<int> aggregations(size_t(columnCount), UniqueKeepFirst);
    std::vector<bool> hasEntry(size_t(columnCount), false);
    QVector<int> keyColumns;
    for (const UniqueColumnOption &entry : columnOptions->uniqueOptions()) {
        const int column = input->columnIndex(entry.column).value();
        // Skips entries whose column the input does not have, and repeated entries for one column:
        // the first one decides, and a column cannot enter keyColumns twice.
        if (column < 0 || hasEntry[size_t(column)])
            continue;
        hasEntry[size_t(column)] = true;
        int aggregation = entry.aggregation;
        // An unknown number is replaced before it is stored, so aggregate sees known choices only
        // and the user learns of the change.
        if (uniqueAggregationIndex(aggregation) < 0) {
            addWarning(QStringLiteral("Option \"%1\" of column \"%2\": \"%3\" is not one of its choices; \"%4\" used "
                                      "instead")
                           .arg(columnOptions->label(), input->columnName(ColumnIndex(column)),
                                QString::number(aggregation), uniqueAggregationName(UniqueKeepFirst)));
            aggregation = UniqueKeepFirst;
        }
        aggregations[size_t(column)] = aggregation;
        if (aggregation == UniqueKeep)
            keyColumns.append(column);
    }

    // Without a key there is nothing to group by, so the rows pass through unchanged and the other
    // columns' options have no effect. Drilldown data copied along with the input is dropped.
    if (keyColumns.isEmpty()) {
        result = *input;
        result.clearDrilldown();
    } else {
        const QString delimiterText = delimiter->toString();
        const bool addCount = count->toBool();
        const bool withDrilldown = drilldown->toBool();
        QList<ColumnRef> refs = input->columnRefs();
        if (addCount) {
            result.setColumnCount(columnCount + 1);
            result.setHeader(input->columnNames() << QStringLiteral("Count"));
            // The count column has no counterpart in the input, so it gets an empty reference,
            // which keeps the references as many as the columns.
            refs.append(ColumnRef());
        } else {
            result.setColumnCount(columnCount);
            if (input->hasHeader())
                result.setHeader(input->header());
        }
        result.setColumnRefs(refs);

        // Grouping, the first half of the work.
        GroupTable table;
        table.reserve(rowCount);
        std::vector<int> firstRows;
        std::vector<int> groupOfRow(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            if (r % 1000 == 0)
                emit processed(r * 0.5 / rowCount);
            const RowView cells = input->rowView(RowIndex(r));
            const int newGroup = int(firstRows.size());
            // The table answers with the number of an equal group, or a negative value after
            // storing newGroup. The hash only narrows the search; sameCells compares the key cells
            // with the candidate group's first row, so different keys with equal hashes stay
            // apart.
            int group = table.findOrInsert(GroupTable::cellsHash(cells, keyColumns), newGroup, [&](int g) {
                return GroupTable::sameCells(input->rowView(RowIndex(firstRows[size_t(g)])), cells, keyColumns);
            });
            if (group < 0) {
                group = newGroup;
                firstRows.push_back(r);
            }
            groupOfRow[size_t(r)] = group;
            // The group number can serve as the result's row because the last loop appends one row
            // per group in that same order.
            if (withDrilldown)
                result.addDrilldownRow(RowIndex(group), ColumnIndex(-1), RowIndex(r));
        }

        // Each group's rows in input order, one run a group.
        const int groupCount = int(firstRows.size());
        // A counting sort. With rows 0, 1, 2 in groups 0, 1, 0 the counts stand one place up as 0,
        // 2, 1, the running sums make them 0, 2, 3, and the order becomes 0, 2, 1: group 0 has
        // places 0 and 1, group 1 has place 2.
        std::vector<int> groupStart(size_t(groupCount) + 1, 0);
        for (const int group : groupOfRow)
            ++groupStart[size_t(group) + 1];
        for (int g = 0; g < groupCount; ++g)
            groupStart[size_t(g) + 1] += groupStart[size_t(g)];
        std::vector<int> order(static_cast<size_t>(rowCount));
        {
            // A separate copy of the start positions moves forward as rows are placed, since
            // groupStart itself is needed below to find each group's run. Going through the rows
            // in ascending order keeps input order inside a group.
            std::vector<int> next(groupStart.cbegin(), groupStart.cend() - 1);
            for (int r = 0; r < rowCount; ++r)
                order[size_t(next[size_t(groupOfRow[size_t(r)])]++)] = r;
        }

        // Minimum and Maximum compare dates in date columns, once typed.
        std::vector<ColumnDates> dates(static_cast<size_t>(columnCount));
        const QStringList preferredFormats = settings() ? settings()->dateFormats() : QStringList();
        for (int c = 0; c < columnCount; ++c) {
            const int aggregation = aggregations[size_t(c)];
            // Typing a column means looking at its cells, so it is done only where an extreme is
            // wanted; elsewhere the date cache stays empty and unused.
            if (aggregation != UniqueMaximum && aggregation != UniqueMinimum)
                continue;
            QString format;
            if (input->columnType(ColumnIndex(c), preferredFormats, &format, true) == 3)
                dates[size_t(c)] = ColumnDates(format);
        }

        for (int g = 0; g < groupCount; ++g) {
            // The second half of the progress range, from 0.5 up, follows on from the grouping
            // loop.
            if (g % 1000 == 0)
                emit processed(g * 0.5 / groupCount + 0.5);
            const GroupRows group{order.data() + groupStart[size_t(g)], groupStart[size_t(g) + 1] - groupStart[size_t(g)]};
            QStringList cells;
            cells.reserve(result.columnCount());
            for (int c = 0; c < columnCount; ++c)
                cells.append(aggregate(*input, group, c, aggregations[size_t(c)], dates[size_t(c)], delimiterText));
            if (addCount)
                cells.append(QString::number(group.count));
            result.appendRow(cells, false);
        }
    }

    const QString rows = QStringLiteral("row(s)");
    // Ten rows in four groups report 6 removed; the pass-through without keys reports 0.
    setSummary(countSummary(rowCount - result.rowCount(), rows, rows, QStringLiteral("removed")));
    return result;
}

QString TransformUnique::description() const
{
    return QStringLiteral("Aggregate rows with unique values in selected column(s).");
}

bool TransformUnique::usesDateFormats() const
{
    // Dates matter to the two extremes alone, so other aggregations make the result independent of
    // the date formats in the settings.
    const Parameter *columnOptions = parameter(columnOptionsKey);
    return columnOptions && usesAggregation(columnOptions, UniqueMaximum, UniqueMinimum);
}

ParameterStates TransformUnique::parameterStates() const
{
    const Parameter *columnOptions = parameter(columnOptionsKey);
    if (!columnOptions)
        return {};
    // The delimiter's state is true only while some column joins its values, as no other
    // aggregation reads it.
    return {{delimiterKey, usesAggregation(columnOptions, UniqueConcat, UniqueConcatUnique)}};
}
