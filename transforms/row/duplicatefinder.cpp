#include "transforms/row/duplicatefinder.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/similarity.h"
#include "core/options.h"
#include "core/parallelsort.h"
#include "transforms/row/grouptable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int ExactRowsPerReport = 1000;
constexpr int FuzzyRowsPerReport = 25;
// Key comparisons between two reports inside the fuzzy loop over the groups, where
// one row may meet tens of thousands of groups.
constexpr int ComparisonsPerReport = 4096;

// What a fuzzy comparison can tell of a key field before measuring its edit
// distance: its length and the characters it holds, hashed into 64 bits.
struct FieldSignature
{
    int length = 0;
    quint64 characters = 0;
};

FieldSignature signatureOf(const QString &text)
{
    FieldSignature signature;
    signature.length = text.size();
    for (const QChar c : text)
        signature.characters |= quint64(1) << ((c.unicode() * 0x9E3779B1u) >> 26);
    return signature;
}

// Set bits, counted inline: the library call that a portable build makes of the
// builtin would cost more than the rest of a comparison.
int bitCount(quint64 bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((bits * 0x0101010101010101u) >> 56);
}

// The least edit distance two fields can be apart: the difference of their lengths,
// and one edit for each character bit that one holds and the other lacks (no
// character of the other can match the characters behind it).
int leastDistance(const FieldSignature &a, const FieldSignature &b)
{
    return std::max({std::abs(a.length - b.length), bitCount(a.characters & ~b.characters),
                     bitCount(b.characters & ~a.characters)});
}

// Reads row keys. Without normalisation the key is the cells themselves, hashed and
// compared where they lie, so that exact matching copies no text.
class KeyReader
{
public:
    KeyReader(const Dataset &input, const DuplicateFinder::Matching &matching)
        : m_input(input),
          m_caseSensitive(matching.caseSensitive),
          m_ignoreSpaces(matching.ignoreSpaces),
          m_ignorePunctuation(matching.ignorePunctuation)
    {
        for (const ColumnNumber number : matching.keyColumns) {
            const int index = numberToIndex(number).value();
            if (index >= 0 && index < input.columnCount())
                m_columns.append(index);
        }
        std::sort(m_columns.begin(), m_columns.end());
        m_columns.erase(std::unique(m_columns.begin(), m_columns.end()), m_columns.end());
    }

    bool normalises() const { return !m_caseSensitive || m_ignoreSpaces || m_ignorePunctuation; }

    QStringList values(int row) const
    {
        const RowView cells = m_input.rowView(RowIndex(row));
        QStringList key;
        key.reserve(m_columns.size());
        for (const int column : m_columns)
            key.append(normalised(cells.at(column)));
        return key;
    }

    uint cellsHash(int row) const { return GroupTable::cellsHash(m_input.rowView(RowIndex(row)), m_columns); }

    bool sameCells(int a, int b) const
    {
        return GroupTable::sameCells(m_input.rowView(RowIndex(a)), m_input.rowView(RowIndex(b)), m_columns);
    }

private:
    QString normalised(const QString &cell) const
    {
        QString text = m_caseSensitive ? cell : cell.toLower();
        if (!m_ignoreSpaces && !m_ignorePunctuation)
            return text;
        QChar *chars = text.data();
        int kept = 0;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = chars[i];
            if ((m_ignoreSpaces && c.isSpace()) || (m_ignorePunctuation && c.isPunct()))
                continue;
            chars[kept++] = c;
        }
        text.truncate(kept);
        return text;
    }

    const Dataset &m_input;
    QVector<int> m_columns;
    bool m_caseSensitive;
    bool m_ignoreSpaces;
    bool m_ignorePunctuation;
};

} // namespace

// The state of one findDuplicates call.
class DuplicateFinder::Search
{
public:
    Search(DuplicateFinder &finder, const Dataset &input, const Matching &matching, int mode)
        : m_finder(finder),
          m_keys(input, matching),
          m_closeness(matching.closeness),
          m_exact(matching.closeness == 100),
          m_annotating(mode == DuplicatesAddInformation),
          m_rowCount(input.rowCount())
    {
        if (m_exact)
            findFirstRows();
    }

    // The group of the row, and whether the row starts it; false when a stop
    // request came before the row was matched.
    bool match(int row, int *group, bool *isNew, int *closeness)
    {
        const int newGroup = int(m_firstRows.size());
        *closeness = 100;
        if (m_exact) {
            *group = exactGroup(row, newGroup);
        } else if (!fuzzyGroup(row, group, closeness)) {
            return false;
        }
        *isNew = *group < 0;
        if (*isNew) {
            *group = newGroup;
            m_firstRows.push_back(row);
        }
        return true;
    }

    // Reports progress before the row when its turn has come.
    void reportRow(int row)
    {
        if (row % (m_exact ? ExactRowsPerReport : FuzzyRowsPerReport) == 0)
            report(double(row) / m_rowCount);
    }

    void report(double progress)
    {
        if (m_annotating)
            emit m_finder.processed(progress, groupCount(), m_duplicateCount);
        emit m_finder.processed(progress);
    }

    bool stopRequested() const { return m_finder.m_stopRequested; }
    int groupCount() const { return int(m_firstRows.size()); }
    void countDuplicate() { ++m_duplicateCount; }

private:
    // The first row of each row's key, found before the rows are taken in order:
    // the keys are hashed in blocks on the worker threads, then each thread finds
    // the first rows of the keys whose hashes fall in its share, alone and in row
    // order.
    void findFirstRows()
    {
        const int rowCount = m_rowCount;
        const int blockRows = rowBlockSize(16384);
        const int shares = rowCount >= 2 * blockRows ? rowBlockThreads() : 1;
        // Each row's hash waits where its first row will go; its share is kept
        // apart, as the other shares read it.
        m_firstRowOf.resize(size_t(rowCount));
        UninitializedVector<quint8> shareOf(static_cast<size_t>(rowCount));
        forRowBlocks(rowCount, blockRows, [&](int begin, int end) {
            for (int row = begin; row < end; ++row) {
                const uint hash =
                    m_keys.normalises() ? GroupTable::keyHash(m_keys.values(row)) : m_keys.cellsHash(row);
                m_firstRowOf[size_t(row)] = int(hash);
                shareOf[size_t(row)] = quint8((quint64(hash >> 16) * quint64(shares)) >> 16);
            }
        });
        forRowBlocks(shares, 1, [&](int share, int) {
            GroupTable firstRows; // the first row of each key stands for its group
            firstRows.reserve(rowCount / shares);
            for (int row = 0; row < rowCount; ++row) {
                if (shareOf[size_t(row)] != share)
                    continue;
                const uint hash = uint(m_firstRowOf[size_t(row)]);
                int first;
                if (!m_keys.normalises()) {
                    first = firstRows.findOrInsert(hash, row, [&](int other) { return m_keys.sameCells(other, row); });
                } else {
                    const QStringList key = m_keys.values(row);
                    first = firstRows.findOrInsert(hash, row, [&](int other) { return m_keys.values(other) == key; });
                }
                m_firstRowOf[size_t(row)] = first < 0 ? row : first;
            }
        });
    }

    int exactGroup(int row, int newGroup)
    {
        // A first row, once taken, holds its group instead, as -1 - group.
        int &first = m_firstRowOf[size_t(row)];
        if (first == row) {
            first = -1 - newGroup;
            return -1;
        }
        return -1 - m_firstRowOf[size_t(first)];
    }

    // Compares the row with the first row of every group: in the annotating mode the
    // most similar wins (the earlier group on a tie); otherwise the first close
    // enough. group is -1 when none is.
    bool fuzzyGroup(int row, int *group, int *closeness)
    {
        const QStringList key = m_keys.values(row);
        const int width = key.size();
        QVarLengthArray<FieldSignature, 8> signatures(width);
        for (int i = 0; i < width; ++i)
            signatures[i] = signatureOf(key.at(i));

        int best = -1;
        int bestSimilarity = -1;
        const int groups = groupCount();
        for (int g = 0; g < groups; ++g) {
            if (++m_comparisons == ComparisonsPerReport) {
                m_comparisons = 0;
                report((row + double(g) / groups) / m_rowCount);
                if (stopRequested())
                    return false;
            }
            if (!mayBeClose(m_groupSignatures.data() + size_t(g) * width, signatures.constData(), width))
                continue;
            const int similarity = rowSimilarityPercent(m_groupKeys[size_t(g)], key, m_closeness);
            if (similarity < m_closeness || similarity <= bestSimilarity)
                continue;
            best = g;
            bestSimilarity = similarity;
            if (!m_annotating || similarity == 100)
                break;
        }
        *group = best;
        *closeness = bestSimilarity;
        if (best < 0) {
            m_groupKeys.push_back(key);
            m_groupSignatures.insert(m_groupSignatures.end(), signatures.cbegin(), signatures.cend());
        }
        return true;
    }

    // False when the signatures alone show that the keys are further apart than the
    // closeness allows, with the distance budget of rowSimilarityPercent; most
    // pairs of a fuzzy search end here.
    bool mayBeClose(const FieldSignature *a, const FieldSignature *b, int width) const
    {
        qint64 total = 0;
        qint64 least = 0;
        for (int i = 0; i < width; ++i) {
            total += std::max(a[i].length, b[i].length);
            least += leastDistance(a[i], b[i]);
        }
        // least fits the budget floor((100 - closeness) total / 100) exactly when it
        // fits the quotient itself, which integers compare without rounding.
        return total == 0 || least * 100 <= qint64(100 - m_closeness) * total;
    }

    DuplicateFinder &m_finder;
    KeyReader m_keys;
    int m_closeness;
    bool m_exact;
    bool m_annotating;
    int m_rowCount;
    int m_duplicateCount = 0;
    int m_comparisons = 0;
    std::vector<int> m_firstRows; // by group
    UninitializedVector<int> m_firstRowOf; // exact matching, by row
    std::vector<QStringList> m_groupKeys; // fuzzy matching, by group
    std::vector<FieldSignature> m_groupSignatures; // of their fields, one run a group
};

DuplicateFinder::DuplicateFinder(QObject *parent)
    : QObject(parent)
{
}

Dataset DuplicateFinder::findDuplicates(const Dataset &input, const Matching &matching, int mode, bool drilldown)
{
    // A stop meant for an earlier search must not end this one at its first row.
    m_stopRequested = false;
    m_wasStopped = false;
    m_nonDuplicates = 0;
    m_duplicates = 0;

    Dataset result;
    result.setColumnCount(input.columnCount());
    result.setColumnRefs(input.columnRefs());
    if (input.hasHeader())
        result.setHeader(input.header());
    if (mode != DuplicatesRemove && mode != DuplicatesKeepOnly && mode != DuplicatesAddInformation)
        return result;

    Search search(*this, input, matching, mode);
    const bool withDrilldown = drilldown && mode == DuplicatesRemove && matching.closeness == 100;
    const int rowCount = input.rowCount();
    // Annotating mode: each seen row's group and the closeness of its match (-1 for
    // a group's first row).
    std::vector<int> groupOfRow;
    std::vector<int> closenessOfRow;
    // The rows kept, referred to rather than copied once all are known.
    std::vector<int> kept;
    int seen = 0;
    for (; seen < rowCount; ++seen) {
        search.reportRow(seen);
        int group = -1;
        bool isNew = false;
        int closeness = 0;
        if (m_stopRequested || !search.match(seen, &group, &isNew, &closeness)) {
            m_wasStopped = true;
            break;
        }
        if (!isNew)
            search.countDuplicate();
        switch (mode) {
        case DuplicatesRemove:
            if (isNew)
                kept.push_back(seen);
            if (withDrilldown)
                result.addDrilldownRow(RowIndex(group), ColumnIndex(-1), RowIndex(seen));
            break;
        case DuplicatesKeepOnly:
            if (!isNew)
                kept.push_back(seen);
            break;
        default:
            groupOfRow.push_back(group);
            closenessOfRow.push_back(isNew ? -1 : closeness);
            break;
        }
    }

    result.appendRowsOf(input, kept);
    m_nonDuplicates = search.groupCount();
    m_duplicates = seen - m_nonDuplicates;
    if (rowCount > 0)
        search.report(1.0);
    if (mode != DuplicatesAddInformation)
        return result;

    // Rows by group, each group's rows in input order, so that its first row leads;
    // fuzzy duplicates then by closeness, highest first.
    const int groups = m_nonDuplicates;
    std::vector<int> groupStart(size_t(groups) + 1, 0);
    for (const int group : groupOfRow)
        ++groupStart[size_t(group) + 1];
    std::vector<int> duplicatesInGroup(static_cast<size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        duplicatesInGroup[size_t(g)] = groupStart[size_t(g) + 1] - 1;
        groupStart[size_t(g) + 1] += groupStart[size_t(g)];
    }
    std::vector<int> order(static_cast<size_t>(seen));
    {
        std::vector<int> next(groupStart.cbegin(), groupStart.cend() - 1);
        for (int row = 0; row < seen; ++row)
            order[size_t(next[size_t(groupOfRow[size_t(row)])]++)] = row;
    }
    if (matching.closeness != 100) {
        for (int g = 0; g < groups; ++g) {
            std::stable_sort(order.begin() + groupStart[size_t(g)] + 1, order.begin() + groupStart[size_t(g) + 1],
                             [&](int a, int b) { return closenessOfRow[size_t(a)] > closenessOfRow[size_t(b)]; });
        }
    }

    appendDuplicateColumns(result);
    const QString isDuplicate = boolToString(true);
    const QString isFirst = boolToString(false);
    QString groupText;
    for (const int row : order) {
        const int group = groupOfRow[size_t(row)];
        const int closeness = closenessOfRow[size_t(row)];
        QStringList cells = input.rowView(RowIndex(row)).toStringList();
        cells.reserve(cells.size() + 5);
        if (closeness < 0) {
            groupText = intToString(group + 1, false);
            cells << groupText << intToString(row + 1, false) << QString() << isFirst
                  << intToString(duplicatesInGroup[size_t(group)], false);
        } else {
            cells << groupText << intToString(row + 1, false) << QString::number(closeness) << isDuplicate
                  << QString();
        }
        result.appendRow(cells, false);
    }
    return result;
}

QStringList DuplicateFinder::rowKeyValues(const Dataset &input, RowIndex row, const Matching &matching)
{
    return KeyReader(input, matching).values(row.value());
}

void DuplicateFinder::appendDuplicateColumns(Dataset &data)
{
    const int first = data.columnCount();
    data.setColumnCount(first + 5);
    const char *names[] = {"Group", "Row", "Closeness", "Duplicate", "Duplicates"};
    for (int i = 0; i < 5; ++i)
        data.setColumnName(ColumnIndex(first + i), QString::fromLatin1(names[i]));
}
