#include "transforms/merge/transformjoin.h"

#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/orderedwork.h"
#include "core/parallelsort.h"
#include "graph/node.h"
#include "transforms/framework/commonparameters.h"
#include "transforms/framework/parameter.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {
const QString byKey = QStringLiteral("By");
const QString topKeyKey = QStringLiteral("Column_1");
const QString includeTopKey = QStringLiteral("Include_Non_Matching_1");
const QString bottomKeyKey = QStringLiteral("Column_2");
const QString includeBottomKey = QStringLiteral("Include_Non_Matching_2");
const QString caseSensitiveKey = QStringLiteral("Case_Sensitive");
const QString detailedReportKey = QStringLiteral("Detailed_Report");

// Entries of "By", by position.
constexpr int KeyMode = 0;
constexpr int RowNumberMode = 1;

Parameter *newBoolParameter(const QString &key, const QString &label, bool value, const QString &toolTip)
{
    auto *p = new Parameter(ParameterKind::Bool, key, label, value, QVariant());
    p->setToolTip(toolTip);
    return p;
}

QString rowsWord(qint64 count)
{
    return count == 1 ? QStringLiteral("row") : QStringLiteral("rows");
}

// The columns of a table but one (none when it is -1).
QList<int> columnsWithout(const Dataset &data, ColumnIndex skipped)
{
    QList<int> columns;
    for (int c = 0; c < data.columnCount(); ++c) {
        if (c != skipped.value())
            columns.append(c);
    }
    return columns;
}

// Which rows of the two inputs share a key. The input with fewer rows is hashed,
// once, and the other probes it, so that each side is read once whatever their
// sizes; then the bottom rows of every key are laid out together in ascending
// order, which is the order in which they join each top row.
//
// The keys sit in one flat table of (hash, group) slots, probed in turn from the
// slot the hash picks: a lookup touches the slot and the key's text, not a chain
// of nodes, and the probes of the larger side run on the worker threads.
class KeyGroups
{
public:
    KeyGroups(const Dataset &top, ColumnIndex topKey, const Dataset &bottom, ColumnIndex bottomKey,
              bool caseSensitive);

    // The bottom rows with the key of top row r, ascending; an empty range when none.
    std::pair<const int *, const int *> partners(int topRow) const
    {
        const int g = m_topGroup[size_t(topRow)];
        if (g < 0)
            return {nullptr, nullptr};
        const int *rows = m_bottomRows.data();
        return {rows + m_bottomStart[size_t(g)], rows + m_bottomStart[size_t(g) + 1]};
    }
    int partnerCount(int topRow) const
    {
        const int g = m_topGroup[size_t(topRow)];
        return g < 0 ? 0 : m_bottomStart[size_t(g) + 1] - m_bottomStart[size_t(g)];
    }
    // Whether some top row has the key of bottom row r.
    bool hasPartner(int bottomRow) const
    {
        const int g = m_bottomGroup[size_t(bottomRow)];
        return g >= 0 && m_topCount[size_t(g)] > 0;
    }
    // The keys found on both sides, as they were matched.
    QSet<QString> matchedKeys() const;

private:
    struct Slot
    {
        uint hash;
        int group; // -1: free
    };

    // The key a cell is matched by: the cell itself, or its lower-case form kept in
    // lowered.
    CellText matchKey(CellText cell, QString &lowered) const
    {
        if (m_caseSensitive)
            return cell;
        lowered = cell.toString().toLower();
        return CellText(lowered);
    }
    uint hashOf(CellText key) const { return key.hash(m_seed); }
    // The slot of the key, or the free one where it would go.
    size_t slotOf(CellText key, uint hash) const
    {
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.group < 0 || (slot.hash == hash && m_keys[size_t(slot.group)] == key))
                return i;
        }
    }
    void hashSide(const Dataset &data, ColumnIndex key, UninitializedVector<int> &groupOf);
    void probeSide(const Dataset &data, ColumnIndex key, UninitializedVector<int> &groupOf) const;

    bool m_caseSensitive;
    uint m_seed;
    size_t m_mask = 0;
    std::vector<Slot> m_slots;
    // Per group: its key, a cell of the hashed input or a lower-case copy in m_lowered.
    std::vector<CellText> m_keys;
    std::deque<QString> m_lowered;
    // Per top row, -1 for a key the other side lacks; written whole by the hashing
    // and probing.
    UninitializedVector<int> m_topGroup;
    UninitializedVector<int> m_bottomGroup; // per bottom row, likewise
    std::vector<int> m_topCount;    // per group
    std::vector<int> m_bottomStart; // per group, into m_bottomRows; one more entry at the end
    std::vector<int> m_bottomRows;
};

KeyGroups::KeyGroups(const Dataset &top, ColumnIndex topKey, const Dataset &bottom, ColumnIndex bottomKey,
                     bool caseSensitive)
    : m_caseSensitive(caseSensitive),
      m_seed(uint(qGlobalQHashSeed())),
      m_topGroup(size_t(top.rowCount())),
      m_bottomGroup(size_t(bottom.rowCount()))
{
    if (top.rowCount() < bottom.rowCount()) {
        hashSide(top, topKey, m_topGroup);
        probeSide(bottom, bottomKey, m_bottomGroup);
    } else {
        hashSide(bottom, bottomKey, m_bottomGroup);
        probeSide(top, topKey, m_topGroup);
    }

    const size_t groups = m_keys.size();
    m_topCount.assign(groups, 0);
    for (const int g : m_topGroup) {
        if (g >= 0)
            ++m_topCount[size_t(g)];
    }
    m_bottomStart.assign(groups + 1, 0);
    for (const int g : m_bottomGroup) {
        if (g >= 0)
            ++m_bottomStart[size_t(g) + 1];
    }
    for (size_t g = 0; g < groups; ++g)
        m_bottomStart[g + 1] += m_bottomStart[g];
    m_bottomRows.resize(size_t(m_bottomStart[groups]));
    std::vector<int> next(m_bottomStart.begin(), m_bottomStart.end() - 1);
    for (size_t r = 0; r < m_bottomGroup.size(); ++r) {
        const int g = m_bottomGroup[r];
        if (g >= 0)
            m_bottomRows[size_t(next[size_t(g)]++)] = int(r);
    }
}

void KeyGroups::hashSide(const Dataset &data, ColumnIndex key, UninitializedVector<int> &groupOf)
{
    // At most half full, so that probes stay short.
    const size_t rows = groupOf.size();
    size_t capacity = 16;
    while (capacity < 2 * rows)
        capacity *= 2;
    m_mask = capacity - 1;
    m_slots.assign(capacity, Slot{0, -1});
    m_keys.reserve(rows);

    // The hashes on the worker threads, the table filled in row order so that the
    // groups are numbered as the keys first appear.
    UninitializedVector<uint> hashes;
    if (m_caseSensitive) {
        hashes.resize(rows);
        forRowBlocks(int(rows), rowBlockSize(16384), [&](int begin, int end) {
            for (int r = begin; r < end; ++r)
                hashes[size_t(r)] = hashOf(data.cellText(RowIndex(r), key));
        });
    }
    QString lowered;
    for (size_t r = 0; r < rows; ++r) {
        const CellText cell = data.cellText(RowIndex(int(r)), key);
        CellText k = matchKey(cell, lowered);
        const uint hash = m_caseSensitive ? hashes[r] : hashOf(k);
        Slot &slot = m_slots[slotOf(k, hash)];
        if (slot.group < 0) {
            if (!m_caseSensitive) {
                m_lowered.push_back(std::move(lowered));
                k = CellText(m_lowered.back());
            }
            slot.hash = hash;
            slot.group = int(m_keys.size());
            m_keys.push_back(k);
        }
        groupOf[r] = slot.group;
    }
}

void KeyGroups::probeSide(const Dataset &data, ColumnIndex key, UninitializedVector<int> &groupOf) const
{
    forRowBlocks(int(groupOf.size()), rowBlockSize(16384), [&](int begin, int end) {
        QString lowered;
        // A few rows at a time: their slots are fetched together, not one miss
        // after another.
        constexpr int Batch = 32;
        CellText keys[Batch];
        uint hashes[Batch];
        for (int first = begin; first < end; first += Batch) {
            const int count = qMin(Batch, end - first);
            if (!m_caseSensitive) {
                for (int i = 0; i < count; ++i) {
                    const CellText k = matchKey(data.cellText(RowIndex(first + i), key), lowered);
                    groupOf[size_t(first + i)] = m_slots[slotOf(k, hashOf(k))].group;
                }
                continue;
            }
            for (int i = 0; i < count; ++i) {
                keys[i] = data.cellText(RowIndex(first + i), key);
                hashes[i] = hashOf(keys[i]);
                __builtin_prefetch(&m_slots[hashes[i] & m_mask]);
            }
            for (int i = 0; i < count; ++i)
                groupOf[size_t(first + i)] = m_slots[slotOf(keys[i], hashes[i])].group;
        }
    });
}

QSet<QString> KeyGroups::matchedKeys() const
{
    QSet<QString> keys;
    for (size_t g = 0; g < m_keys.size(); ++g) {
        if (m_topCount[g] > 0 && m_bottomStart[g + 1] > m_bottomStart[g])
            keys.insert(m_keys[g].toString());
    }
    return keys;
}

// The references and names of the result's columns: the top input's, then the
// bottom input's without the column at skipped (none when it is -1). Equal
// references are kept once; the node gives the others new ones.
void setJoinedColumns(Dataset &result, const Dataset &top, const Dataset &bottom, ColumnIndex skipped)
{
    QList<ColumnRef> refs = top.columnRefs();
    for (ColumnIndex c(0); c.value() < bottom.columnCount(); ++c) {
        if (c != skipped)
            refs.append(bottom.columnRef(c));
    }
    result.setColumnRefs(refs);
    if (top.hasHeader() || bottom.hasHeader()) {
        QStringList names = top.columnNames();
        const QStringList bottomNames = bottom.columnNames();
        for (int c = 0; c < bottomNames.size(); ++c) {
            if (c != skipped.value())
                names.append(bottomNames.at(c));
        }
        result.setHeader(names);
    }
    result.clearDuplicateColumnRefs();
}
} // namespace

struct TransformJoin::Options
{
    const Parameter *topKey = nullptr;
    const Parameter *bottomKey = nullptr;
    bool includeTop = false;
    bool includeBottom = false;
    bool caseSensitive = true;
    bool detailedReport = false;
    ColumnIndex topKeyIndex;
    ColumnIndex bottomKeyIndex;
};

QSet<QString> TransformJoin::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("joins"),     QStringLiteral("denormalise"),  QStringLiteral("denormalize"),
                        QStringLiteral("two"),       QStringLiteral("2"),            QStringLiteral("common"),
                        QStringLiteral("keys"),      QStringLiteral("side"),         QStringLiteral("horizontally"),
                        QStringLiteral("unique"),    QStringLiteral("ids"),          QStringLiteral("inner"),
                        QStringLiteral("outer"),     QStringLiteral("left"),         QStringLiteral("right"),
                        QStringLiteral("enrich")};
}

void TransformJoin::createParameters(const QList<Node *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    auto *by = new Parameter(ParameterKind::Selection, byKey, QStringLiteral("By"), QStringLiteral("Key"),
                             QStringList{QStringLiteral("Key"), QStringLiteral("Row number")});
    by->setToolTip(QStringLiteral("Choose how to join the 2 datsets."));
    addParameter(by);
    auto *topKey = new Parameter(ParameterKind::SingleColumn, topKeyKey, QStringLiteral("Top key column"),
                                 inputs.value(0));
    topKey->setToolTip(QStringLiteral("Select a common (key) column in top input dataset."));
    addParameter(topKey);
    addParameter(newBoolParameter(includeTopKey, QStringLiteral("include top non-matching rows"), false,
                                  QStringLiteral("Check to include rows in the top input dataset with no matching "
                                                 "value in the bottom input dataset ('left join').")));
    auto *bottomKey = new Parameter(ParameterKind::SingleColumn, bottomKeyKey, QStringLiteral("Bottom key column"),
                                    inputs.value(1));
    bottomKey->setToolTip(QStringLiteral("Select a common (key) column in the bottom input data."));
    addParameter(bottomKey);
    addParameter(newBoolParameter(includeBottomKey, QStringLiteral("include bottom non-matching rows"), false,
                                  QStringLiteral("Check to include rows in the bottom input dataset with no matching "
                                                 "value in the top input dataset ('right join').")));
    addParameter(newCaseSensitiveParameter());
    addParameter(newBoolParameter(detailedReportKey, QStringLiteral("detailed report"), false,
                                  QStringLiteral("Report on duplicate keys in each dataset, overlap of keys in both "
                                                 "datasets and leading and trailing whitespace in keys. This slows "
                                                 "down the join.")));
    if (applyDefaults)
        guessOrPreselectKeyColumns(topKey, bottomKey, true);
}

Dataset TransformJoin::execute(const QList<Node *> &inputs, bool *)
{
    if (inputs.size() == 1) {
        setSummary(QStringLiteral("Connect a second dataset"));
        return *inputs.first()->dataset();
    }
    if (inputs.size() != 2)
        return {};
    const Dataset *top = inputs.at(0)->dataset();
    const Dataset *bottom = inputs.at(1)->dataset();
    const Parameter *by = parameter(byKey);
    const Parameter *includeTop = parameter(includeTopKey);
    const Parameter *includeBottom = parameter(includeBottomKey);
    const Parameter *caseSensitive = parameter(caseSensitiveKey);
    const Parameter *detailedReport = parameter(detailedReportKey);
    Options options;
    options.topKey = parameterForNode(inputs.at(0));
    options.bottomKey = parameterForNode(inputs.at(1));
    if (!by || !options.topKey || !options.bottomKey || !includeTop || !includeBottom || !caseSensitive
        || !detailedReport) {
        return {};
    }
    options.includeTop = includeTop->toBool();
    options.includeBottom = includeBottom->toBool();
    options.caseSensitive = caseSensitive->toBool();
    options.detailedReport = detailedReport->toBool();

    // A stored text that is no entry joins by key, with a warning.
    if (selectedIndex(by, KeyMode) == RowNumberMode)
        return joinByRowNumber(*top, *bottom, options);

    const ColumnNumber topNumber = options.topKey->column();
    const ColumnNumber bottomNumber = options.bottomKey->column();
    if (!topNumber.isValid() || !bottomNumber.isValid()) {
        setSummary(QStringLiteral("No changes"));
        return *top;
    }
    // Both checked, so that each wrong option is named.
    const bool topInRange = isKeyColumnOf(options.topKey, topNumber, top);
    const bool bottomInRange = isKeyColumnOf(options.bottomKey, bottomNumber, bottom);
    if (!topInRange || !bottomInRange) {
        setSummary(QStringLiteral("No changes"));
        return *top;
    }
    options.topKeyIndex = numberToIndex(topNumber);
    options.bottomKeyIndex = numberToIndex(bottomNumber);
    return joinByKey(*top, *bottom, options);
}

Dataset TransformJoin::joinByKey(const Dataset &top, const Dataset &bottom, const Options &options)
{
    const KeyGroups groups(top, options.topKeyIndex, bottom, options.bottomKeyIndex, options.caseSensitive);
    const ColumnIndex bottomKey = options.bottomKeyIndex;

    // The result refers to the rows it joins: each row is a top row and a bottom
    // row, -1 standing for the side a row lacks.
    const int topRows = top.rowCount();
    std::vector<int> topOf;
    std::vector<int> bottomOf;
    topOf.reserve(size_t(topRows));
    bottomOf.reserve(size_t(topRows));
    int joined = 0;
    int multiplied = 0; // rows beyond the first of each top row
    for (int r = 0; r < topRows; ++r) {
        reportProgress(r, topRows);
        const auto partners = groups.partners(r);
        const int n = int(partners.second - partners.first);
        for (int partner = 0; partner < n; ++partner) {
            topOf.push_back(r);
            bottomOf.push_back(partners.first[partner]);
            ++joined;
            // A key repeated on both sides multiplies rows far beyond either input:
            // report within the match too, so that the memory guard sees the result
            // grow.
            if (partner > 0 && ++multiplied % 1000 == 0)
                emit processed((r + double(partner) / n) / topRows);
        }
    }
    if (options.includeTop) {
        for (int r = 0; r < topRows; ++r) {
            if (groups.partnerCount(r) == 0) {
                topOf.push_back(r);
                bottomOf.push_back(-1);
            }
        }
    }
    // Bottom rows without partners keep their key visible in the top key column.
    const int bottomOnlyFrom = int(topOf.size());
    if (options.includeBottom) {
        for (int r = 0; r < bottom.rowCount(); ++r) {
            if (!groups.hasPartner(r)) {
                topOf.push_back(-1);
                bottomOf.push_back(r);
            }
        }
    }
    const std::vector<int> bottomOnly(bottomOf.begin() + bottomOnlyFrom, bottomOf.end());

    Dataset result;
    result.appendColumnsOf(top, std::move(topOf));
    result.appendColumnsOf(bottom, std::move(bottomOf), columnsWithout(bottom, bottomKey));
    for (std::size_t i = 0; i < bottomOnly.size(); ++i) {
        result.setCell(RowIndex(bottomOnlyFrom + int(i)), options.topKeyIndex,
                       bottom.cellText(RowIndex(bottomOnly[i]), bottomKey));
    }

    setJoinedColumns(result, top, bottom, bottomKey);
    const int rows = result.rowCount();
    setSummary(QStringLiteral("%1 %2 joined").arg(intToString(rows, true), rowsWord(rows)));
    addInfo(QStringLiteral("%1 rows have keys in both datasets").arg(intToString(joined, true)));
    if (options.detailedReport)
        reportKeys(top, bottom, options, groups.matchedKeys());
    return result;
}

void TransformJoin::reportKeys(const Dataset &top, const Dataset &bottom, const Options &options,
                               const QSet<QString> &matchedKeys)
{
    const QString topLabel = options.topKey->label();
    const QString bottomLabel = options.bottomKey->label();
    const int topOnly = reportKeyMisses(topLabel, &top, options.topKeyIndex, matchedKeys, options.caseSensitive);
    const int bottomOnly =
        reportKeyMisses(bottomLabel, &bottom, options.bottomKeyIndex, matchedKeys, options.caseSensitive);
    addInfo(QStringLiteral("%1 unique keys appear in both datasets").arg(intToString(matchedKeys.size(), true)));
    addInfo(QStringLiteral("%1 top only").arg(intToString(topOnly, true)));
    addInfo(QStringLiteral("%1 bottom only").arg(intToString(bottomOnly, true)));
    reportDuplicateKeys(topLabel, &top, options.topKeyIndex, options.caseSensitive);
    reportDuplicateKeys(bottomLabel, &bottom, options.bottomKeyIndex, options.caseSensitive);
    reportWhitespaceKeys(topLabel, &top, options.topKeyIndex);
    reportWhitespaceKeys(bottomLabel, &bottom, options.bottomKeyIndex);
}

Dataset TransformJoin::joinByRowNumber(const Dataset &top, const Dataset &bottom, const Options &options)
{
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    int rows = std::min(topRows, bottomRows);
    if (options.includeTop && options.includeBottom)
        rows = std::max(topRows, bottomRows);
    else if (options.includeTop)
        rows = topRows;
    else if (options.includeBottom)
        rows = bottomRows;

    Dataset result;
    const int topColumns = top.columnCount();
    const int bottomColumns = bottom.columnCount();
    int topUsed = 0;
    int bottomUsed = 0;
    if (topColumns + bottomColumns > 0) {
        topUsed = qMin(rows, topRows);
        bottomUsed = qMin(rows, bottomRows);
        std::vector<int> topOf(size_t(rows), -1);
        std::vector<int> bottomOf(size_t(rows), -1);
        for (int r = 0; r < rows; ++r) {
            reportProgress(r, rows);
            if (r < topRows)
                topOf[size_t(r)] = r;
            if (r < bottomRows)
                bottomOf[size_t(r)] = r;
        }
        result.appendColumnsOf(top, std::move(topOf));
        result.appendColumnsOf(bottom, std::move(bottomOf));
        setJoinedColumns(result, top, bottom, ColumnIndex());
    }
    const int resultRows = result.rowCount();
    setSummary(QStringLiteral("%1 %2 joined").arg(intToString(resultRows, true), rowsWord(resultRows)));
    addInfo(QStringLiteral("%1 %2 used from %3 in top dataset")
                .arg(intToString(topUsed, true), rowsWord(topUsed), intToString(topRows, true)));
    addInfo(QStringLiteral("%1 %2 used from %3 in bottom dataset")
                .arg(intToString(bottomUsed, true), rowsWord(bottomUsed), intToString(bottomRows, true)));
    return result;
}

bool TransformJoin::updateInputOrder(const QList<Node *> &upstream)
{
    return keepKeyOptionsInInputOrder(upstream, 1, 3, 4);
}

QString TransformJoin::description() const
{
    return QStringLiteral("Merge 2 input datasets side by side using common (key) columns or row numbers. The "
                          "bottom dataset (by vertical position) is joined to the right of the top dataset.");
}

QString TransformJoin::iconFile() const
{
    return QStringLiteral("join.png");
}

QString TransformJoin::topKeyParameterKey() const
{
    return topKeyKey;
}

QString TransformJoin::bottomKeyParameterKey() const
{
    return bottomKeyKey;
}

QString TransformJoin::caseSensitiveParameterKey() const
{
    return caseSensitiveKey;
}

ParameterStates TransformJoin::parameterStates() const
{
    if (!parameter(byKey))
        return {};
    const bool byKeys = !isRowNumberMode();
    return {{topKeyKey, byKeys}, {bottomKeyKey, byKeys}, {caseSensitiveKey, byKeys}, {detailedReportKey, byKeys}};
}

bool TransformJoin::isRowNumberMode() const
{
    const Parameter *by = parameter(byKey);
    return by && by->currentIndex() == RowNumberMode;
}
