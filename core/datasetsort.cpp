// Row sorting with ranks, and row and column equality.
#include "core/dataset.h"

#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/workprogress.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {
// Thrown out of the sort's loops when its progress receiver asks it to end.
struct SortStopped
{
};

// Passes on how far the sort got; reports come every many thousand steps, so a
// receiver that lets the event loop turn costs the sort nothing to speak of.
class SortProgress
{
public:
    explicit SortProgress(WorkProgress *receiver) : m_receiver(receiver) {}
    bool active() const { return m_receiver != nullptr; }
    void report(double fraction) const
    {
        if (m_receiver && !m_receiver->proceed(fraction))
            throw SortStopped();
    }

private:
    WorkProgress *m_receiver;
};

constexpr int ReportEveryRows = 1 << 16;
constexpr quint64 ReportEveryComparisons = 1 << 17;
// Shares of a sort's time: reading the key cells, gathering the first key, ordering
// and putting the rows in their new places.
constexpr double ClassifyShare = 0.3;
constexpr double EntriesShare = 0.05;
constexpr double OrderShare = 0.55;
constexpr double PlaceShare = 0.1;

// Cells are classified once per sort. The order of kinds keeps the comparison a
// strict weak order when a column mixes numbers, dates and text: empty cells come
// first (they compare as the smallest texts), then dates, numbers and other texts.
enum CellKind : quint8 { EmptyKind, DateKind, NumberKind, TextKind };

struct SortCell
{
    double value = 0.0; // Julian day, number, or the rank of the text among the column's texts
    int textId = -1;    // the same id for exactly the same text
    CellKind kind = EmptyKind;
};

struct SortKey
{
    int column = 0;
    bool descending = false;
    std::vector<SortCell> cells; // by row index
};

int compareCells(const SortCell &a, const SortCell &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
}

// Equal for ranking: the same day, the same number or exactly the same text.
bool sameValue(const SortCell &a, const SortCell &b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind == TextKind ? a.textId == b.textId : a.value == b.value;
}

bool parseSortNumber(const QString &text, double *value)
{
    bool ok = false;
    const double number = textToDouble(text, false, true, &ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

// Reads plain decimal numbers (an optional minus, digits, optionally a point and
// more digits) without the locale's parser, when the locale writes such numbers
// the same way: the value is the same, and a column of a million numbers is read
// several times faster. Everything else is left to textToDouble.
class PlainNumbers
{
public:
    PlainNumbers()
    {
        const QLocale locale;
        m_usable = locale.decimalPoint() == QLatin1Char('.') && locale.groupSeparator() != QLatin1Char('.')
            && locale.zeroDigit() == QLatin1Char('0') && locale.negativeSign() == QLatin1Char('-');
    }

    bool read(const QString &text, double *value) const
    {
        const int size = text.size();
        if (!m_usable || size == 0 || size > MaxLength)
            return false;
        char ascii[MaxLength];
        const QChar *chars = text.constData();
        int i = chars[0] == QLatin1Char('-') ? 1 : 0;
        ascii[0] = '-';
        int digits = 0;
        int point = -1;
        for (; i < size; ++i) {
            const ushort c = chars[i].unicode();
            if (c >= '0' && c <= '9') {
                ++digits;
            } else if (c == '.' && point < 0 && digits > 0) {
                point = i;
            } else {
                return false;
            }
            ascii[i] = char(c);
        }
        // Digits on both sides of the point.
        if (digits == 0 || point == size - 1)
            return false;
        const auto [end, error] = std::from_chars(ascii, ascii + size, *value);
        return error == std::errc() && end == ascii + size && std::isfinite(*value);
    }

private:
    static constexpr int MaxLength = 32;
    bool m_usable = false;
};

// Numbers the distinct texts of a column in order of appearance: an open-addressing
// table of ids, sized once for the rows (on the first text, as a column of plain
// numbers may need none), so that a million cells cost no node allocations.
class DistinctTexts
{
public:
    explicit DistinctTexts(int rowCount) : m_rowCount(rowCount) { m_seed = uint(qGlobalQHashSeed()); }

    int idOf(const QString &text)
    {
        if (m_slots.empty()) {
            std::size_t capacity = 16;
            while (capacity < std::size_t(m_rowCount) * 2)
                capacity *= 2;
            m_slots.assign(capacity, -1);
        }
        const uint hash = qHash(text, m_seed);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const int id = m_slots[i];
            if (id < 0) {
                m_slots[i] = int(texts.size());
                m_hashes.push_back(hash);
                texts.push_back(&text);
                return m_slots[i];
            }
            if (m_hashes[id] == hash && *texts[id] == text)
                return id;
        }
    }

    std::vector<const QString *> texts; // by id, pointing into the rows

private:
    int m_rowCount = 0;
    std::vector<int> m_slots;
    std::vector<uint> m_hashes;
    uint m_seed = 0;
};

// Classifies the cells of one key column. Each distinct text is parsed once, and
// the texts that are neither dates nor numbers are sorted once among themselves:
// every cell gets the position of its text, so that the row sort compares numbers
// only. Texts that compare equal (a and A without case sensitivity) share a position.
// In a number column without dates, plain numbers are read cell by cell instead:
// reading one costs less than looking its text up.
void classifyColumn(SortKey &key, const QList<QStringList> &rows, const QString &dateFormat, bool numeric,
                    bool localeAware, Qt::CaseSensitivity cs, const PlainNumbers &plainNumbers,
                    const SortProgress &progress, double from, double span)
{
    const int rowCount = rows.size();
    const bool readPlainNumbers = numeric && dateFormat.isEmpty();
    // Grown row by row rather than made whole first: fresh memory costs most when
    // it is first touched, and the loop reports as it goes.
    key.cells.clear();
    key.cells.reserve(rowCount);
    std::vector<int> cellIds;
    cellIds.reserve(rowCount);
    std::vector<const QString *> texts;
    {
        DistinctTexts distinctTexts(rowCount);
        for (int r = 0; r < rowCount; ++r) {
            if (r % ReportEveryRows == 0 && r > 0)
                progress.report(from + span * r / rowCount);
            SortCell &cell = key.cells.emplace_back();
            int &id = cellIds.emplace_back(-1);
            const QString &text = rows.at(r).at(key.column);
            if (text.isEmpty())
                continue;
            if (readPlainNumbers && plainNumbers.read(text, &cell.value))
                cell.kind = NumberKind;
            else
                id = distinctTexts.idOf(text);
        }
        texts.swap(distinctTexts.texts);
    }

    std::vector<SortCell> distinct(texts.size());
    std::vector<int> textOrder;
    for (int i = 0; i < int(texts.size()); ++i) {
        const QString &text = *texts[i];
        SortCell &cell = distinct[i];
        cell.textId = i;
        if (!dateFormat.isEmpty()) {
            const QDate date = parseDate(text, dateFormat);
            if (date.isValid()) {
                cell.kind = DateKind;
                cell.value = double(date.toJulianDay());
                continue;
            }
        }
        if (numeric && parseSortNumber(text, &cell.value)) {
            cell.kind = NumberKind;
            continue;
        }
        cell.kind = TextKind;
        textOrder.push_back(i);
    }

    const auto compare = [&](int a, int b) {
        return localeAware ? QString::localeAwareCompare(*texts[a], *texts[b])
                           : QString::compare(*texts[a], *texts[b], cs);
    };
    std::sort(textOrder.begin(), textOrder.end(), [&](int a, int b) { return compare(a, b) < 0; });
    double position = 0;
    for (std::size_t i = 0; i < textOrder.size(); ++i) {
        if (i > 0 && compare(textOrder[i - 1], textOrder[i]) != 0)
            ++position;
        distinct[textOrder[i]].value = position;
    }

    for (int r = 0; r < rowCount; ++r) {
        if (cellIds[r] >= 0)
            key.cells[r] = distinct[cellIds[r]];
    }
}

// The stable order of the rows by the classified keys, into *sorted as row numbers.
void orderRows(const std::vector<SortKey> &sortKeys, int rowCount, const SortProgress &progress,
               std::vector<int> *sorted)
{
    // The first key travels with the row number, so that most comparisons read
    // memory in sequence.
    struct Entry
    {
        SortCell first;
        int row;
    };
    const SortKey &firstKey = sortKeys.front();
    std::vector<Entry> entries;
    entries.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        if (r % ReportEveryRows == 0 && r > 0)
            progress.report(ClassifyShare + EntriesShare * r / rowCount);
        entries.push_back(Entry{firstKey.cells[r], r});
    }
    // A merge sort makes about n log2 n comparisons.
    const double expected = qMax(1.0, double(rowCount) * std::log2(double(qMax(rowCount, 2))));
    const double orderFrom = ClassifyShare + EntriesShare;
    quint64 comparisons = 0;
    const bool reporting = progress.active();
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (reporting && ++comparisons % ReportEveryComparisons == 0)
            progress.report(orderFrom + OrderShare * qMin(1.0, double(comparisons) / expected));
        int c = compareCells(a.first, b.first);
        if (c != 0)
            return firstKey.descending ? c > 0 : c < 0;
        for (std::size_t k = 1; k < sortKeys.size(); ++k) {
            const SortKey &key = sortKeys[k];
            c = compareCells(key.cells[a.row], key.cells[b.row]);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    for (int p = 0; p < rowCount; ++p)
        (*sorted)[p] = entries[p].row;
}

// The text of a rank: integral ranks are written as integers, which reads the same
// and is faster to make.
QString rankText(double value)
{
    if (value == std::floor(value))
        return intToString(qint64(value), false);
    return doubleToString(value, false, 10, true);
}
}

bool Dataset::sortRows(const QList<int> &keys, const QStringList &dateFormats, bool fillRank, int rankType,
                       int rankByColumnNumber, bool localeAware, bool caseSensitive, bool intelligent,
                       WorkProgress *progress)
{
    const int rowCount = m_rows.size();
    if (rowCount == 0)
        return true;

    // Keys naming no column of the table are ignored.
    std::vector<SortKey> sortKeys;
    for (const int key : keys) {
        const int column = std::abs(key) - 1;
        if (key == 0 || column >= m_columnCount)
            continue;
        SortKey sortKey;
        sortKey.column = column;
        sortKey.descending = key < 0;
        sortKeys.push_back(std::move(sortKey));
    }
    if (sortKeys.empty())
        return true;

    const QList<QStringList> &rows = m_rows;
    const SortProgress sortProgress(progress);
    std::vector<int> sorted(rowCount);
    try {
        // Classify every key cell once.
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const PlainNumbers plainNumbers;
        const double keyShare = ClassifyShare / double(sortKeys.size());
        for (std::size_t k = 0; k < sortKeys.size(); ++k) {
            SortKey &key = sortKeys[k];
            QString dateFormat;
            bool numeric = false;
            if (intelligent) {
                if (!isDateColumn(ColumnIndex(key.column), dateFormats, &dateFormat))
                    dateFormat.clear();
                numeric = isNumberColumn(ColumnIndex(key.column), true);
            }
            classifyColumn(key, rows, dateFormat, numeric, localeAware, cs, plainNumbers, sortProgress,
                           keyShare * double(k), keyShare);
        }
        orderRows(sortKeys, rowCount, sortProgress, &sorted);
    } catch (const SortStopped &) {
        return false;
    }

    QList<QStringList> newRows;
    newRows.reserve(rowCount);
    try {
        for (int p = 0; p < rowCount; ++p) {
            if (p % ReportEveryRows == 0 && p > 0)
                sortProgress.report(1.0 - PlaceShare + PlaceShare * p / rowCount);
            newRows.append(rows.at(sorted[p]));
        }
    } catch (const SortStopped &) {
        return false;
    }

    QStringList rankCells;
    if (fillRank && m_columnCount > 0) {
        const auto tied = [&](int a, int b) {
            for (const SortKey &key : sortKeys) {
                if (!sameValue(key.cells[a], key.cells[b]))
                    return false;
            }
            return true;
        };

        // Positions in the sorted table, per group in sorted order.
        QHash<QString, std::vector<int>> groups;
        const int groupColumn = rankByColumnNumber - 1;
        const bool grouped = groupColumn >= 0 && groupColumn < m_columnCount;
        for (int p = 0; p < rowCount; ++p) {
            const QString group = grouped ? rows.at(sorted[p]).at(groupColumn) : QString();
            groups[group].push_back(p);
        }

        rankCells.reserve(rowCount);
        for (int p = 0; p < rowCount; ++p)
            rankCells.append(QString());
        for (const std::vector<int> &positions : qAsConst(groups)) {
            const int n = int(positions.size());
            int dense = 0;
            int start = 0;
            while (start < n) {
                // A tie group: rows equal on every key to the previous row of the group.
                int end = start + 1;
                while (end < n && tied(sorted[positions[end - 1]], sorted[positions[end]]))
                    ++end;
                ++dense;
                const int before = start;
                const int count = end - start;
                double value;
                switch (rankType) {
                case 1:
                    value = (before + 1 + before + count) * 0.5;
                    break;
                case 2:
                    value = before + count;
                    break;
                case 3:
                    value = dense;
                    break;
                case 4:
                    value = double(before + count) / n;
                    break;
                default:
                    value = before + 1;
                    break;
                }
                // Interned once for its tie group, as setCell would for each row.
                QString text = rankText(value);
                internCell(lastColumnIndex(), text);
                for (int i = start; i < end; ++i)
                    rankCells[positions[i]] = text;
                start = end;
            }
        }
    }

    m_rows = std::move(newRows);
    if (!rankCells.isEmpty()) {
        const int rankColumn = m_columnCount - 1;
        for (int p = 0; p < rowCount; ++p)
            m_rows[p][rankColumn] = rankCells.at(p);
    }
    return true;
}

bool Dataset::rowEquals(RowIndex row, const Dataset *other, RowIndex otherRow) const
{
    if (!other || m_columnCount != other->m_columnCount)
        return false;
    if (row.value() < 0 || row.value() >= rowCount() || otherRow.value() < 0 || otherRow.value() >= other->rowCount())
        return false;
    return m_rows.at(row.value()) == other->m_rows.at(otherRow.value());
}

bool Dataset::columnEquals(ColumnIndex column, const Dataset *other, ColumnIndex otherColumn) const
{
    if (!other || rowCount() != other->rowCount())
        return false;
    const int c = column.value();
    const int oc = otherColumn.value();
    if (c < 0 || c >= m_columnCount || oc < 0 || oc >= other->m_columnCount)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).at(c) != other->m_rows.at(r).at(oc))
            return false;
    }
    return true;
}

void parseComparablePair(const QString &a, const QString &b, const QString &formatA, const QString &formatB,
                         bool *bothDates, QDate *dateA, QDate *dateB, bool *bothNumbers, double *numberA,
                         double *numberB)
{
    *bothDates = false;
    *bothNumbers = false;
    if (!formatA.isEmpty() && !formatB.isEmpty()) {
        *dateA = parseDate(a, formatA);
        if (dateA->isValid()) {
            *dateB = parseDate(b, formatB);
            *bothDates = dateB->isValid();
        }
    }
    if (*bothDates)
        return;
    bool ok = false;
    *numberA = textToDouble(a, false, true, &ok);
    if (ok) {
        *numberB = textToDouble(b, false, true, &ok);
        *bothNumbers = ok;
    }
}
