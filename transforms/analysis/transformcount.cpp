/*
 * Counts how often each distinct text occurs in one column and writes a sorted table of two
 * columns, value and count. One pass over the rows fills a hash of counts, pointers to its entries
 * are sorted, and the table is written in that order. The parameters made in createParameters are
 * looked up again by key in execute, so the keys have to agree. When source rows are wanted, they
 * are gathered during the counting pass and attached to the finished rows.
 */
#include "transforms/analysis/transformcount.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "graph/node.h"
#include "transforms/analysis/analysisparameters.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
const QString autoNewNameKey = QStringLiteral("Auto_New_Name");
const QString newNameKey = QStringLiteral("New_Name");
const QString columnKey = QStringLiteral("Column");
const QString sortKey = QStringLiteral("Sort");
const QString orderKey = QStringLiteral("Order");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString drilldownKey = QStringLiteral("Drilldown");

// These values are compared with the index of the chosen entry, so their order has to match the
// entry lists given to the Sort and Order parameters below.
enum SortBy { ByCount, ByText };
enum Order { Ascending, Descending };

// One distinct value: the text it is shown as, its count and its rows.
struct ValueCount
{
    QString text;
    // Has to start at 0: the counting loop recognises a new value by it.
    int count = 0;
    // Source rows in ascending order, filled only when drilldown is on.
    QList<RowIndex> rows;
};

QString summaryText(int values, int rows)
{
    return QStringLiteral("%1 counted from %2 rows").arg(intToString(values, true), intToString(rows, true));
}
}

QSet<QString> TransformCount::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("countif"), QStringLiteral("frequencies"), QStringLiteral("frequency"),
                        QStringLiteral("totals"),  QStringLiteral("sums"),        QStringLiteral("occurrences"),
                        QStringLiteral("counts")};
}

void TransformCount::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addParameter(newAutoNewNameParameter());
    addParameter(newNewNameParameter(displayName()));

    auto *column = new Parameter(ParameterKind::SingleColumn, columnKey, QStringLiteral("Column"), inputs.value(0));
    column->preselectOnlyColumn();
    column->setToolTip(QStringLiteral("The column in the input dataset to count occurrences in."));
    addParameter(column);

    const QString count = QStringLiteral("Count");
    const QString text = QStringLiteral("Text");
    // The defaults, Count and Descending, put the most frequent value first.
    auto *sort = new Parameter(ParameterKind::Selection, sortKey, QStringLiteral("Sort by"), count,
                               QStringList{count, text});
    sort->setToolTip(QStringLiteral("How to sort results.\n%1=sort by the alphabetic value of the left column.\n"
                                    "%2=sort by the numeric value of the right column.")
                         .arg(text, count));
    addParameter(sort);

    auto *order = new Parameter(ParameterKind::Selection, orderKey, QStringLiteral("Order"),
                                QStringLiteral("Descending"),
                                QStringList{QStringLiteral("Ascending"), QStringLiteral("Descending")});
    order->setToolTip(QStringLiteral("The order to sort results."));
    addParameter(order);

    addParameter(newLowerCaseUnlessSensitiveParameter());
    addParameter(newDrilldownParameter());
}

Dataset TransformCount::execute(const QList<Node *> &inputs, bool *)
{
    Dataset result;
    if (inputs.size() != 1)
        return result;
    const Parameter *autoNewName = parameter(autoNewNameKey);
    const Parameter *newName = parameter(newNameKey);
    const Parameter *column = parameter(columnKey);
    const Parameter *sort = parameter(sortKey);
    const Parameter *order = parameter(orderKey);
    const Parameter *caseSensitiveOption = parameter(caseSensitiveKey);
    const Parameter *drilldownOption = parameter(drilldownKey);
    if (!autoNewName || !newName || !column || !sort || !order || !caseSensitiveOption || !drilldownOption) {
        setSummary(summaryText(0, 0));
        return result;
    }

    const Dataset *input = inputs.first()->dataset();
    const ColumnNumber number = column->column();
    // Without a usable column the result still has two columns and a header, but no rows.
    if (!number.isValid() || !isKeyColumnOf(column, number, input)) {
        result.resize(0, 2);
        result.setHeader({QStringLiteral("<None selected>"),
                          autoNewName->toBool() ? QStringLiteral("Count") : newName->toString()});
        setSummary(summaryText(0, 0));
        return result;
    }
    const ColumnIndex counted = numberToIndex(number);
    const bool caseSensitive = caseSensitiveOption->toBool();
    const bool drilldown = drilldownOption->toBool();

    // Keyed by the text itself, or without case sensitivity by its lower-case form;
    // a value is then shown as the first of its case variants.
    QHash<QString, ValueCount> counts;
    const int rowCount = input->rowCount();
    // Empty cells are counted like other values: the cells a, empty, a give two values from three
    // rows.
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const QString &text = input->cell(RowIndex(r), counted);
        // Looking up a missing key inserts an entry with count 0. Without case sensitivity the
        // cells Red, red and RED share the key "red" and end as one row, "Red" with 3.
        ValueCount &value = counts[caseSensitive ? text : text.toLower()];
        // Tests the old count and raises it in one step, so the text is taken from the first row
        // with this key and later variants leave it alone.
        if (value.count++ == 0)
            value.text = text;
        if (drilldown)
            value.rows.append(RowIndex(r));
    }

    // A stored choice that is no entry reads as by text and ascending.
    const int sortBy = selectedIndex(sort, ByText);
    const bool descending = selectedIndex(order, Ascending) == Descending;
    std::vector<const ValueCount *> rows;
    rows.reserve(size_t(counts.size()));
    // Pointers avoid copying the row lists. They point into the hash, so nothing may be inserted
    // into or removed from counts until the table has been written.
    for (const ValueCount &value : qAsConst(counts))
        rows.push_back(&value);
    // Within one count the values stay in ascending text order, whatever the order.
    std::sort(rows.begin(), rows.end(), [&](const ValueCount *a, const ValueCount *b) {
        // Equal counts fall through to the text comparison. Descending by count, b with 2, a with
        // 2 and c with 5 come out as c, a, b.
        if (sortBy == ByCount && a->count != b->count)
            return descending ? a->count > b->count : a->count < b->count;
        // Descending text order swaps the operands, which keeps the comparison strict as std::sort
        // requires.
        if (sortBy != ByCount && descending)
            return b->text < a->text;
        // The shown texts differ from one another because their keys do, so no two entries tie and
        // the result doesn't depend on the hash's order. QString compares by character code, so
        // "Zebra" comes before "apple".
        return a->text < b->text;
    });

    const int valueCount = int(rows.size());
    result.resize(valueCount, 2);
    for (int i = 0; i < valueCount; ++i) {
        const ValueCount &value = *rows[size_t(i)];
        result.setCell(RowIndex(i), ColumnIndex(0), value.text);
        result.setCell(RowIndex(i), ColumnIndex(1), intToString(value.count, false));
        // The table is filled in sorted order, so i is already the final row and the links stay
        // with their value.
        if (drilldown)
            result.addDrilldownRows(RowIndex(i), ColumnIndex(-1), value.rows);
    }
    const QString columnName = input->columnName(counted);
    // Trimming removes the trailing space when the column has no name, leaving just "Count".
    result.setHeader({columnName, autoNewName->toBool() ? QStringLiteral("Count %1").arg(columnName).trimmed()
                                                        : newName->toString()});
    setSummary(summaryText(valueCount, rowCount));
    return result;
}

QString TransformCount::description() const
{
    return QStringLiteral("Count the occurrences of text in the selected column.");
}

ParameterStates TransformCount::parameterStates() const
{
    return newNameStates(*this);
}
