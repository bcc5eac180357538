// Row sorting with ranks, and row and column equality.
#include "core/dataset.h"

#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/parallelsort.h"
#include "core/workprogress.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {
// Thrown out of the sort when its progress receiver asks it to end.
struct SortStopped
{
};

// Passes on how far the sort got, on the calling thread: each stage of the sort
// takes a share of the whole, and reports come between blocks of a stage's work,
// never at a stage's end, so that the fractions heard rise strictly. A receiver
// that answers false ends the sort.
class SortProgress
{
public:
    explicit SortProgress(WorkProgress *receiver) : m_receiver(receiver) {}
    void beginStage(double share)
    {
        m_from += m_share;
        m_share = share;
    }
    void report(qint64 done, qint64 total) const
    {
        if (!m_receiver || done >= total)
            return;
        // An estimate of the work done can stand still (comparisons past the count
        // expected): a fraction is passed on once.
        const double fraction = m_from + m_share * double(done) / double(total);
        if (fraction <= m_last)
            return;
        m_last = fraction;
        if (!m_receiver->proceed(fraction))
            throw SortStopped();
    }
    // As a report of parallelStableSort.
    auto reporter() const
    {
        return [this](qint64 done, qint64 total) { report(done, total); };
    }

private:
    WorkProgress *m_receiver;
    double m_from = 0;
    double m_share = 0;
    mutable double m_last = 0;
};

// Shares of the whole: classifying the key cells (all keys together), gathering
// the first key, ordering, listing the order and placing the rows.
constexpr double ClassifyShare = 0.4;
constexpr double EntriesShare = 0.05;
constexpr double OrderShare = 0.35;
constexpr double ListShare = 0.05;
constexpr double PlaceShare = 0.15;

// forRowBlocks, reporting on the calling thread as the blocks are done.
template <typename Work>
void forSortBlocks(int count, int blockRows, const SortProgress &progress, Work &&work)
{
    forRowBlocksInOrder(
        count, blockRows,
        [&work](int begin, int end) {
            work(begin, end);
            return true;
        },
        [&progress, count](int, int end, bool) { progress.report(end, count); });
}

// Cells are classified once per sort. The order of kinds keeps the comparison a
// strict weak order when a column mixes numbers, dates and text: empty cells come
// first (they compare as the smallest texts), then dates, numbers and other texts.
enum CellKind : quint8 { EmptyKind, DateKind, NumberKind, TextKind };

// Left uninitialised when made in bulk: the worker threads write every cell. Packed:
// a key of millions of rows is held while they are ordered.
#pragma pack(push, 1)
struct SortCell
{
    double value; // Julian day, number, or the rank of the text among the column's texts
    CellKind kind;
};
#pragma pack(pop)
constexpr SortCell EmptyCell{0.0, EmptyKind};

struct SortKey
{
    int column = 0;
    bool descending = false;
    UninitializedVector<SortCell> cells; // by row index
    // The same id for exactly the same text, -1 for other cells; only for ranks.
    UninitializedVector<int> textIds;
};

int compareValues(CellKind kindA, double a, CellKind kindB, double b)
{
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareCells(const SortCell &a, const SortCell &b)
{
    return compareValues(a.kind, a.value, b.kind, b.value);
}

// Equal for ranking: the same day, the same number or exactly the same text.
bool sameValue(const SortKey &key, int a, int b)
{
    const SortCell &x = key.cells[size_t(a)];
    const SortCell &y = key.cells[size_t(b)];
    if (x.kind != y.kind)
        return false;
    return x.kind == TextKind ? key.textIds[size_t(a)] == key.textIds[size_t(b)] : x.value == y.value;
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

    bool read(CellText text, double *value) const
    {
        const int size = text.size();
        if (!m_usable || size == 0 || size > MaxLength)
            return false;
        char ascii[MaxLength];
        int i = text.at(0) == QLatin1Char('-') ? 1 : 0;
        ascii[0] = '-';
        int digits = 0;
        int point = -1;
        for (; i < size; ++i) {
            const ushort c = text.at(i).unicode();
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

// Numbers distinct texts whose hashes are known: an open-addressing table of ids
// that grows at half full, so that a million cells cost no node allocations.
class DistinctTexts
{
public:
    int idOf(uint hash, CellText text)
    {
        if ((texts.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const int id = m_slots[i];
            if (id < 0) {
                m_slots[i] = int(texts.size());
                m_hashes.push_back(hash);
                texts.push_back(text);
                return m_slots[i];
            }
            if (m_hashes[id] == hash && texts[id] == text)
                return id;
        }
    }

    std::vector<CellText> texts; // by id, read in the table

private:
    void grow()
    {
        m_slots.assign(qMax<std::size_t>(64, m_slots.size() * 2), -1);
        const std::size_t mask = m_slots.size() - 1;
        for (int id = 0; id < int(m_hashes.size()); ++id) {
            std::size_t i = m_hashes[id] & mask;
            while (m_slots[i] >= 0)
                i = (i + 1) & mask;
            m_slots[i] = id;
        }
    }

    std::vector<int> m_slots;
    std::vector<uint> m_hashes;
};

// Rows of a block of work on the worker threads.
int sortBlockRows()
{
    return rowBlockSize(16384);
}

// Classifies the cells of one key column. Each distinct text is parsed once, and
// the texts that are neither dates nor numbers are sorted once among themselves:
// every cell gets the position of its text, so that the row sort compares numbers
// only. Texts that compare equal (a and A without case sensitivity) share a position.
// In a number column without dates, plain numbers are read cell by cell instead:
// reading one costs less than looking its text up. The cells are read, and the
// distinct texts found and parsed, on the worker threads: the texts are spread
// over them by hash, so that each finds its share of the distinct texts alone.
void classifyColumn(SortKey &key, const Dataset &table, const QString &dateFormat, bool numeric,
                    bool localeAware, Qt::CaseSensitivity cs, const PlainNumbers &plainNumbers, bool withTextIds,
                    SortProgress &progress, double share)
{
    const int rowCount = table.rowCount();
    const ColumnIndex column(key.column);
    const bool readPlainNumbers = numeric && dateFormat.isEmpty();
    key.cells.resize(size_t(rowCount));
    constexpr int NoText = -1;
    // A text's id, first within its share; the hash of a text (0 for none).
    UninitializedVector<int> cellIds(static_cast<size_t>(rowCount));
    UninitializedVector<uint> hashes(static_cast<size_t>(rowCount));
    const uint seed = uint(qGlobalQHashSeed());
    const int blockRows = sortBlockRows();
    progress.beginStage(share * 0.4);
    forSortBlocks(rowCount, blockRows, progress, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const CellText text = table.cellText(RowIndex(r), column);
            SortCell &cell = key.cells[size_t(r)];
            cell = EmptyCell;
            cellIds[size_t(r)] = NoText;
            hashes[size_t(r)] = 0;
            if (text.isEmpty())
                continue;
            double number = 0;
            if (readPlainNumbers && plainNumbers.read(text, &number)) {
                cell = SortCell{number, NumberKind};
            } else {
                hashes[size_t(r)] = qHash(text, seed);
                cellIds[size_t(r)] = 0;
            }
        }
    });

    // Share s holds the texts whose hash's top bits give s.
    const int shares = rowCount >= 2 * blockRows ? rowBlockThreads() : 1;
    const auto shareOf = [shares](uint hash) { return int((quint64(hash >> 16) * quint64(shares)) >> 16); };
    std::vector<std::vector<CellText>> shareTexts(static_cast<size_t>(shares));
    progress.beginStage(share * 0.3);
    forSortBlocks(shares, 1, progress, [&](int share, int) {
        DistinctTexts distinct;
        for (int r = 0; r < rowCount; ++r) {
            if (shareOf(hashes[size_t(r)]) == share && cellIds[size_t(r)] != NoText)
                cellIds[size_t(r)] = distinct.idOf(hashes[size_t(r)], table.cellText(RowIndex(r), column));
        }
        shareTexts[size_t(share)].swap(distinct.texts);
    });
    std::vector<int> firstIds(size_t(shares) + 1, 0);
    for (int share = 0; share < shares; ++share)
        firstIds[size_t(share) + 1] = firstIds[size_t(share)] + int(shareTexts[size_t(share)].size());
    std::vector<CellText> texts;
    texts.reserve(size_t(firstIds.back()));
    for (const std::vector<CellText> &share : shareTexts)
        texts.insert(texts.end(), share.begin(), share.end());
    shareTexts.clear();

    std::vector<SortCell> distinct(texts.size());
    std::vector<std::vector<int>> blockTextOrder(size_t((int(texts.size()) + blockRows - 1) / blockRows));
    progress.beginStage(share * 0.1);
    forSortBlocks(int(texts.size()), blockRows, progress, [&](int begin, int end) {
        std::vector<int> &textOrder = blockTextOrder[size_t(begin / blockRows)];
        for (int i = begin; i < end; ++i) {
            const QString text = texts[size_t(i)].toString();
            SortCell &cell = distinct[size_t(i)];
            if (!dateFormat.isEmpty()) {
                const QDate date = parseDate(text, dateFormat);
                if (date.isValid()) {
                    cell.kind = DateKind;
                    cell.value = double(date.toJulianDay());
                    continue;
                }
            }
            double number = 0;
            if (numeric && parseSortNumber(text, &number)) {
                cell = SortCell{number, NumberKind};
                continue;
            }
            cell.kind = TextKind;
            textOrder.push_back(i);
        }
    });
    std::vector<int> textOrder;
    for (const std::vector<int> &block : blockTextOrder)
        textOrder.insert(textOrder.end(), block.begin(), block.end());
    blockTextOrder.clear();

    // Locale-aware comparison wants strings: made once for each distinct text.
    std::vector<QString> strings;
    if (localeAware) {
        strings.resize(texts.size());
        for (const int i : textOrder)
            strings[size_t(i)] = texts[size_t(i)].toString();
    }
    const auto compare = [&](int a, int b) {
        return localeAware ? QString::localeAwareCompare(strings[size_t(a)], strings[size_t(b)])
                           : texts[size_t(a)].compare(texts[size_t(b)], cs);
    };
    const auto less = [&](int a, int b) { return compare(a, b) < 0; };
    // Which of equal texts comes first does not matter: they share a position.
    progress.beginStage(share * 0.1);
    if (localeAware)
        std::sort(textOrder.begin(), textOrder.end(), less);
    else
        parallelStableSort(textOrder, less, blockRows, progress.reporter());
    double position = 0;
    for (std::size_t i = 0; i < textOrder.size(); ++i) {
        if (i > 0 && compare(textOrder[i - 1], textOrder[i]) != 0)
            ++position;
        distinct[size_t(textOrder[i])].value = position;
    }

    if (withTextIds)
        key.textIds.resize(size_t(rowCount));
    progress.beginStage(share * 0.1);
    forSortBlocks(rowCount, blockRows, progress, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            int id = cellIds[size_t(r)];
            if (id != NoText) {
                id += firstIds[size_t(shareOf(hashes[size_t(r)]))];
                key.cells[size_t(r)] = distinct[size_t(id)];
            }
            if (withTextIds)
                key.textIds[size_t(r)] = id;
        }
    });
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
    const int rowCount = this->rowCount();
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

    SortProgress sortProgress(progress);
    // The table is changed only once the new order of all rows is known: a sort
    // ended on the way leaves it as it was.
    std::vector<int> sorted;
    try {
        // Classify every key cell once.
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const PlainNumbers plainNumbers;
        for (SortKey &key : sortKeys) {
            QString dateFormat;
            bool numeric = false;
            if (intelligent) {
                if (!isDateColumn(ColumnIndex(key.column), dateFormats, &dateFormat))
                    dateFormat.clear();
                numeric = isNumberColumn(ColumnIndex(key.column), true);
            }
            classifyColumn(key, *this, dateFormat, numeric, localeAware, cs, plainNumbers, fillRank, sortProgress,
                           ClassifyShare / double(sortKeys.size()));
        }

        // The first key travels with the row number, so that most comparisons read
        // memory in sequence; its text id is not compared, and is left out so that
        // an entry takes 16 bytes.
        struct Entry
        {
            double value;
            int row;
            CellKind kind;
        };
        SortKey &firstKey = sortKeys.front();
        const int blockRows = sortBlockRows();
        UninitializedVector<Entry> entries(static_cast<size_t>(rowCount));
        sortProgress.beginStage(EntriesShare);
        forSortBlocks(rowCount, blockRows, sortProgress, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const SortCell &cell = firstKey.cells[size_t(r)];
                entries[size_t(r)] = Entry{cell.value, r, cell.kind};
            }
        });
        // Ranks compare every key again; without them the first key's cells are
        // no longer needed while the rows are ordered.
        if (!fillRank)
            firstKey.cells = UninitializedVector<SortCell>();
        sortProgress.beginStage(OrderShare);
        parallelStableSort(entries, [&](const Entry &a, const Entry &b) {
            int c = compareValues(a.kind, a.value, b.kind, b.value);
            if (c != 0)
                return firstKey.descending ? c > 0 : c < 0;
            for (std::size_t k = 1; k < sortKeys.size(); ++k) {
                const SortKey &key = sortKeys[k];
                c = compareCells(key.cells[a.row], key.cells[b.row]);
                if (c != 0)
                    return key.descending ? c > 0 : c < 0;
            }
            return false;
        }, blockRows, sortProgress.reporter());
        sorted.resize(static_cast<size_t>(rowCount));
        sortProgress.beginStage(ListShare + PlaceShare);
        forSortBlocks(rowCount, blockRows, sortProgress, [&](int begin, int end) {
            for (int p = begin; p < end; ++p)
                sorted[size_t(p)] = entries[size_t(p)].row;
        });
        entries = UninitializedVector<Entry>();
    } catch (const SortStopped &) {
        return false;
    }

    QStringList rankCells;
    if (fillRank && m_columnCount > 0) {
        const auto tied = [&](int a, int b) {
            for (const SortKey &key : sortKeys) {
                if (!sameValue(key, a, b))
                    return false;
            }
            return true;
        };

        // Positions in the sorted table, per group in sorted order.
        QHash<CellText, std::vector<int>> groups;
        const int groupColumn = rankByColumnNumber - 1;
        const bool grouped = groupColumn >= 0 && groupColumn < m_columnCount;
        for (int p = 0; p < rowCount; ++p) {
            const CellText group = grouped ? cellText(RowIndex(sorted[size_t(p)]), ColumnIndex(groupColumn)) : CellText();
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
                while (end < n && tied(sorted[size_t(positions[end - 1])], sorted[size_t(positions[end])]))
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
                // Made once for its tie group.
                const QString text = rankText(value);
                for (int i = start; i < end; ++i)
                    rankCells[positions[i]] = text;
                start = end;
            }
        }
    }

    // The rows in their new order refer to the cells where they are.
    selectRows(std::move(sorted));
    if (!rankCells.isEmpty())
        setColumnValues(lastColumnIndex(), rankCells);
    return true;
}

bool Dataset::rowEquals(RowIndex row, const Dataset *other, RowIndex otherRow) const
{
    if (!other || m_columnCount != other->m_columnCount)
        return false;
    if (row.value() < 0 || row.value() >= rowCount() || otherRow.value() < 0 || otherRow.value() >= other->rowCount())
        return false;
    return rowView(row) == other->rowView(otherRow);
}

bool Dataset::columnEquals(ColumnIndex column, const Dataset *other, ColumnIndex otherColumn) const
{
    if (!other || rowCount() != other->rowCount())
        return false;
    const int c = column.value();
    const int oc = otherColumn.value();
    if (c < 0 || c >= m_columnCount || oc < 0 || oc >= other->m_columnCount)
        return false;
    for (int r = 0; r < rowCount(); ++r) {
        if (cellText(RowIndex(r), column) != other->cellText(RowIndex(r), otherColumn))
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
