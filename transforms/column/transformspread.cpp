/*
 * Reshapes a long table into a wide one. createParameters sets up the two column choices, the
 * filler text and the two column limits; execute looks them up under the same keys and returns an
 * empty table when one is absent. It first numbers the keys and output rows in one pass, then cuts
 * the keys to the maximum, groups the input rows by output row, writes the cells and pads with
 * columns up to the minimum. The summary comes last, since it compares the finished result with
 * the input.
 */
#include "transforms/column/transformspread.h"

#include "core/dataset.h"
#include "graph/node.h"
#include "transforms/column/shapechangesummary.h"
#include "transforms/framework/parameter.h"

#include <QHash>

#include <numeric>
#include <vector>

namespace {
const QString keyColumnKey = QStringLiteral("Key_Column");
const QString valueColumnKey = QStringLiteral("Value_Column");
const QString missingValueKey = QStringLiteral("Missing_Value");
const QString minNewColsKey = QStringLiteral("Min_New_Cols");
const QString maxNewColsKey = QStringLiteral("Max_New_Cols");

// Progress is reported before every thousandth row, or more often when rows are so
// wide that a thousand of them would grow memory far between two reports.
constexpr qint64 CellsBetweenReports = 1000000;

// At 20 cells a row the quotient is 50000 and the cap makes it 1000; at 20000 cells it is 50.
// Above a million cells it is 0 and is raised to 1, because execute divides by the result in its
// progress test.
int rowsBetweenReports(qint64 cellsPerRow)
{
    return int(qBound<qint64>(1, CellsBetweenReports / qMax<qint64>(1, cellsPerRow), 1000));
}

// An option's count as the editor allows it: a document may hold any number.
int clampedCount(const Parameter *option)
{
    // The bounds are those newCountParameter sets, so a stored -5 counts as 0.
    return qBound(option->minimumInt(), option->toInt(), option->maximumInt());
}

// Both limits share the range 0 to 999999999, whose top still fits a 32-bit int. The caller hands
// the new option on to addParameter.
Parameter *newCountParameter(const QString &key, const QString &label, int value, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Int, key, label, value, QVariant());
    p->setMinimumInt(0);
    p->setMaximumInt(999999999);
    p->setToolTip(toolTip);
    return p;
}
}

QSet<QString> TransformSpread::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("spread"), QStringLiteral("multiple"),  QStringLiteral("wide"),
                        QStringLiteral("pivots"), QStringLiteral("unpivots"),  QStringLiteral("crosstabs"),
                        QStringLiteral("cast"),   QStringLiteral("unstack"),   QStringLiteral("keys"),
                        QStringLiteral("values"), QStringLiteral("pairs"),     QStringLiteral("unmelts")};
}

void TransformSpread::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    Node *source = inputs.value(0);
    auto *keyColumn = new Parameter(ParameterKind::SingleColumn, keyColumnKey, QStringLiteral("Key column"), source);
    keyColumn->setToolTip(QStringLiteral("The column whose values are to be come new column headers."));
    addParameter(keyColumn);
    auto *valueColumn = new Parameter(ParameterKind::SingleColumn, valueColumnKey, QStringLiteral("Value column"),
                                      source);
    valueColumn->setToolTip(QStringLiteral("The column whose values will be spread."));
    addParameter(valueColumn);
    auto *missingValue = new Parameter(ParameterKind::Text, missingValueKey, QStringLiteral("Missing value"),
                                       QString(), QVariant());
    // Empty is an ordinary setting here: cells without a value are then left empty.
    missingValue->setHighlightWhenEmpty(false);
    missingValue->setToolTip(QStringLiteral("The value to set if no value found in the original dataset."));
    addParameter(missingValue);
    addParameter(newCountParameter(minNewColsKey, QStringLiteral("Min. new cols"), 0,
                                   QStringLiteral("The minimum number of new columns to create.")));
    addParameter(newCountParameter(maxNewColsKey, QStringLiteral("Max. new cols"), 100,
                                   QStringLiteral("The maximum number of new columns to create. "
                                                  "Ignored if less than minimum.")));
}

Dataset TransformSpread::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *keyColumn = parameter(keyColumnKey);
    const Parameter *valueColumn = parameter(valueColumnKey);
    const Parameter *missingValue = parameter(missingValueKey);
    const Parameter *minNewCols = parameter(minNewColsKey);
    const Parameter *maxNewCols = parameter(maxNewColsKey);
    if (!keyColumn || !valueColumn || !missingValue || !minNewCols || !maxNewCols)
        return result;
    const Dataset *input = inputs.first()->dataset();
    const int n = input->columnCount();
    // The column options count from 1 and the cells of a row from 0, so an option value of 0
    // becomes -1, which the next test takes as no choice.
    const int keyIndex = keyColumn->column().value() - 1;
    const int valueIndex = valueColumn->column().value() - 1;
    // Spreading a column by itself works on a copy of it, which the summary counts.
    bool valueIsCopiedKey = false;

    // Without rows, or with a column not chosen, the input is passed through as it is. With rows
    // but at most two columns neither branch runs, and result stays a default-constructed Dataset.
    if (!input->hasRows() || (n > 2 && (keyIndex < 0 || valueIndex < 0))) {
        result = *input;
    } else if (n > 2) {
        // When key and value are the same column, only one column is left out below, so
        // identityCount is n - 1 instead of n - 2.
        valueIsCopiedKey = keyIndex == valueIndex;
        QList<int> identityColumns;
        QStringList names;
        for (int c = 0; c < n; ++c) {
            if (c == keyIndex || c == valueIndex)
                continue;
            identityColumns.append(c);
            // An unnamed column is named by its position among the identity columns, counted from
            // 1. It has already been appended at this point, so the second one becomes "2" even
            // when it stands third in the input.
            const QString name = input->hasHeader() ? input->header().value(c) : QString();
            names.append(name.isEmpty() ? QString::number(identityColumns.size()) : name);
        }
        const int identityCount = identityColumns.size();

        // One pass: the distinct keys and identity rows in order of appearance, and
        // for every input row the output row and key it fills.
        const int rowCount = input->rowCount();
        QStringList keys;
        // Both hashes give positions: keyNumbers into keys, outputRowNumbers into firstInputRow. A
        // new entry takes the current size as its number just before the append, which keeps
        // number and position equal.
        QHash<QString, int> keyNumbers;
        QHash<QStringList, int> outputRowNumbers;
        std::vector<int> firstInputRow;
        std::vector<int> outputRowOf(static_cast<size_t>(rowCount));
        std::vector<int> keyOf(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            const RowView row = input->rowView(RowIndex(r));
            // The cells are compared as a list, not as joined text, so "a", "bc" and "ab", "c"
            // stay two different rows.
            QStringList identity;
            identity.reserve(identityCount);
            for (const int c : qAsConst(identityColumns))
                identity.append(row.at(c));
            auto outputRow = outputRowNumbers.find(identity);
            if (outputRow == outputRowNumbers.end()) {
                outputRow = outputRowNumbers.insert(identity, int(firstInputRow.size()));
                firstInputRow.push_back(r);
            }
            outputRowOf[size_t(r)] = outputRow.value();
            // An empty key is numbered like any other and yields a column with an empty header.
            const QString &key = row.at(keyIndex);
            auto keyNumber = keyNumbers.find(key);
            if (keyNumber == keyNumbers.end()) {
                keyNumber = keyNumbers.insert(key, keys.size());
                keys.append(key);
            }
            keyOf[size_t(r)] = keyNumber.value();
        }
        // From here on only the numbers are needed, so the lookups are emptied before the output
        // starts to grow.
        outputRowNumbers.clear();
        keyNumbers.clear();

        // The bounds count new columns against the input's columns. The keys beyond
        // the maximum would only be cut again, so they are never filled.
        const int minimum = clampedCount(minNewCols);
        int maximum = clampedCount(maxNewCols);
        // With a minimum of 5 and a maximum of 3 the run warns and goes on with 5 for both.
        if (maximum < minimum) {
            addWarning(QStringLiteral("'%1' < '%2'.").arg(maxNewCols->label(), minNewCols->label()));
            maximum = minimum;
        }
        // The output may have n + maximum columns, identity columns included. With 4 input
        // columns, 2 of them identity, and a maximum of 100, up to 102 keys are kept. The result
        // is never negative, as identityCount is below n.
        const int keptKeys = int(qMin<qint64>(keys.size(), qint64(n) + maximum - identityCount));
        result.setColumnCount(identityCount + keptKeys);
        // names and the kept keys add up to the column count just set. The header is written even
        // when the input has none.
        result.setHeader(names + keys.mid(0, keptKeys));

        // Input rows grouped by their output row, in input order.
        const int outputCount = int(firstInputRow.size());
        // A counting sort: the sizes are counted one place to the right, and their running sum
        // gives the starts. For output rows 0, 1, 0 the counts 0, 2, 1 become 0, 2, 3, so group 0
        // takes places 0 and 1 of grouped, and group 1 takes place 2.
        std::vector<int> groupStart(size_t(outputCount) + 1, 0);
        for (const int o : outputRowOf)
            ++groupStart[size_t(o) + 1];
        std::partial_sum(groupStart.begin(), groupStart.end(), groupStart.begin());
        std::vector<int> grouped(static_cast<size_t>(rowCount));
        {
            // next holds the free place of each group and moves on with each row stored;
            // groupStart itself must stay intact for the loop that writes the cells. In the
            // example above, grouped becomes 0, 2, 1.
            std::vector<int> next(groupStart.begin(), groupStart.end() - 1);
            for (int r = 0; r < rowCount; ++r)
                grouped[size_t(next[size_t(outputRowOf[size_t(r)])]++)] = r;
        }

        const QString missing = missingValue->toString();
        const QString multiple = QStringLiteral("Error: multiple values");
        const int valueColumnIndex = valueIsCopiedKey ? keyIndex : valueIndex;
        const int every = rowsBetweenReports(identityCount + keptKeys);
        // The output row that last filled each key, to tell a second value.
        std::vector<int> filledBy(size_t(keptKeys), -1);
        for (int o = 0; o < outputCount; ++o) {
            if (o % every == 0)
                emit processed(double(o) / outputCount);
            // All input rows of a group have the same identity cells, so the first one can supply
            // them.
            const RowView first = input->rowView(RowIndex(firstInputRow[size_t(o)]));
            QStringList cells;
            cells.reserve(identityCount + keptKeys);
            for (const int c : qAsConst(identityColumns))
                cells.append(first.at(c));
            // Each key cell starts with the missing value and keeps it unless a row of the group
            // has that key.
            for (int j = 0; j < keptKeys; ++j)
                cells.append(missing);
            for (int g = groupStart[size_t(o)]; g < groupStart[size_t(o) + 1]; ++g) {
                const int r = grouped[size_t(g)];
                const int j = keyOf[size_t(r)];
                if (j >= keptKeys)
                    continue;
                // A second value counts as multiple even when it equals the first, and a third
                // leaves the error text in place.
                const bool second = filledBy[size_t(j)] == o;
                filledBy[size_t(j)] = o;
                cells[identityCount + j] = second ? multiple : input->cell(RowIndex(r), ColumnIndex(valueColumnIndex));
            }
            result.appendRow(cells, false);
        }

        // Empty, unnamed columns up to the minimum. A minimum from a document can ask
        // for more than memory holds, so the padding reports progress as it grows.
        const qint64 wanted = qint64(n) + minimum;
        const qint64 missingColumns = wanted - result.columnCount();
        // A column adds one cell per row, so 10 rows give a report every 100000 columns. Above a
        // million rows the quotient is 0 and is raised to 1 to remain a valid divisor.
        const qint64 columnsBetweenReports = qMax<qint64>(1, CellsBetweenReports / qMax(1, result.rowCount()));
        for (qint64 added = 0; added < missingColumns; ++added) {
            if (added % columnsBetweenReports == 0)
                emit processed(double(added) / double(missingColumns));
            result.addColumn();
        }
    }

    // Compared with the table spread, which holds the copied column when there is one.
    const int columnsBefore = n + (valueIsCopiedKey ? 1 : 0);
    QString changes = shapeChangeSummary(columnsBefore, input->rowCount(), result.columnCount(), result.rowCount());
    // When the shape gives no text, the contents decide between "No changes" and "Changed".
    if (changes.isEmpty()) {
        bool unchanged = false;
        // The result has to be compared with the table that was spread, so the copy of the key
        // column is rebuilt at its right end.
        if (valueIsCopiedKey) {
            Dataset spreadTable = *input;
            spreadTable.addColumn();
            spreadTable.setColumnValues(spreadTable.lastColumnIndex(), input->columnValues(ColumnIndex(keyIndex)));
            unchanged = result == spreadTable;
        } else {
            unchanged = result == *input;
        }
        changes = unchanged ? QStringLiteral("No changes") : QStringLiteral("Changed");
    }
    setSummary(changes);
    return result;
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}

void TransformSpread::setSourceNodes(const QList<Node *> &upstream, bool)
{
    // Without an input both columns keep their source, so that reconnecting one
    // finds the choice again.
    if (upstream.isEmpty())
        return;
    for (const QString &key : {keyColumnKey, valueColumnKey}) {
        if (Parameter *p = parameter(key))
            p->setSourceNode(upstream.first(), true);
    }
}
