/*
 * Gathers, compares and reports on the cell texts of key columns. One group collects distinct
 * values and counts how many two sets share; the other scans a column and builds message lines for
 * duplicates, surrounding whitespace and misses. The functions that take a dataset and a column
 * index test both with hasColumn first and return an empty result when the column is absent.
 * Reports feed a MessageBlock, which counts every item but keeps few details, so a header is built
 * after the scan, from block.count().
 */
#include "transforms/framework/keycolumns.h"

#include "core/dataset.h"
#include "transforms/framework/messageblock.h"

#include <QHash>

#include <algorithm>

namespace {

bool hasColumn(const Dataset *data, ColumnIndex column)
{
    // The order matters: a null dataset must stop the test before columnCount() is called. Indexes
    // start at 0, so index 3 of a 3-column table fails.
    return data && column.isValid() && column.value() < data->columnCount();
}

bool hasLeadingOrTrailingSpace(const QString &text)
{
    if (text.isEmpty())
        return false;
    return text.front().isSpace() || (text.size() > 1 && text.back().isSpace());
}

// Cells are user data: one multi-argument arg() so that a "%2" inside a cell stays text.
QString rowDetail(const QString &cell, RowIndex row)
{
    return QStringLiteral("'%1' at row %2").arg(cell, QString::number(indexToNumber(row).value()));
}

} // namespace

QSet<QString> distinctColumnValues(const Dataset *data, ColumnIndex column, int maxRows, int maxValues)
{
    QSet<QString> values;
    if (!hasColumn(data, column))
        return values;
    const int rows = std::min(maxRows, data->rowCount());
    for (RowIndex r(0); r.value() < rows; ++r)
        values.insert(data->cell(r, column));
    // A QSet has no defined order, so sorting makes the cut repeatable: with maxValues 2, {c, a,
    // b} becomes {a, b}. std::max turns a negative limit into 0, which keeps the end iterator from
    // falling before the start.
    if (values.size() > maxValues) {
        QStringList sorted = values.values();
        std::sort(sorted.begin(), sorted.end());
        values = QSet<QString>(sorted.cbegin(), sorted.cbegin() + std::max(maxValues, 0));
    }
    return values;
}

int sharedValueCount(const QSet<QString> &a, const QSet<QString> &b, bool countEmpty)
{
    int count = 0;
    for (const QString &value : a) {
        if ((countEmpty || !value.isEmpty()) && b.contains(value))
            ++count;
    }
    return count;
}

// Texts that differ only in case merge, so the result can be smaller than the input: {A, a, b}
// gives {a, b}.
QSet<QString> toLowerSet(const QSet<QString> &values)
{
    QSet<QString> lower;
    lower.reserve(values.size());
    for (const QString &value : values)
        lower.insert(value.toLower());
    return lower;
}

QString keyColumnRangeWarning(const QString &where, ColumnNumber number, const Dataset *data)
{
    const int columns = data ? data->columnCount() : 0;
    // Numbers start at 1, so the last valid one equals the column count. Without a dataset the
    // count is 0 and any number gets the warning.
    if (number.isValid() && number.value() <= columns)
        return {};
    return QStringLiteral("%1: column %2 is not among the %3 %4 of its input")
        .arg(where, QString::number(number.value()), QString::number(columns),
             columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
}

QStringList duplicateKeysMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                                 bool caseSensitive)
{
    if (!hasColumn(data, keyColumn))
        return {};
    QHash<QString, int> counts;
    counts.reserve(data->rowCount());
    for (RowIndex r(0); r.value() < data->rowCount(); ++r) {
        const QString &cell = data->cell(r, keyColumn);
        // operator[] starts a new key at 0. Without case sensitivity, cells A, a and b give a = 2
        // and b = 1, so one key is reported, in lower case.
        ++counts[caseSensitive ? cell : cell.toLower()];
    }
    QStringList duplicated;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            duplicated.append(it.key());
    }
    // Hash order is arbitrary and the block keeps the first details it gets, so sorting fixes
    // which keys are listed.
    std::sort(duplicated.begin(), duplicated.end());

    const QString note = caseSensitive ? QString() : QStringLiteral(" (case insensitive)");
    MessageBlock block(QStringLiteral("+ %1 other duplicate"), QStringLiteral("+ %1 other duplicates"));
    for (const QString &key : qAsConst(duplicated))
        block.addWith([&] { return QStringLiteral("'%1' occurs %2 times%3").arg(key, QString::number(counts.value(key)), note); });
    const int n = block.count();
    return block.lines(QStringLiteral("%1 duplicated %2 in the %3:")
                           .arg(QString::number(n), n == 1 ? QStringLiteral("key") : QStringLiteral("keys"), where));
}

QStringList whitespaceKeysMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn)
{
    if (!hasColumn(data, keyColumn))
        return {};
    MessageBlock block(QStringLiteral("+ %1 other with whitespace"), QStringLiteral("+ %1 others with whitespace"));
    for (RowIndex r(0); r.value() < data->rowCount(); ++r) {
        const QString &cell = data->cell(r, keyColumn);
        if (hasLeadingOrTrailingSpace(cell))
            block.addWith([&] { return rowDetail(cell, r); });
    }
    block.setFooter(QStringLiteral("(keys are whitespace and case sensitive)"));
    return block.lines(QStringLiteral("%1 values with leading or trailing whitespace in the %2:")
                           .arg(QString::number(block.count()), where));
}

QStringList keyMissesMessage(const QString &where, const Dataset *data, ColumnIndex keyColumn,
                             const QSet<QString> &keysInBoth, bool caseSensitive, int *misses)
{
    // Set before the early return, so the caller gets 0 and not an old number when the column is
    // absent.
    if (misses)
        *misses = 0;
    if (!hasColumn(data, keyColumn))
        return {};
    // The reference set must be lowered the same way as the cells below, or keys with capitals
    // would count as misses.
    const QSet<QString> reference = caseSensitive ? keysInBoth : toLowerSet(keysInBoth);
    MessageBlock block(QStringLiteral("+ %1 other miss"), QStringLiteral("+ %1 other misses"));
    for (RowIndex r(0); r.value() < data->rowCount(); ++r) {
        const QString &cell = data->cell(r, keyColumn);
        // Rows are counted, not distinct keys: one missing key in three rows adds three misses.
        if (!reference.contains(caseSensitive ? cell : cell.toLower()))
            block.addWith([&] { return rowDetail(cell, r); });
    }
    if (misses)
        *misses = block.count();
    const int n = block.count();
    return block.lines(QStringLiteral("%1 %2 in the %3:")
                           .arg(QString::number(n), n == 1 ? QStringLiteral("miss") : QStringLiteral("misses"), where));
}
