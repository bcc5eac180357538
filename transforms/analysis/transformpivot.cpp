/*
 * Cross-tabulates a table in one pass over the input: the texts of the two source columns become
 * small integer keys, each pair of keys that occurs becomes a numbered cell, and each non-empty
 * value is noted with its input row, number, cell and keys. A counting sort then groups the values
 * by cell, row key or column key, and the output rows are built from these groups in sorted key
 * order. Totals are summarised again from the underlying values, not from the finished cells.
 * Execution looks its options up by key, so createParameters must have run before it; with an
 * option missing the result is an empty dataset.
 */
#include "transforms/analysis/transformpivot.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/valuecompare.h"
#include "graph/node.h"
#include "transforms/analysis/statistictext.h"
#include "transforms/framework/parameter.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {
// The keys cross their labels: "Rows" chooses the column whose values become the
// result's columns, "Columns" the one whose values become its rows.
const QString columnSourceKey = QStringLiteral("Rows");
const QString rowSourceKey = QStringLiteral("Columns");
const QString valueKey = QStringLiteral("Sum");
const QString summarizeKey = QStringLiteral("Summarize_As");
const QString nonCalculatedKey = QStringLiteral("Non_Calc");
const QString totalsKey = QStringLiteral("Totals");
const QString totalTypeKey = QStringLiteral("Total_Type");
const QString drilldownKey = QStringLiteral("Drilldown");

// The numeric summaries are the shared statistics of the same positions.
enum Summary : int {
    Sum = StatisticSum,
    Minimum = StatisticMinimum,
    Maximum = StatisticMaximum,
    Average = StatisticAverage,
    Median = StatisticMedian,
    Mode = StatisticMode,
    StandardDeviation = StatisticStandardDeviation,
    Count,
    CountDistinct
};
enum NonCalculated { Zero, Empty };
// Named after what gets totalled: a total for each row is an extra column at the right, and a
// total for each column is an extra row at the bottom.
enum TotalType { RowsAndColumns, TotalRows, TotalColumns };

// Values that are no number are listed up to this many, then counted.
constexpr int MaxListedFailures = 4;
// Rows at least this wide report progress each, so that the memory guard can stop a
// table of very many cells.
constexpr int WideRow = 1000;

// The order must match Summary, because the position of the chosen text is used as the enum value:
// "Standard deviation" is entry 6, "Count" 7 and "Count distinct" 8.
QStringList summarizeOptions()
{
    return {QStringLiteral("Sum"),     QStringLiteral("Minimum"), QStringLiteral("Maximum"),
            QStringLiteral("Average"), QStringLiteral("Median"),  QStringLiteral("Mode"),
            QStringLiteral("Standard deviation"), QStringLiteral("Count"), QStringLiteral("Count distinct")};
}

// Distinct texts numbered from 0 in order of first appearance. A lookup hashes the
// text once, inserting it when it is new.
class KeyNumbers
{
public:
    int numberOf(const QString &key)
    {
        // A key not seen before is inserted with the value 0, which is why the hash stores number
        // + 1: the first key is stored as 1 and returned as 0.
        int &number = m_numbers[key];
        if (number == 0) {
            m_keys.append(key);
            number = m_keys.size();
        }
        return number - 1;
    }
    int count() const { return m_keys.size(); }
    const QString &key(int number) const { return m_keys.at(number); }

    // The numbers in ascending order of their texts (UTF-16 code units: case-sensitive,
    // "10" before "9", the empty text first).
    std::vector<int> sortedNumbers() const
    {
        // Sorts the numbers and leaves the keys in place, so numbers handed out earlier stay
        // valid. For the keys "b", "c", "a" the result is 2, 0, 1.
        std::vector<int> order(size_t(m_keys.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](int a, int b) { return m_keys.at(a) < m_keys.at(b); });
        return order;
    }

private:
    QHash<QString, int> m_numbers; // key -> number + 1
    QStringList m_keys;
};

// The members of every group, in their original order: group g holds
// members[start[g]] up to members[start[g + 1]] (exclusive).
struct Groups
{
    // Has one entry more than there are groups, so that the last group has an end as well; an
    // empty group has equal start and end.
    std::vector<int> start;
    std::vector<int> members;

    const int *begin(int group) const { return members.data() + start[size_t(group)]; }
    const int *end(int group) const { return members.data() + start[size_t(group) + 1]; }
};

// Counting sort: groupOf[m] is the group of member m and must lie in 0 to groupCount - 1. For
// groupOf = {1, 0, 1} and two groups, the counts {0, 1, 2} sum up to start = {0, 1, 3}, and
// members becomes {1, 0, 2}.
Groups groupsOf(const std::vector<int> &groupOf, int groupCount)
{
    Groups groups;
    groups.start.assign(size_t(groupCount) + 1, 0);
    // Counting one place to the right makes the running sum below give the start of each group
    // instead of its end.
    for (int g : groupOf)
        ++groups.start[size_t(g) + 1];
    std::partial_sum(groups.start.begin(), groups.start.end(), groups.start.begin());
    // The next free place of each group. It is a copy, since start must keep its values for the
    // readers of the result.
    std::vector<int> next(groups.start.begin(), groups.start.end() - 1);
    groups.members.resize(groupOf.size());
    for (size_t member = 0; member < groupOf.size(); ++member)
        groups.members[size_t(next[size_t(groupOf[member])]++)] = int(member);
    return groups;
}

// An undefined result (no number, one number for the deviation) reads 0, and no
// mode an empty text.
QString summarizeNumbers(int summary, const QList<double> &numbers)
{
    // The percentile argument is 0 because none of the pivot's summaries is a percentile.
    bool ok = false;
    const QString text = statisticText(summary, numbers, 0, &ok);
    return ok || summary == Mode ? text : QStringLiteral("0");
}

// The values of the pivot's input rows that carry one: their rows, and the numbers
// they read as (NaN for a value that is no number; a number read never is NaN).
struct PivotValues
{
    // Borrowed from the input node, not owned; the counts and the cell texts are read through it
    // while the result is being built.
    const Dataset *input = nullptr;
    ColumnIndex column;
    int summary = Sum;
    // Parallel to numbers: position p in both describes the same value. The groups built in
    // execute hold such positions, not input rows, so they have to pass through this list to reach
    // the input.
    std::vector<int> rows;
    std::vector<double> numbers;

    // The summary of the values members[first, last) point to.
    QString summarize(const int *first, const int *last) const
    {
        // The counts work on the texts, so a value that is no number counts too. They have to read
        // the input again, as numbers holds just NaN for these two summaries.
        if (summary == Count || summary == CountDistinct) {
            QStringList texts;
            texts.reserve(int(last - first));
            for (const int *p = first; p != last; ++p)
                texts.append(input->cell(RowIndex(rows[size_t(*p)]), column));
            return intToString(summary == Count ? valueCount(texts, true) : distinctValueCount(texts, true), false);
        }
        QList<double> values;
        values.reserve(int(last - first));
        for (const int *p = first; p != last; ++p) {
            const double number = numbers[size_t(*p)];
            // Values that are no number are left out here, so the average of 2, "x" and 4 is taken
            // over two numbers. If none remain, summarizeNumbers supplies the text.
            if (!std::isnan(number))
                values.append(number);
        }
        return summarizeNumbers(summary, values);
    }

    // The input rows behind a cell or total. They come out in ascending order, because values are
    // collected from top to bottom and groupsOf keeps that order.
    QList<RowIndex> sourceRows(const int *first, const int *last) const
    {
        QList<RowIndex> sources;
        sources.reserve(int(last - first));
        for (const int *p = first; p != last; ++p)
            sources.append(RowIndex(rows[size_t(*p)]));
        return sources;
    }
};
}

QSet<QString> TransformPivot::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("pivots"),    QStringLiteral("summarises"), QStringLiteral("tables"),
                        QStringLiteral("totals"),    QStringLiteral("minimum"),    QStringLiteral("maximum"),
                        QStringLiteral("averages"),  QStringLiteral("mean"),       QStringLiteral("median"),
                        QStringLiteral("mode"),      QStringLiteral("standard"),   QStringLiteral("deviation"),
                        QStringLiteral("crosstabs"), QStringLiteral("counts"),     QStringLiteral("distinct"),
                        QStringLiteral("sumif")};
}

void TransformPivot::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);

    auto *columnSource = new Parameter(ParameterKind::SingleColumn, columnSourceKey, QStringLiteral("Columns"), source);
    columnSource->setToolTip(
        QStringLiteral("The column in the input dataset that will be used to create columns in the pivot table."));
    addParameter(columnSource);

    auto *rowSource = new Parameter(ParameterKind::SingleColumn, rowSourceKey, QStringLiteral("Rows"), source);
    rowSource->setToolTip(
        QStringLiteral("The column in the input dataset that will be used to create rows in the pivot table."));
    addParameter(rowSource);

    auto *values = new Parameter(ParameterKind::SingleColumn, valueKey, QStringLiteral("Values"), source);
    values->setToolTip(
        QStringLiteral("The column in the input dataset that will be used for values in the pivot table."));
    addParameter(values);

    // The default is the first entry, the sum, which is also what execute falls back to.
    const QStringList summaries = summarizeOptions();
    auto *summarize =
        new Parameter(ParameterKind::Selection, summarizeKey, QStringLiteral("Summarize by"), summaries.first(), summaries);
    summarize->setToolTip(QStringLiteral("How to summarize values.\nClick the ? button for more details."));
    addParameter(summarize);

    // The entries of this selection and of the total type below must stay in the order of
    // NonCalculated and TotalType, since execute compares their positions with those enums.
    auto *nonCalculated = new Parameter(ParameterKind::Selection, nonCalculatedKey, QStringLiteral("Set non-calculated"),
                                        QStringLiteral("Zero"),
                                        QStringList{QStringLiteral("Zero"), QStringLiteral("Empty")});
    nonCalculated->setToolTip(QStringLiteral("How to set values not calculated by the pivot."));
    addParameter(nonCalculated);

    auto *totals = new Parameter(ParameterKind::Bool, totalsKey, QStringLiteral("add totals"), true, QVariant());
    totals->setToolTip(QStringLiteral("Check to add row and/or column totals."));
    addParameter(totals);

    auto *totalType = new Parameter(ParameterKind::Selection, totalTypeKey, QStringLiteral("Total by"),
                                    QStringLiteral("Rows and columns"),
                                    QStringList{QStringLiteral("Rows and columns"), QStringLiteral("Rows"),
                                                QStringLiteral("Columns")});
    totalType->setToolTip(QStringLiteral("Whether to total by rows, columns or both."));
    addParameter(totalType);

    auto *drilldown = new Parameter(ParameterKind::Bool, drilldownKey, QStringLiteral("allow drilldown"), false,
                                    QVariant());
    drilldown->setToolTip(QStringLiteral("Allow double-click to drilldown in the data table."));
    addParameter(drilldown);
}

Dataset TransformPivot::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *columnSource = parameter(columnSourceKey);
    const Parameter *rowSource = parameter(rowSourceKey);
    const Parameter *valueColumn = parameter(valueKey);
    const Parameter *summarize = parameter(summarizeKey);
    const Parameter *nonCalculated = parameter(nonCalculatedKey);
    const Parameter *totals = parameter(totalsKey);
    const Parameter *totalType = parameter(totalTypeKey);
    const Parameter *drilldown = parameter(drilldownKey);
    if (!columnSource || !rowSource || !valueColumn || !summarize || !nonCalculated || !totals || !totalType
        || !drilldown)
        return result;

    // Column numbers count from 1, and a value below 1 means that no column is chosen. The value
    // column is required, but one of the two source columns may be missing.
    const int c = columnSource->column().value();
    const int r = rowSource->column().value();
    const int v = valueColumn->column().value();
    if (v < 1 || (c < 1 && r < 1))
        return result;
    const Dataset *input = inputs.first()->dataset();
    // A column beyond the table (an option out of step with its input) is never read.
    for (const Parameter *option : {columnSource, rowSource, valueColumn}) {
        const ColumnNumber number = option->column();
        if (number.value() >= 1 && !isKeyColumnOf(option, number, input))
            return result;
    }

    PivotValues values;
    values.input = input;
    values.column = ColumnIndex(v - 1);
    values.summary = selectedIndex(summarize, Sum);
    // Named after the summary used, which a stored text that is no entry is not.
    const QString grandLabel = QStringLiteral("Grand %1").arg(summarize->optionText(values.summary));
    // Applies to pairs of keys that have no value at all. A pair whose values give no result gets
    // its text from summarizeNumbers, whatever is chosen here.
    const bool zeroFill = selectedIndex(nonCalculated, Zero) == Zero;
    const bool drill = drilldown->toBool();
    // Which totals remain; the others are never computed.
    bool totalRow = false;
    bool totalColumn = false;
    if (totals->toBool()) {
        // With one source column missing there is a single row or a single column of cells, so
        // just one direction of totals adds anything and the total type is ignored.
        if (r < 1) {
            totalColumn = true;
        } else if (c < 1) {
            totalRow = true;
        } else {
            const int type = selectedIndex(totalType, RowsAndColumns);
            // The names cross over: "Rows" drops the total row and keeps the total column,
            // "Columns" does the reverse, and "Rows and columns" keeps both.
            totalRow = type != TotalRows;
            totalColumn = type != TotalColumns;
        }
    }

    // One pass over the input: every key is hashed once, and everything after works on
    // the numbers of the keys and of their pairs.
    const QStringList names = input->columnNames();
    const QString valueName = input->columnName(values.column);
    // The counts need no numbers, so text values give no warnings with them.
    const bool readNumbers = values.summary != Count && values.summary != CountDistinct;
    KeyNumbers rowKeys;
    KeyNumbers columnKeys;
    // Holds cell + 1, so that the 0 of a fresh entry marks a pair not met before, as in
    // KeyNumbers.
    QHash<quint64, int> cellNumbers; // (row key, column key) -> cell
    std::vector<int> cellRowKey;
    std::vector<int> cellColumnKey;
    // This vector and the two after it run parallel to values.rows, and cellRowKey and
    // cellColumnKey run parallel to the cell numbers. A new value or cell must be appended to all
    // vectors of its set, or the groups would point to the wrong data.
    std::vector<int> valueCell;
    std::vector<int> valueRowKey;
    std::vector<int> valueColumnKey;
    int failures = 0;
    QStringList messages;
    const int rowCount = input->rowCount();
    for (int i = 0; i < rowCount; ++i) {
        // The pass over the input fills the first half of the progress, and building the rows
        // fills the second.
        if (i % 1000 == 0)
            emit processed(0.5 * i / rowCount);
        const RowView row = input->rowView(RowIndex(i));
        const QString &value = row.at(v - 1);
        double number = std::numeric_limits<double>::quiet_NaN();
        // Done before the check for an empty value, so an empty value that does not read as a
        // number counts as a failure too.
        if (readNumbers) {
            bool ok = false;
            const double read = textToDouble(value, false, true, &ok);
            if (ok) {
                number = read;
            } else if (++failures <= MaxListedFailures) {
                messages.append(QStringLiteral("'%1' is not a numerical value in column '%2' at row %3.")
                                    .arg(value, valueName, QString::number(i + 1)));
            }
        }
        // A row without a value adds no keys, so a row or column key whose values are all empty
        // does not appear in the result.
        if (value.isEmpty())
            continue;
        // A missing source column is replaced by a constant key, the name of the other source
        // column. All values then share one row or one column, and the rest of the code needs no
        // special path for it.
        const int rowKey = rowKeys.numberOf(r >= 1 ? row.at(r - 1) : names.at(c - 1));
        const int columnKey = columnKeys.numberOf(c >= 1 ? row.at(c - 1) : names.at(r - 1));
        // Packs both keys into 64 bits, the row key in the upper half: row key 2 and column key 3
        // give 2 * 2^32 + 3 = 8589934595. Different pairs therefore cannot collide.
        int &cell = cellNumbers[(quint64(quint32(rowKey)) << 32) | quint32(columnKey)];
        if (cell == 0) {
            cellRowKey.push_back(rowKey);
            cellColumnKey.push_back(columnKey);
            cell = int(cellRowKey.size());
        }
        values.rows.push_back(i);
        // A value that is no number is kept as NaN. It still creates its row, column and cell, and
        // it is among the drill-down rows.
        values.numbers.push_back(number);
        valueCell.push_back(cell - 1);
        valueRowKey.push_back(rowKey);
        valueColumnKey.push_back(columnKey);
    }
    // With 6 failures the first 4 are listed and the last line reads "+ 2 others".
    if (failures > messages.size()) {
        const int unlisted = failures - messages.size();
        messages.append(QStringLiteral("+ %1 %2").arg(QString::number(unlisted),
                                                      unlisted == 1 ? QStringLiteral("other") : QStringLiteral("others")));
    }
    for (const QString &line : qAsConst(messages))
        addWarning(line);
    setSummary(QStringLiteral("Pivot table created"));
    // Without any value there are no keys to build from, so the result stays an empty dataset; the
    // warnings have been added by then.
    if (values.rows.empty())
        return result;

    const int rowKeyCount = rowKeys.count();
    const int columnKeyCount = columnKeys.count();
    // Two levels of groups: cellsByRowKey gives the cells of a row, and cells gives the values of
    // a cell. A row thus visits just the pairs that occur, not all columns.
    const Groups cells = groupsOf(valueCell, int(cellRowKey.size()));
    const Groups cellsByRowKey = groupsOf(cellRowKey, rowKeyCount);
    const std::vector<int> rowOrder = rowKeys.sortedNumbers();
    const std::vector<int> columnOrder = columnKeys.sortedNumbers();
    // The inverse of columnOrder: from a column key's number to its place in the result. The order
    // 2, 0, 1 gives the positions 1, 2, 0.
    std::vector<int> columnPosition(static_cast<size_t>(columnKeyCount));
    for (int j = 0; j < columnKeyCount; ++j)
        columnPosition[size_t(columnOrder[size_t(j)])] = j;

    // Replaced for display only, after sorting, so the empty key keeps its place at the front.
    const auto shown = [](const QString &key) { return key.isEmpty() ? QStringLiteral("(Empty)") : key; };
    QStringList header;
    header.reserve(columnKeyCount + 2);
    if (c >= 1)
        header.append(names.at(r >= 1 ? r - 1 : c - 1));
    for (int number : columnOrder)
        header.append(shown(columnKeys.key(number)));
    header.append(grandLabel);
    // Without a column source, the single column key is the name of the row source column and
    // becomes the heading of the label column. The summary column then takes the first grand
    // label, and the second one is surplus.
    if (c < 1)
        header.append(grandLabel);
    // One label column, one column for each key, and the total column if there is one. The header
    // was built for the widest case and is cut to this: with 3 keys and no total column, its 5
    // names become 4 and the grand label goes.
    const int width = columnKeyCount + 1 + (totalColumn ? 1 : 0);
    while (header.size() > width)
        header.removeLast();
    result.setColumnCount(width);
    result.setHeader(header);

    Groups rowTotals;
    if (totalColumn)
        rowTotals = groupsOf(valueRowKey, rowKeyCount);
    const QString fill = zeroFill ? QStringLiteral("0") : QString();
    const ColumnIndex totalIndex(columnKeyCount + 1);
    for (int i = 0; i < rowKeyCount; ++i) {
        if (i % 1000 == 0 || width >= WideRow)
            emit processed(0.5 * i / rowKeyCount + 0.5);
        const int rowKey = rowOrder[size_t(i)];
        QStringList cellTexts;
        cellTexts.reserve(width);
        // Without a row source there is one row, which covers all values and so carries the grand
        // label instead of its key.
        cellTexts.append(r < 1 ? grandLabel : shown(rowKeys.key(rowKey)));
        // All cells start with the fill text, and the loop below overwrites those whose pair
        // occurs.
        for (int j = 0; j < columnKeyCount; ++j)
            cellTexts.append(fill);
        for (const int *cell = cellsByRowKey.begin(rowKey); cell != cellsByRowKey.end(rowKey); ++cell) {
            // Plus 1 because column 0 holds the row labels.
            const int position = columnPosition[size_t(cellColumnKey[size_t(*cell)])] + 1;
            cellTexts[position] = values.summarize(cells.begin(*cell), cells.end(*cell));
            if (drill)
                result.addDrilldownRows(RowIndex(i), ColumnIndex(position),
                                        values.sourceRows(cells.begin(*cell), cells.end(*cell)));
        }
        // Summarised from the values themselves: if one cell averages 1 and 3 and another holds 8,
        // the total is 12 / 3 = 4, not the 5 that averaging the cells 2 and 8 would give.
        if (totalColumn) {
            cellTexts.append(values.summarize(rowTotals.begin(rowKey), rowTotals.end(rowKey)));
            if (drill)
                result.addDrilldownRows(RowIndex(i), totalIndex,
                                        values.sourceRows(rowTotals.begin(rowKey), rowTotals.end(rowKey)));
        }
        result.appendRow(cellTexts, false);
    }

    if (totalRow) {
        const Groups columnTotals = groupsOf(valueColumnKey, columnKeyCount);
        // The total row follows the rowKeyCount rows appended above, so its index equals their
        // number.
        const RowIndex last(rowKeyCount);
        QStringList cellTexts;
        cellTexts.reserve(width);
        cellTexts.append(grandLabel);
        for (int j = 0; j < columnKeyCount; ++j) {
            const int columnKey = columnOrder[size_t(j)];
            cellTexts.append(values.summarize(columnTotals.begin(columnKey), columnTotals.end(columnKey)));
            if (drill)
                result.addDrilldownRows(last, ColumnIndex(j + 1),
                                        values.sourceRows(columnTotals.begin(columnKey), columnTotals.end(columnKey)));
        }
        // Both totals are on only when both source columns are set. The corner then summarises all
        // collected values, through a list of all their positions.
        if (totalColumn) {
            std::vector<int> all(values.rows.size());
            std::iota(all.begin(), all.end(), 0);
            cellTexts.append(values.summarize(all.data(), all.data() + all.size()));
        }
        result.appendRow(cellTexts, false);
    }
    return result;
}

QString TransformPivot::description() const
{
    return QStringLiteral("Create a pivot table to summarize the selected columns.");
}

// Besides returning the state of the total type, this updates which source columns are required,
// so it changes the parameters although it is const.
ParameterStates TransformPivot::parameterStates() const
{
    Parameter *columnSource = parameter(columnSourceKey);
    Parameter *rowSource = parameter(rowSourceKey);
    const Parameter *totals = parameter(totalsKey);
    if (!columnSource || !rowSource || !totals)
        return {};
    const int c = columnSource->column().value();
    const int r = rowSource->column().value();
    // Either source column may be left unset, but not both.
    rowSource->setColumnRequired(c == 0);
    columnSource->setColumnRequired(r == 0);
    // The same condition under which execute reads the total type.
    return {{totalTypeKey, totals->toBool() && c > 0 && r > 0}};
}

void TransformPivot::setSourceNodes(const QList<Node *> &upstream, bool)
{
    // Without an input the options keep their source, so that their columns come back
    // when it is connected again.
    if (upstream.isEmpty())
        return;
    // Only the column options depend on an input, and they take the first one; the remaining
    // options have no source node.
    for (const QString &key : {columnSourceKey, rowSourceKey, valueKey}) {
        if (Parameter *option = parameter(key))
            option->setSourceNode(upstream.first(), true);
    }
}
