#include "io/excel/xlsworksheet.h"

#include "io/excel/biffreader.h"
#include "io/excel/biffrecords.h"
#include "io/excel/exceltypes.h"

#include <algorithm>

namespace excel {
namespace {
using namespace biff;

constexpr int RowsPerBlock = 32;
constexpr int RowRecordData = 16;
constexpr int MergesPerRecord = 1026;
constexpr int DefaultXf = 15;
// How many records are read between two questions whether to go on.
constexpr int RecordsPerCheck = 4096;

bool isCell(quint16 id)
{
    switch (id) {
    case RtFormula:
    case RtLabelSst:
    case RtLabel:
    case RtRString:
    case RtNumber:
    case RtRk:
    case RtBlank:
    case RtBoolErr:
    case RtMulRk:
    case RtMulBlank:
        return true;
    default:
        return false;
    }
}

// Records that belong to the cell before them: a formula's text result, and the
// shared, array and table formulas that the first cell of their range carries.
bool isAttachment(quint16 id)
{
    return id == RtString || id == RtSharedFormula || id == RtArray || id == RtTable;
}

// The columns a cell record covers, last one included.
QPair<int, int> columnsOf(quint16 id, const char *data, int size)
{
    if (size < 6)
        return {-1, -1};
    const int first = get16(data + 2);
    if (id == RtMulRk || id == RtMulBlank)
        return {first, size >= 8 ? int(get16(data + size - 2)) : first};
    return {first, first};
}

QByteArray wholeRecord(quint16 id, const QByteArray &data)
{
    QByteArray bytes;
    putRecord(bytes, id, data);
    return bytes;
}

// Walks the top-level records of a substream (not those of the charts nested in
// it), giving each one's id and the offset of its data.
template <typename Visit>
void walk(const QByteArray &substream, Visit visit)
{
    BiffReader in(substream);
    in.seek(0);
    int nested = -1;
    while (in.next()) {
        if (in.id() == RtBof) {
            ++nested;
            continue;
        }
        if (in.id() == RtEof) {
            if (nested-- == 0)
                return;
            continue;
        }
        if (nested == 0)
            visit(in.id(), int(in.offset()), in.size());
    }
}
}

bool XlsWorksheet::read(const QByteArray &substream, const std::function<bool()> &keepGoing, QString *error)
{
    m_prefix.clear();
    m_rows.clear();
    m_suffix.clear();
    m_dropped = 0;
    BiffReader in(substream);
    in.seek(0);
    if (!in.next() || in.id() != RtBof) {
        *error = QStringLiteral("The sheet does not begin with a BOF record.");
        return false;
    }
    m_prefix.append({RtBof, substream.left(int(in.offset() + in.size()))});

    QVector<int> rowSlots(XlsMaxRows, -1); // row index -> m_rows
    const auto rowAt = [&](int index) -> Row & {
        int &slot = rowSlots[index];
        if (slot < 0) {
            slot = m_rows.size();
            m_rows.append(Row());
            m_rows.last().index = index;
        }
        return m_rows[slot];
    };
    QVector<Record> after; // records after the first cell; dropped when a cell follows
    bool inTable = false;
    int lastCellRow = -1; // the row of the last cell record, for what belongs to it
    bool lastWasCell = false;
    bool ended = false;
    int nested = 0;
    qint64 nestedStart = 0;
    int count = 0;
    const auto tableRecord = [&] {
        m_dropped += after.size();
        after.clear();
        inTable = true;
    };
    while (in.next()) {
        const quint16 id = in.id();
        const qint64 start = in.offset() - 4;
        const qint64 end = in.offset() + in.size();
        QVector<Record> &records = inTable ? after : m_prefix;
        if (nested > 0) {
            if (id == RtBof) {
                ++nested;
            } else if (id == RtEof && --nested == 0) {
                records.append({RtBof, substream.mid(int(nestedStart), int(end - nestedStart))});
                lastWasCell = false;
            }
            continue;
        }
        if (++count % RecordsPerCheck == 0 && keepGoing && !keepGoing()) {
            *error = QString();
            return false;
        }
        if (id == RtBof) {
            nested = 1;
            nestedStart = start;
            continue;
        }
        const char *data = substream.constData() + in.offset();
        if (id == RtContinue) {
            if (lastWasCell && lastCellRow >= 0)
                m_rows[rowSlots[lastCellRow]].cells.append(data - 4, int(end - start));
            else if (!records.isEmpty())
                records.last().bytes.append(data - 4, int(end - start));
            continue;
        }
        if (id == RtRow) {
            tableRecord();
            if (in.size() >= 2)
                rowAt(get16(data)).info = QByteArray(data, in.size());
            lastWasCell = false;
            continue;
        }
        if (id == RtDbCell || id == RtIndex) {
            if (id == RtDbCell)
                tableRecord();
            lastWasCell = false;
            continue; // written anew
        }
        if (isCell(id) || isAttachment(id)) {
            tableRecord();
            const QPair<int, int> columns = columnsOf(id, data, in.size());
            if (isCell(id) && columns.first >= 0)
                lastCellRow = get16(data);
            else if (!isAttachment(id) || lastCellRow < 0) {
                ++m_dropped;
                lastWasCell = false;
                continue;
            }
            Row &row = rowAt(lastCellRow);
            if (isCell(id)) {
                if (row.cells.isEmpty() || columns.first < row.firstCol)
                    row.firstCol = columns.first;
                row.lastCol = qMax(row.lastCol, columns.second + 1);
            }
            row.cells.append(data - 4, int(end - start));
            lastWasCell = true;
            continue;
        }
        lastWasCell = false;
        records.append({id, substream.mid(int(start), int(end - start))});
        if (id == RtEof) {
            ended = true;
            break;
        }
    }
    if (in.damaged() || !ended) {
        *error = QStringLiteral("The records of the sheet are damaged.");
        return false;
    }
    m_suffix = after;
    if (!inTable) {
        // No cells: they go after the used area's record, else before the views.
        int split = -1;
        for (int i = 0; i < m_prefix.size(); ++i) {
            if (m_prefix.at(i).id == RtDimensions)
                split = i + 1;
        }
        if (split < 0) {
            static const QVector<quint16> views{RtWindow2, 0x00EC, 0x005D, 0x001C, 0x01B6, RtMergedCells, RtHLink, RtEof, RtBof};
            split = 1;
            while (split < m_prefix.size() && !views.contains(m_prefix.at(split).id))
                ++split;
        }
        m_suffix = m_prefix.mid(split);
        m_prefix.resize(split);
    }
    std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.index < b.index; });
    return true;
}

void XlsWorksheet::makeNew(bool selected)
{
    m_prefix.clear();
    m_rows.clear();
    m_suffix.clear();
    m_dropped = 0;
    QByteArray bof;
    for (const quint16 value : {0x0600, 0x0010, 0x0DBB, 0x07CC})
        put16(bof, value);
    put32(bof, 0);
    put32(bof, 0x06);
    m_prefix.append({RtBof, wholeRecord(RtBof, bof)});
    QByteArray width;
    put16(width, 8);
    m_prefix.append({RtDefColWidth, wholeRecord(RtDefColWidth, width)});
    QByteArray window;
    put16(window, selected ? 0x06B6 : 0x00B6);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0x40);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    m_suffix.append({RtWindow2, wholeRecord(RtWindow2, window)});
    m_suffix.append({RtEof, wholeRecord(RtEof, QByteArray())});
}

void XlsWorksheet::clearCells()
{
    QVector<Row> kept;
    for (Row &row : m_rows) {
        if (row.info.isEmpty())
            continue;
        row.cells.clear();
        row.firstCol = row.lastCol = 0;
        kept.append(row);
    }
    m_rows = kept;
}

void XlsWorksheet::clearHyperlinks()
{
    m_suffix.erase(std::remove_if(m_suffix.begin(), m_suffix.end(),
                                  [](const Record &r) { return r.id == RtHLink || r.id == RtHLinkTooltip; }),
                   m_suffix.end());
}

void XlsWorksheet::appendRows(QVector<Row> &rows, int firstNewRow)
{
    // Rows past the format's last one have no place: the callers keep within it.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const Row &r) { return r.index < 0 || r.index >= XlsMaxRows; }),
               rows.end());
    if (rows.isEmpty())
        return;
    QVector<bool> taken(XlsMaxRows, false);
    for (const Row &row : qAsConst(rows))
        taken[row.index] = true;
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [&](const Row &r) {
                                    return r.index >= firstNewRow && r.cells.isEmpty() && taken.at(r.index);
                                }),
                 m_rows.end());
    const bool inOrder = m_rows.isEmpty() || m_rows.last().index < rows.first().index;
    m_rows += rows;
    rows.clear();
    if (!inOrder)
        sortRows();
}

void XlsWorksheet::sortRows()
{
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.index < b.index; });
}

QHash<int, int> XlsWorksheet::rowPositions() const
{
    QHash<int, int> positions;
    positions.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        positions.insert(m_rows.at(i).index, i);
    return positions;
}

XlsWorksheet::Row &XlsWorksheet::rowWithIndex(QHash<int, int> &positions, int index)
{
    auto it = positions.find(index);
    if (it == positions.end()) {
        it = positions.insert(index, m_rows.size());
        m_rows.append(Row());
        m_rows.last().index = index;
    }
    return m_rows[*it];
}

int XlsWorksheet::insertionPoint(const QVector<quint16> &after) const
{
    int point = -1;
    for (int i = 0; i < m_suffix.size(); ++i) {
        if (after.contains(m_suffix.at(i).id))
            point = i + 1;
    }
    return point >= 0 ? point : m_suffix.size() - 1; // before EOF
}

void XlsWorksheet::addMerges(const QVector<CellRange> &ranges)
{
    if (ranges.isEmpty())
        return;
    QVector<CellRange> merges;
    int first = -1;
    for (int i = 0; i < m_suffix.size(); ++i) {
        if (m_suffix.at(i).id != RtMergedCells)
            continue;
        if (first < 0)
            first = i;
        const QByteArray &bytes = m_suffix.at(i).bytes;
        const int size = int(get16(bytes.constData() + 2));
        const int count = size >= 2 ? get16(bytes.constData() + 4) : 0;
        for (int m = 0; m < count && 6 + 8 * m + 8 <= 4 + size; ++m) {
            const char *at = bytes.constData() + 6 + 8 * m;
            merges.append({get16(at), get16(at + 2), get16(at + 4), get16(at + 6)});
        }
    }
    bool added = false;
    for (const CellRange &range : ranges) {
        const bool overlap = std::any_of(merges.cbegin(), merges.cend(), [&](const CellRange &r) {
            return r.firstRow <= range.lastRow && range.firstRow <= r.lastRow && r.firstCol <= range.lastCol
                && range.firstCol <= r.lastCol;
        });
        if (!overlap) {
            merges.append(range);
            added = true;
        }
    }
    if (!added)
        return;
    if (first >= 0) {
        m_suffix.erase(std::remove_if(m_suffix.begin() + first, m_suffix.end(),
                                      [](const Record &r) { return r.id == RtMergedCells; }),
                       m_suffix.end());
    } else {
        first = insertionPoint({RtWindow2, 0x088B, 0x00A0, 0x0041, 0x001D, 0x01AA, 0x01AB, 0x0090, 0x0099});
    }
    QVector<Record> records;
    for (int start = 0; start < merges.size(); start += MergesPerRecord) {
        const int count = qMin(MergesPerRecord, merges.size() - start);
        QByteArray data;
        put16(data, quint16(count));
        for (int i = start; i < start + count; ++i) {
            const CellRange &range = merges.at(i);
            put16(data, quint16(range.firstRow));
            put16(data, quint16(range.lastRow));
            put16(data, quint16(range.firstCol));
            put16(data, quint16(range.lastCol));
        }
        records.append({RtMergedCells, wholeRecord(RtMergedCells, data)});
    }
    for (int i = 0; i < records.size(); ++i)
        m_suffix.insert(first + i, records.at(i));
}

void XlsWorksheet::addHyperlinks(const QVector<QByteArray> &links)
{
    if (links.isEmpty())
        return;
    int at = insertionPoint({RtWindow2, 0x088B, 0x00A0, 0x0041, 0x001D, 0x01AA, 0x01AB, 0x0090, 0x0099, RtMergedCells,
                             0x015F, 0x00EF, 0x01B0, 0x01B1, 0x0879, 0x087A, 0x087B, RtHLink, RtHLinkTooltip});
    for (const QByteArray &data : links)
        m_suffix.insert(at++, {RtHLink, wholeRecord(RtHLink, data)});
}

void XlsWorksheet::setRowLayout(const QMap<int, QPair<double, bool>> &layout)
{
    if (layout.isEmpty())
        return;
    QHash<int, int> positions = rowPositions();
    const int rowCount = m_rows.size();
    for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
        if (it.key() < 0 || it.key() >= XlsMaxRows)
            continue;
        Row &row = rowWithIndex(positions, it.key());
        if (row.info.size() < RowRecordData) {
            QByteArray info;
            put16(info, quint16(row.index));
            put16(info, 0);
            put16(info, 0);
            put16(info, 0x00FF);
            put16(info, 0);
            put16(info, 0);
            put32(info, 0x0100 | (quint32(DefaultXf) << 16));
            row.info = info;
        }
        char *data = row.info.data();
        quint32 flags = get32(data + 12) & ~quint32(0x60);
        const double height = it->first;
        if (height >= 0) {
            set16(data + 6, quint16(qBound(0.0, height * 20.0, 8192.0)));
            flags |= 0x40;
        } else {
            set16(data + 6, 0x00FF);
        }
        if (it->second)
            flags |= 0x20;
        set32(data + 12, flags);
    }
    if (m_rows.size() != rowCount)
        sortRows();
}

void XlsWorksheet::setColumnLayout(const QMap<int, QPair<double, bool>> &layout, int defaultXf)
{
    if (layout.isEmpty())
        return;
    struct Column
    {
        bool set = false;
        quint16 width = 0;
        quint16 xf = 0;
        quint16 options = 0;
    };
    QVector<Column> columns(XlsMaxColumns);
    int first = -1;
    for (int i = 0; i < m_prefix.size(); ++i) {
        const Record &r = m_prefix.at(i);
        if (r.id != RtColInfo || r.bytes.size() < 4 + 10)
            continue;
        if (first < 0)
            first = i;
        const char *data = r.bytes.constData() + 4;
        const int last = qMin<int>(get16(data + 2), XlsMaxColumns - 1);
        for (int c = get16(data); c <= last; ++c)
            columns[c] = {true, get16(data + 4), get16(data + 6), get16(data + 8)};
    }
    for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
        if (it.key() < 0 || it.key() >= XlsMaxColumns)
            continue;
        Column &column = columns[it.key()];
        if (!column.set)
            column = {true, 0, quint16(defaultXf), 0};
        column.width = quint16(qBound(0.0, (it->first >= 0 ? it->first : 8.43) * 256.0, 65535.0));
        column.options = quint16((column.options & ~0x0001) | (it->second ? 0x0001 : 0));
    }
    QVector<Record> records;
    for (int c = 0; c < XlsMaxColumns;) {
        if (!columns.at(c).set) {
            ++c;
            continue;
        }
        int last = c;
        const Column &column = columns.at(c);
        while (last + 1 < XlsMaxColumns && columns.at(last + 1).set && columns.at(last + 1).width == column.width
               && columns.at(last + 1).xf == column.xf && columns.at(last + 1).options == column.options)
            ++last;
        QByteArray data;
        put16(data, quint16(c));
        put16(data, quint16(last));
        put16(data, column.width);
        put16(data, column.xf);
        put16(data, column.options);
        put16(data, 0);
        records.append({RtColInfo, wholeRecord(RtColInfo, data)});
        c = last + 1;
    }
    if (first < 0) {
        // Before the used area's record, which ends the records before the cells.
        first = m_prefix.size();
        for (int i = 0; i < m_prefix.size(); ++i) {
            if (m_prefix.at(i).id == RtDimensions) {
                first = i;
                break;
            }
        }
    } else {
        m_prefix.erase(std::remove_if(m_prefix.begin() + first, m_prefix.end(),
                                      [](const Record &r) { return r.id == RtColInfo; }),
                       m_prefix.end());
    }
    for (int i = 0; i < records.size(); ++i)
        m_prefix.insert(first + i, records.at(i));
}

void XlsWorksheet::setCellStyles(const std::map<int, QMap<int, int>> &styles)
{
    if (styles.empty())
        return;
    QHash<int, int> positions = rowPositions();
    const int rowCount = m_rows.size();
    for (const auto &styled : styles) {
        if (styled.first < 0 || styled.first >= XlsMaxRows || styled.second.isEmpty())
            continue;
        Row &row = rowWithIndex(positions, styled.first);
        QMap<int, int> pending = styled.second;
        QByteArray cells;
        const auto blanksBefore = [&](int column) {
            while (!pending.isEmpty() && pending.firstKey() < column) {
                if (pending.firstKey() < 0 || pending.firstKey() >= XlsMaxColumns) {
                    pending.erase(pending.begin());
                    continue;
                }
                QByteArray data;
                put16(data, quint16(row.index));
                put16(data, quint16(pending.firstKey()));
                put16(data, quint16(pending.first()));
                putRecord(cells, RtBlank, data);
                pending.erase(pending.begin());
            }
        };
        // Cell records with what belongs to them; the cell's format is set in place.
        QByteArray source = row.cells;
        int at = 0;
        while (at + 4 <= source.size()) {
            const quint16 id = get16(source.constData() + at);
            const int size = get16(source.constData() + at + 2);
            if (at + 4 + size > source.size())
                break;
            char *data = source.data() + at + 4;
            if (isCell(id)) {
                const QPair<int, int> columns = columnsOf(id, data, size);
                blanksBefore(columns.first);
                for (int c = columns.first; c <= columns.second; ++c) {
                    auto it = pending.find(c);
                    if (it == pending.end())
                        continue;
                    const int xfAt = id == RtMulRk ? 4 + 6 * (c - columns.first)
                        : id == RtMulBlank         ? 4 + 2 * (c - columns.first)
                                                 : 4;
                    if (xfAt + 2 <= size)
                        set16(data + xfAt, quint16(it.value()));
                    pending.erase(it);
                }
            }
            cells.append(source.constData() + at, 4 + size);
            at += 4 + size;
        }
        blanksBefore(XlsMaxColumns + 1);
        row.cells = cells;
        row.firstCol = XlsMaxColumns;
        row.lastCol = 0;
        for (int i = 0; i + 4 <= cells.size();) {
            const quint16 id = get16(cells.constData() + i);
            const int size = get16(cells.constData() + i + 2);
            if (isCell(id)) {
                const QPair<int, int> columns = columnsOf(id, cells.constData() + i + 4, size);
                row.firstCol = qMin(row.firstCol, columns.first);
                row.lastCol = qMax(row.lastCol, columns.second + 1);
            }
            i += 4 + size;
        }
        if (row.lastCol == 0)
            row.firstCol = 0;
    }
    if (m_rows.size() != rowCount)
        sortRows();
}

bool XlsWorksheet::markStrings(QVector<bool> &used, quint32 *references) const
{
    bool pastEnd = false;
    for (const Row &row : m_rows) {
        const char *cells = row.cells.constData();
        for (int at = 0; at + 4 <= row.cells.size();) {
            const quint16 id = get16(cells + at);
            const int size = get16(cells + at + 2);
            if (id == RtLabelSst && size >= 10 && at + 4 + size <= row.cells.size()) {
                const quint32 index = get32(cells + at + 4 + 6);
                ++*references;
                if (index < quint32(used.size()))
                    used[int(index)] = true;
                else
                    pastEnd = true;
            }
            at += 4 + size;
        }
    }
    return pastEnd;
}

void XlsWorksheet::remapStrings(const QVector<int> &map, int missing)
{
    for (Row &row : m_rows) {
        for (int at = 0; at + 4 <= row.cells.size();) {
            const quint16 id = get16(row.cells.constData() + at);
            const int size = get16(row.cells.constData() + at + 2);
            if (id == RtLabelSst && size >= 10 && at + 4 + size <= row.cells.size()) {
                char *index = row.cells.data() + at + 4 + 6;
                const quint32 old = get32(index);
                set32(index, quint32(old < quint32(map.size()) && map.at(int(old)) >= 0 ? map.at(int(old)) : missing));
            }
            at += 4 + size;
        }
    }
}

bool XlsWorksheet::markStrings(const QByteArray &substream, QVector<bool> &used, quint32 *references)
{
    bool pastEnd = false;
    walk(substream, [&](quint16 id, int at, int size) {
        if (id != RtLabelSst || size < 10)
            return;
        const quint32 index = get32(substream.constData() + at + 6);
        ++*references;
        if (index < quint32(used.size()))
            used[int(index)] = true;
        else
            pastEnd = true;
    });
    return pastEnd;
}

QByteArray XlsWorksheet::moved(const QByteArray &substream, qint64 delta, const QVector<int> &map, int missing)
{
    QByteArray result = substream;
    walk(substream, [&](quint16 id, int at, int size) {
        if (id == RtIndex && delta != 0 && size >= 16) {
            char *data = result.data() + at;
            if (get32(data + 12) != 0)
                set32(data + 12, quint32(qint64(get32(data + 12)) + delta));
            for (int i = 16; i + 4 <= size; i += 4)
                set32(data + i, quint32(qint64(get32(data + i)) + delta));
        } else if (id == RtLabelSst && !map.isEmpty() && size >= 10) {
            char *index = result.data() + at + 6;
            const quint32 old = get32(index);
            const quint32 now = old < quint32(map.size()) && map.at(int(old)) >= 0 ? quint32(map.at(int(old)))
                                                                                   : quint32(missing);
            if (now != old)
                set32(index, now);
        }
    });
    return result;
}

QByteArray XlsWorksheet::cellTable(qint64 start, QVector<qint64> *dbCells) const
{
    QByteArray out;
    QVector<int> cellStarts;
    for (int i = 0; i < m_rows.size();) {
        const int block = m_rows.at(i).index / RowsPerBlock;
        int end = i;
        while (end < m_rows.size() && m_rows.at(end).index / RowsPerBlock == block)
            ++end;
        const int blockStart = out.size();
        for (int r = i; r < end; ++r) {
            const Row &row = m_rows.at(r);
            QByteArray info = row.info.left(RowRecordData);
            if (info.size() < RowRecordData) {
                info.clear();
                put16(info, 0);
                put16(info, 0);
                put16(info, 0);
                put16(info, 0x00FF);
                put16(info, 0);
                put16(info, 0);
                put32(info, 0x0100 | (quint32(DefaultXf) << 16));
            }
            set16(info.data(), quint16(row.index));
            set16(info.data() + 2, quint16(row.cells.isEmpty() ? 0 : row.firstCol));
            set16(info.data() + 4, quint16(row.cells.isEmpty() ? 0 : row.lastCol));
            putRecord(out, biff::RtRow, info);
        }
        // Where each row that holds cells has its first: the first from the end of
        // the block's first ROW record, each other from the one before.
        cellStarts.clear();
        for (int r = i; r < end; ++r) {
            if (m_rows.at(r).cells.isEmpty())
                continue;
            cellStarts.append(out.size());
            out.append(m_rows.at(r).cells);
        }
        const int dbCell = out.size();
        QByteArray data;
        put32(data, cellStarts.isEmpty() ? 0 : quint32(dbCell - blockStart));
        for (int r = 0; r < cellStarts.size(); ++r) {
            put16(data, quint16(r == 0 ? cellStarts.at(0) - (blockStart + 4 + RowRecordData)
                                       : cellStarts.at(r) - cellStarts.at(r - 1)));
        }
        putRecord(out, RtDbCell, data);
        dbCells->append(start + dbCell);
        i = end;
    }
    return out;
}

QByteArray XlsWorksheet::write(qint64 start) const
{
    QByteArray out = m_prefix.first().bytes;
    // Written here, computed by nobody: readers that compute recompute the sheet.
    putRecord(out, RtUncalced, QByteArray(2, '\0'));
    int blocks = 0;
    for (int i = 0, last = -1; i < m_rows.size(); ++i) {
        if (m_rows.at(i).index / RowsPerBlock != last) {
            last = m_rows.at(i).index / RowsPerBlock;
            ++blocks;
        }
    }
    const int index = out.size();
    putRecord(out, RtIndex, QByteArray(16 + 4 * blocks, '\0'));

    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    bool any = false;
    for (const Row &row : m_rows) {
        if (row.cells.isEmpty())
            continue;
        if (!any) {
            firstRow = row.index;
            firstCol = row.firstCol;
            lastCol = row.lastCol;
            any = true;
        }
        firstCol = qMin(firstCol, row.firstCol);
        lastCol = qMax(lastCol, row.lastCol);
        lastRow = row.index + 1;
    }
    QByteArray dimensions;
    put32(dimensions, quint32(firstRow));
    put32(dimensions, quint32(lastRow));
    put16(dimensions, quint16(firstCol));
    put16(dimensions, quint16(lastCol));
    put16(dimensions, 0);
    qint64 defColWidth = 0;
    bool wroteDimensions = false;
    for (int i = 1; i < m_prefix.size(); ++i) {
        const Record &r = m_prefix.at(i);
        if (r.id == RtIndex || r.id == RtUncalced)
            continue;
        if (r.id == RtDimensions) {
            if (!wroteDimensions)
                putRecord(out, RtDimensions, dimensions);
            wroteDimensions = true;
            continue;
        }
        if (r.id == RtDefColWidth)
            defColWidth = start + out.size();
        out.append(r.bytes);
    }
    if (!wroteDimensions)
        putRecord(out, RtDimensions, dimensions);

    QVector<qint64> dbCells;
    out += cellTable(start + out.size(), &dbCells);
    for (const Record &r : m_suffix)
        out.append(r.bytes);

    char *data = out.data() + index + 4;
    set32(data + 4, quint32(firstRow));
    set32(data + 8, quint32(lastRow));
    set32(data + 12, quint32(defColWidth));
    for (int i = 0; i < dbCells.size(); ++i)
        set32(data + 16 + 4 * i, quint32(dbCells.at(i)));
    return out;
}

}
