/*
 * Joins consecutive rows into longer ones: a fixed number at a time, cell by cell up to a
 * condition, or as runs with an equal key. execute picks one of three methods by the Mode option;
 * each fills result and returns false only when a row would exceed the cell limit, which execute
 * turns into a failure with an empty table. The fixed mode knows its width beforehand and appends
 * directly. The other two learn it only at the end, so they gather rows in a RowCollector and
 * build the header from its final width.
 */
#include "transforms/row/transformconcatrows.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/condition.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parameter.h"
#include "transforms/row/rowoptions.h"
#include "transforms/row/tablelimits.h"

#include <vector>

#include <QVector>

namespace {
const QString modeKey = QStringLiteral("Mode");
const QString rowsKey = QStringLiteral("Rows");
const QString whileOrUntilKey = QStringLiteral("While_Or_Until");
const QString matchesKey = QStringLiteral("Matches");
const QString valueKey = QStringLiteral("Value");
const QString keyColumnKey = QStringLiteral("Key_Column");
const QString repeatKeyColumnKey = QStringLiteral("Repeat_Key_Column");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString concatValueKey = QStringLiteral("Concat_Value");

// The values are the positions of the entries in the lists that createParameters builds, so an
// enum and its list must keep the same order.
enum Mode { Fixed = 0, Variable = 1, ByKey = 2 };
enum WhileOrUntil { Until = 0, While = 1 };
enum NewRowValue { Omit = 0, AddToRowEnd = 1, AddToRowStart = 2 };

// Keeps rows of any length, remembering the widest, so that the table is widened
// once at the end, before the rows, padded to its width, enter it.
class RowCollector {
public:
    // The starting width is the result's column count, so set that before making the collector.
    // The table then never gets narrower than the input, even if all joined rows are shorter.
    explicit RowCollector(Dataset &result)
        : m_result(result)
        , m_width(result.columnCount())
    {
    }

    void store(const QStringList &cells)
    {
        m_width = qMax(m_width, cells.size());
        m_rows.push_back(cells);
    }
    int width() const { return m_width; }
    // Adds the rows, padded to the widest.
    void finish()
    {
        m_result.setColumnCount(m_width);
        for (const QStringList &cells : m_rows)
            m_result.appendRow(cells, true);
        // Only the rows are released; m_width stays, as the callers still read width() for the
        // header.
        m_rows.clear();
    }

private:
    Dataset &m_result;
    int m_width;
    std::vector<QStringList> m_rows;
};
} // namespace

QSet<QString> TransformConcatRows::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("concatenates"), QStringLiteral("merges"), QStringLiteral("joins"),
                        QStringLiteral("consecutive")};
}

void TransformConcatRows::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    addParameter(newSelectionParameter(
        modeKey, QStringLiteral("Mode"),
        {QStringLiteral("Fixed"), QStringLiteral("Variable"), QStringLiteral("By key")}, Fixed,
        QStringLiteral("Choose how to concatenate rows:\nFixed: Concatenate a fixed number of rows itno each new row.\n"
                       "Variable: Concatenate rows according to the values in each cell.\nBy key: Concatenate all "
                       "consecutive rows with the same key value.\nClick ? button for details.")));

    auto *rows = new Parameter(ParameterKind::Int, rowsKey, QStringLiteral("Create 1 row from every"), 2, QVariant());
    rows->setMinimumInt(2);
    rows->setToolTip(QStringLiteral("How many rows to concatenate into 1 new row."));
    addParameter(rows);

    addParameter(newSelectionParameter(
        whileOrUntilKey, QStringLiteral("Concatenate"), {QStringLiteral("Until"), QStringLiteral("While")}, Until,
        QStringLiteral("Whether to keep concatenating values until or while a condition is met.")));
    // The names stand in operator value order, so MatchEqualTo serves as the preset's index, and
    // the index chosen later is passed to the matcher as the operator.
    addParameter(newSelectionParameter(matchesKey, QStringLiteral("Matches"), matchOperatorNames(false), MatchEqualTo,
                                       QStringLiteral("The comparison operator.")));

    auto *value = new Parameter(ParameterKind::Text, valueKey, QStringLiteral("Value"), QString(), QVariant());
    value->setToolTip(QStringLiteral("The value to match."));
    addParameter(value);

    // value(0) gives a null source when there are no inputs, where at(0) would be out of range.
    auto *keyColumn = new Parameter(ParameterKind::SingleColumn, keyColumnKey, QStringLiteral("Key column"),
                                    inputs.value(0));
    keyColumn->setToolTip(QStringLiteral("Select the column to use as a key. Consecutive rows with the same key value "
                                         "will be concatenated."));
    addParameter(keyColumn);

    auto *repeatKey = new Parameter(ParameterKind::Bool, repeatKeyColumnKey, QStringLiteral("repeat key column"), true,
                                    QVariant());
    repeatKey->setToolTip(QStringLiteral("Uncheck to keep only the first key column."));
    addParameter(repeatKey);

    addParameter(newCaseSensitiveParameter());

    addParameter(newSelectionParameter(
        concatValueKey, QStringLiteral("New row value"),
        {QStringLiteral("Omit"), QStringLiteral("Add to row end"), QStringLiteral("Add to row start")}, Omit,
        QStringLiteral("What to do with the value that denotes a new row.")));
}

Dataset TransformConcatRows::execute(const QList<Node *> &inputs, bool *failed)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Dataset *input = inputs.first()->dataset();
    if (!input->hasRows()) {
        // Handling the empty table here lets the three methods count on at least one row;
        // concatenateVariable reads row 0 without a test.
        result = *input;
    } else if (const Parameter *mode = parameter(modeKey)) {
        bool fits = true;
        // A stored mode that is no entry falls back to the default: never an empty table.
        switch (selectedIndex(mode, Fixed)) {
        case Variable:
            fits = concatenateVariable(*input, result);
            break;
        case ByKey:
            fits = concatenateByKey(*input, result);
            break;
        default:
            fits = concatenateFixed(*input, result);
            break;
        }
        // Whatever result holds by now is dropped, so a failed run hands on no partial table.
        if (!fits) {
            addWarning(QStringLiteral("A concatenated row would have more than %1 cells, more than a table can hold")
                           .arg(TableLimits::maxRowCells));
            *failed = true;
            return Dataset();
        }
        // Columns beyond the input's are new; the node gives them their references.
        for (int c = 0; c < input->columnCount(); ++c)
            result.setColumnRef(ColumnIndex(c), input->columnRef(ColumnIndex(c)));
    }

    // A method with nothing to do copies the input into result, and this comparison then reports
    // it as unchanged.
    if (result == *input)
        setSummary(QStringLiteral("No changes"));
    else
        setSummary(QStringLiteral("%1 rows concatenated into %2")
                       .arg(intToString(input->rowCount(), true), intToString(result.rowCount(), true)));
    return result;
}

// Joins every perRow rows side by side. Five rows of 3 columns with perRow 2 give three rows of 6
// cells, the last ending in 3 empty ones. The limit is tested before any row is built.
bool TransformConcatRows::concatenateFixed(const Dataset &input, Dataset &result)
{
    const Parameter *rows = parameter(rowsKey);
    if (!rows)
        return true;
    const int perRow = rows->toInt();
    if (perRow < 2) {
        result = input;
        return true;
    }
    const int columnCount = input.columnCount();
    // Multiplied in 64 bits, as 3 columns times 1,000,000,000 rows would overflow an int before
    // the test. With 3 columns the limit allows up to 5,592,405 rows per new row.
    const qint64 width = qint64(columnCount) * perRow;
    if (width > TableLimits::maxRowCells)
        return false;

    result.setColumnCount(int(width));
    const int rowCount = input.rowCount();
    // first is 64-bit because the step past the last row may leave the range of int.
    for (qint64 first = 0; first < rowCount; first += perRow) {
        // first moves in steps of perRow, so progress is sent only where a step lands on a
        // multiple of 1000: with perRow 3 at rows 0, 3000, 6000 and so on.
        if (first % 1000 == 0)
            emit processed(double(first) / rowCount);
        QStringList cells;
        cells.reserve(int(width));
        const qint64 end = qMin<qint64>(first + perRow, rowCount);
        for (qint64 r = first; r < end; ++r) {
            for (const CellText cell : input.rowView(RowIndex(int(r))))
                cells.append(cell.toString());
        }
        // The last group may be short.
        while (cells.size() < width)
            cells.append(QString());
        result.appendRow(cells, false);
    }
    if (input.hasHeader()) {
        QStringList names;
        names.reserve(int(width));
        // The whole header is repeated once per joined row: A, B with perRow 3 becomes A, B, A, B,
        // A, B.
        for (int i = 0; i < perRow; ++i)
            names += input.header();
        result.setHeader(names);
    }
    return true;
}

// Treats the cells after the first row as one stream, read row by row, in which a cell that ends
// the run closes the current new row, wherever it stands. Take the rows a b, x c and d x, cut
// until equal to x. Omit gives a b and c d; Add to row end gives a b x and c d x; Add to row start
// gives a b, x c d and a last row with x alone.
bool TransformConcatRows::concatenateVariable(const Dataset &input, Dataset &result)
{
    const Parameter *whileOrUntil = parameter(whileOrUntilKey);
    const Parameter *matches = parameter(matchesKey);
    const Parameter *value = parameter(valueKey);
    const Parameter *concatValue = parameter(concatValueKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!whileOrUntil || !matches || !value || !concatValue || !caseSensitive)
        return true;
    const bool until = selectedIndex(whileOrUntil, Until) == Until;
    const int placement = selectedIndex(concatValue, Omit);
    // The value is compared as typed: a cell stream has no row to take variables from.
    const QString text = value->toString();
    const ConditionMatcher matcher(selectedIndex(matches, MatchEqualTo), text,
                                   caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Rows cut by a pattern that matches nothing would be no answer.
    const auto passThrough = [&] {
        // Returning true keeps this from counting as a failure: the node gives its input
        // unchanged, with a warning.
        addWarning(matcher.invalidRegexWarning());
        result = input;
        return true;
    };
    if (!matcher.invalidRegexWarning().isEmpty())
        return passThrough();

    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount();
    QSet<ColumnIndex> allColumns;
    for (int c = 0; c < columnCount; ++c)
        allColumns.insert(ColumnIndex(c));
    const QMap<ColumnIndex, QString> formatMap = columnDateFormats(&input, allColumns);
    // The formats move from the map to a vector so that the inner loop finds them by index for
    // every cell. A column without a format keeps a null string.
    QVector<QString> formats(columnCount);
    for (auto it = formatMap.cbegin(); it != formatMap.cend(); ++it)
        formats[it.key().value()] = it.value();

    // Must precede the collector, which takes its least width from it.
    result.setColumnCount(columnCount);
    RowCollector collector(result);
    // The first row is never tested: it starts the first new row.
    QStringList current = input.rowView(RowIndex(0)).toStringList();
    for (int r = 1; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowView row = input.rowView(RowIndex(r));
        for (int c = 0; c < columnCount; ++c) {
            const QString cell = row.at(c);
            const QString &format = formats.at(c);
            // The cell joins the current row when its match differs from until: with Until (true)
            // a cell that does not match, with While (false) one that does.
            if (matcher.matchesText(cell, format, text, format) != until) {
                current.append(cell);
            } else {
                if (placement == AddToRowEnd)
                    current.append(cell);
                // Under Omit, two ending cells in a row leave current empty, and no empty row is
                // stored for them.
                if (!current.isEmpty()) {
                    collector.store(current);
                    current = QStringList();
                }
                // Comes after the store, so that the ending cell opens the next row instead of
                // closing this one.
                if (placement == AddToRowStart)
                    current.append(cell);
            }
            if (current.size() > TableLimits::maxRowCells)
                return false;
        }
    }
    // The last row has no ending cell behind it, so it is stored here. It is empty when Omit
    // dropped an ending cell at the very end.
    if (!current.isEmpty())
        collector.store(current);

    // A value holding "$(" is compiled only when first compared.
    if (!matcher.invalidRegexWarning().isEmpty())
        return passThrough();
    // The rows wait in the collector until the late pattern check has passed; only then do they
    // enter result.
    collector.finish();
    if (input.hasHeader()) {
        // Only the input's own columns have names; those added by longer rows get empty ones.
        QStringList names = input.header();
        while (names.size() < collector.width())
            names.append(QString());
        result.setHeader(names);
    }
    return true;
}

// Joins neighbouring rows with equal keys; the input is not sorted, so keys k, m, k make three
// groups. Rows k 1, k 2 and m 3 with the first column as key give k 1 k 2 and m 3 plus two empty
// cells, or k 1 2 and m 3 plus one when the key is not repeated.
bool TransformConcatRows::concatenateByKey(const Dataset &input, Dataset &result)
{
    const Parameter *keyColumn = parameter(keyColumnKey);
    const Parameter *repeatKeyColumn = parameter(repeatKeyColumnKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    if (!keyColumn || !repeatKeyColumn || !caseSensitive)
        return true;
    const ColumnNumber keyNumber = keyColumn->column();
    // Without a usable key column the input passes through unchanged. Column numbers start at 1,
    // so a value below that names no column.
    if (keyNumber.value() < 1 || !isKeyColumnOf(keyColumn, keyNumber, &input)) {
        result = input;
        return true;
    }
    const int key = numberToIndex(keyNumber).value();
    const bool repeatKey = repeatKeyColumn->toBool();
    const Qt::CaseSensitivity cs = caseSensitive->toBool() ? Qt::CaseSensitive : Qt::CaseInsensitive;

    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount();
    result.setColumnCount(columnCount);
    RowCollector collector(result);
    QStringList group;
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowView row = input.rowView(RowIndex(r));
        // group is empty only at the first row, so the comparison below always has a row r - 1 to
        // read.
        if (group.isEmpty()) {
            group = row.toStringList();
        } else if (input.cellText(RowIndex(r - 1), ColumnIndex(key)).compare(row.text(key), cs) == 0) {
            // Tested before the cells are added, so no append takes a group past the limit.
            if (group.size() + qint64(columnCount) > TableLimits::maxRowCells)
                return false;
            for (int c = 0; c < columnCount; ++c) {
                // Only the first group keeps the key unless it is repeated.
                if (repeatKey || c != key)
                    group.append(row.at(c));
            }
        } else {
            collector.store(group);
            group = row.toStringList();
        }
    }
    // The last group has no differing key after it to trigger its store.
    if (!group.isEmpty())
        collector.store(group);
    collector.finish();

    if (input.hasHeader()) {
        QStringList repeated = input.header();
        if (!repeatKey)
            repeated.removeAt(key);
        QStringList names = input.header();
        // Each joined row added exactly as many cells as repeated has names, so the loop ends
        // right at the width: key, a, b becomes key, a, b, a, b for two rows without the repeated
        // key. If the key is the only column, repeated is empty, but the width then stays 1 and
        // the loop does not run.
        while (names.size() < collector.width())
            names += repeated;
        result.setHeader(names);
    }
    return true;
}

QString TransformConcatRows::description() const
{
    return QStringLiteral("Concatenate multiple consecutive rows into a single row.");
}

ParameterStates TransformConcatRows::parameterStates() const
{
    const Parameter *mode = parameter(modeKey);
    if (!mode)
        return {};
    // A stored mode that is no entry runs as the default.
    const int m = qMax(mode->currentIndex(), int(Fixed));
    // Each option is on just in the modes whose method reads it, so an option newly read by one of
    // the concatenate methods needs its mode added here. Case sensitivity serves both the
    // condition and the key comparison.
    return {{rowsKey, m == Fixed},
            {whileOrUntilKey, m == Variable},
            {matchesKey, m == Variable},
            {valueKey, m == Variable},
            {caseSensitiveKey, m == Variable || m == ByKey},
            {concatValueKey, m == Variable},
            {keyColumnKey, m == ByKey},
            {repeatKeyColumnKey, m == ByKey}};
}
