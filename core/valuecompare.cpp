/*
 * Reads texts as numbers or dates to order, count and convert them, keeping no state between
 * calls. Two orderings sit side by side: valueLessThan judges a single pair by what both texts
 * have in common, while sortValues gives each text one fixed kind through sortKey and compares the
 * keys with keyLessThan, which keeps mixed lists consistent. The remaining functions are
 * independent passes over a list or map.
 */
#include "core/valuecompare.h"

#include "core/datetext.h"
#include "core/numbertext.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The kind of a value for sorting, in sort order.
enum class ValueKind { Number, Date, Text };

struct SortKey
{
    ValueKind kind;
    double number; // for numbers
    qint64 day; // Julian day, for dates
    // Borrowed from the list being sorted, which must stay unchanged while the keys are in use.
    const QString *text;
};

// Tries the number first, so a text that reads both as a number and as a date counts as a number.
SortKey sortKey(const QString &value, const QString &dateFormat)
{
    bool isNumber = false;
    const double number = textToDouble(value, false, false, &isNumber);
    if (isNumber)
        return SortKey{ValueKind::Number, number, 0, &value};
    if (!dateFormat.isEmpty()) {
        const QDate date = parseDate(value, dateFormat);
        if (date.isValid())
            return SortKey{ValueKind::Date, 0.0, date.toJulianDay(), &value};
    }
    return SortKey{ValueKind::Text, 0.0, 0, &value};
}

// A strict weak order: kind, then value, then text.
bool keyLessThan(const SortKey &a, const SortKey &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    // Equal numbers fall through to the texts, so two spellings of one value still get a fixed
    // order: if "01" and "1" both read as 1, "01" comes first.
    if (a.kind == ValueKind::Number && a.number != b.number)
        return a.number < b.number;
    if (a.kind == ValueKind::Date && a.day != b.day)
        return a.day < b.day;
    return *a.text < *b.text;
}
}

bool valueLessThan(const QString &a, const QString &b, const QString &dateFormat)
{
    bool aIsNumber = false;
    const double aNumber = textToDouble(a, false, false, &aIsNumber);
    if (aIsNumber) {
        bool bIsNumber = false;
        const double bNumber = textToDouble(b, false, false, &bIsNumber);
        if (bIsNumber) {
            // When neither is less, the numbers are equal and the dates, then the texts, decide.
            if (aNumber < bNumber)
                return true;
            if (bNumber < aNumber)
                return false;
        }
    }
    if (!dateFormat.isEmpty()) {
        const QDate aDate = parseDate(a, dateFormat);
        if (aDate.isValid()) {
            const QDate bDate = parseDate(b, dateFormat);
            if (bDate.isValid() && aDate != bDate)
                return aDate < bDate;
        }
    }
    return a < b;
}

void sortValues(QStringList &values, const QString &dateFormat)
{
    // Each value is read once, not once per comparison.
    std::vector<SortKey> keys;
    keys.reserve(size_t(values.size()));
    for (const QString &value : qAsConst(values))
        keys.push_back(sortKey(value, dateFormat));
    std::stable_sort(keys.begin(), keys.end(), keyLessThan);

    // Built apart from values, because the keys still point at its texts; the swap comes after the
    // last of them is read.
    QStringList sorted;
    sorted.reserve(values.size());
    for (const SortKey &key : keys)
        sorted.append(*key.text);
    values.swap(sorted);
}

int distinctValueCount(const QStringList &values, bool skipEmpty)
{
    QHash<QString, int> occurrences;
    for (const QString &value : values) {
        if (skipEmpty && value.isEmpty())
            continue;
        ++occurrences[value];
    }
    return occurrences.size();
}

int valueCount(const QStringList &values, bool skipEmpty)
{
    if (!skipEmpty)
        return values.size();
    return int(std::count_if(values.begin(), values.end(), [](const QString &v) { return !v.isEmpty(); }));
}

QStringList mostFrequentKeys(const QMap<QString, int> &counts)
{
    QStringList keys;
    // Without entries max_element would return the end iterator, which must not be read.
    if (counts.isEmpty())
        return keys;
    const int highest = *std::max_element(counts.cbegin(), counts.cend());
    // Ties are all kept: counts a=2, b=3, c=3 give b and c.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() == highest)
            keys.append(it.key());
    }
    return keys;
}

QList<double> numericValues(const QStringList &values, bool emptyIsZero, bool ignoreCurrency)
{
    QList<double> numbers;
    numbers.reserve(values.size());
    for (const QString &value : values) {
        bool ok = false;
        const double number = textToDouble(value, emptyIsZero, ignoreCurrency, &ok);
        // Unreadable texts are dropped, so positions in the result need not match those in values.
        if (ok)
            numbers.append(number);
    }
    return numbers;
}
