/*
 * Holds a table by columns, where each column is a shared store of cells plus an optional row map
 * that says which stored cell each row shows. Selecting or taking over rows shares stores and
 * composes maps, so texts are copied only when a column is written. Writers first turn a map into
 * cells of its own order and detach the store. The stored columns, references, header names and
 * row count are separate members that must change together. Stored columns can lag behind the
 * column count or exceed it, which ensureColumns() and a following resize put right.
 */
#include "core/dataset.h"

#include <QHash>

#include <algorithm>
#include <utility>

// One setting for all tables. At 0 repeated texts are pooled and internCell() shares the empty
// string; at 1 neither happens; at other values only the empty string is shared.
int Dataset::optimizeFor = 0;

namespace {
// Repeated texts of a block are stored once while tables are built for least
// memory, not when built for speed.
bool pooling()
{
    return Dataset::optimizeFor == 0;
}

const QString &sharedEmptyString()
{
    static const QString empty = QString(QLatin1String(""));
    return empty;
}
}

Dataset::Column Dataset::emptyColumn(int rows)
{
    Column column;
    column.cells = new CellColumn;
    column.cells->appendEmpty(rows);
    return column;
}

// A moved-from dataset keeps its shape description (column count, header flag,
// references) but gives up its contents.
Dataset::Dataset(Dataset &&other) noexcept
    : m_columnCount(other.m_columnCount),
      m_rowCount(std::exchange(other.m_rowCount, 0)),
      m_columns(std::move(other.m_columns)),
      m_hasHeader(other.m_hasHeader),
      m_header(std::move(other.m_header)),
      m_columnRefs(other.m_columnRefs),
      m_columnIndexCache(std::move(other.m_columnIndexCache)),
      m_columnIndexCacheDirty(other.m_columnIndexCacheDirty),
      m_drilldown(std::move(other.m_drilldown)),
      m_verifySeverities(std::move(other.m_verifySeverities)),
      m_datasetRuleFailsByRow(std::move(other.m_datasetRuleFailsByRow)),
      m_datasetRuleFailsByColumn(std::move(other.m_datasetRuleFailsByColumn)),
      m_columnRuleFailsByRow(std::move(other.m_columnRuleFailsByRow)),
      m_columnRuleFailsByColumn(std::move(other.m_columnRuleFailsByColumn)),
      m_cellRuleFails(std::move(other.m_cellRuleFails))
{
    // The row count went to 0 with the columns, so rowWidth() of the emptied table falls back on
    // its column count.
    other.m_columns.clear();
}

Dataset &Dataset::operator=(Dataset &&other) noexcept
{
    // Without this test the clearing at the end would empty the table itself.
    if (this == &other)
        return *this;
    m_columnCount = other.m_columnCount;
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_columns = std::move(other.m_columns);
    m_hasHeader = other.m_hasHeader;
    m_header = std::move(other.m_header);
    m_columnRefs = other.m_columnRefs;
    m_columnIndexCache = std::move(other.m_columnIndexCache);
    m_columnIndexCacheDirty = other.m_columnIndexCacheDirty;
    m_drilldown = std::move(other.m_drilldown);
    m_verifySeverities = std::move(other.m_verifySeverities);
    m_datasetRuleFailsByRow = std::move(other.m_datasetRuleFailsByRow);
    m_datasetRuleFailsByColumn = std::move(other.m_datasetRuleFailsByColumn);
    m_columnRuleFailsByRow = std::move(other.m_columnRuleFailsByRow);
    m_columnRuleFailsByColumn = std::move(other.m_columnRuleFailsByColumn);
    m_cellRuleFails = std::move(other.m_cellRuleFails);
    // Qt's moved-from containers are already empty; make that explicit.
    other.m_columns.clear();
    other.m_header.clear();
    other.m_columnIndexCache.clear();
    other.m_drilldown.clear();
    other.clearVerifyFailures();
    return *this;
}

bool Dataset::operator==(const Dataset &other) const
{
    // Texts are compared as the rows show them, so a mapped column can equal a copied one.
    // References, drilldown and rule failures play no part. Names are compared with numbers filled
    // in: a table without a header equals one whose header reads "1", "2" and so on.
    if (m_columnCount != other.m_columnCount || m_rowCount != other.m_rowCount)
        return false;
    const int width = rowWidth();
    if (width != other.rowWidth())
        return false;
    for (int c = 0; c < width; ++c) {
        for (int r = 0; r < m_rowCount; ++r) {
            if (cellText(RowIndex(r), ColumnIndex(c)) != other.cellText(RowIndex(r), ColumnIndex(c)))
                return false;
        }
    }
    return columnNames() == other.columnNames();
}

int Dataset::rowWidth() const
{
    // With rows present the stored columns count, even where they differ from m_columnCount:
    // appendRow() may keep a first row of 5 cells in a table of 2 columns, and the width is then
    // 5.
    return m_rowCount > 0 ? m_columns.size() : m_columnCount;
}

void Dataset::ensureColumns(int width)
{
    // New columns get m_rowCount empty cells to match the others, so callers must do this before
    // they change m_rowCount. Surplus columns are left alone.
    while (m_columns.size() < width)
        m_columns.append(emptyColumn(m_rowCount));
}

void Dataset::materialize(Column &column)
{
    if (!column.map)
        return;
    // Builds a new store, because the old one may serve other columns or tables. A map of 2, -1, 0
    // over the cells a, b, c gives c, an empty cell, a.
    QExplicitlySharedDataPointer<CellColumn> cells(new CellColumn);
    const CellColumn &from = *column.cells;
    const bool pooled = pooling();
    for (const int r : column.map->rows) {
        if (r < 0)
            cells->appendEmpty(1);
        else
            cells->append(from.text(r), pooled);
    }
    cells->seal();
    // Only now may the old store go: the loop above reads from it by reference.
    column.cells = std::move(cells);
    column.map.reset();
}

void Dataset::columnTexts(ColumnIndex column, int first, int count, CellText *texts, int stride) const
{
    // The texts go to texts[0], texts[stride], texts[2 * stride] and so on, so a caller can fill
    // one column of a row-wise array. The column must exist and the rows must lie within the
    // table.
    const Column &c = m_columns.at(column.value());
    const CellColumn &cells = *c.cells;
    // The block last read, kept while the rows stay in it.
    int blockFirst = 0;
    int blockEnd = 0;
    const CellBlock *block = nullptr;
    const auto seek = [&](int r) {
        // Both bounds start at 0, so the first call looks up a block. A block may be null, and its
        // rows then read as empty.
        if (r < blockFirst || r >= blockEnd) {
            const int b = cells.blockOf(r);
            blockFirst = cells.blockStart(b);
            blockEnd = blockFirst + cells.blockRows(b);
            block = cells.block(b).get();
        }
    };
    if (!c.map) {
        for (int i = 0; i < count; ++i, texts += stride) {
            seek(first + i);
            *texts = block ? block->text(first + i - blockFirst) : CellText();
        }
        return;
    }
    // Rows in another order, a few at a time: first their blocks, asking for each
    // cell's offset; then the offsets, asking for each text; then the texts.
    // Prefetches do not hold up the loop, so the misses of rows far apart overlap.
    const int *rows = c.map->rows.data() + first;
    constexpr int Chunk = 64;
    const CellBlock *blocks[Chunk];
    int local[Chunk];
    for (int at = 0; at < count; at += Chunk) {
        // The last round takes what is left: 150 rows go as 64, 64 and 22.
        const int n = qMin(Chunk, count - at);
        for (int i = 0; i < n; ++i) {
            const int r = rows[at + i];
            blocks[i] = nullptr;
            // A negative row stands for an empty cell. Its block stays null, and local and entries
            // stay unset for it, which is why both later loops test the block first.
            if (r < 0)
                continue;
            seek(r);
            if (block) {
                blocks[i] = block;
                local[i] = r - blockFirst;
                block->prefetchRow(local[i]);
            }
        }
        quint32 entries[Chunk];
        for (int i = 0; i < n; ++i) {
            if (blocks[i]) {
                entries[i] = blocks[i]->entryOf(local[i]);
                blocks[i]->prefetchEntry(entries[i]);
            }
        }
        for (int i = 0; i < n; ++i, texts += stride)
            *texts = blocks[i] ? blocks[i]->entryText(entries[i]) : CellText();
    }
}

CellColumn &Dataset::writableCells(int column)
{
    // The order matters. Materializing makes the row number an index into the store; detaching
    // then keeps the write from showing in other tables that share it. Code that changes cells in
    // place needs both steps.
    Column &c = m_columns[column];
    materialize(c);
    c.cells.detach();
    return *c.cells;
}

void Dataset::prepareAppend(int width)
{
    // Readies all stored columns, not just the first width, since appendCells() writes to each of
    // them without detaching.
    ensureColumns(width);
    for (int c = 0; c < m_columns.size(); ++c)
        writableCells(c);
}

// Adds one row, taking the first count cells from textAt and leaving the others empty: a count of
// 2 in 4 columns gives two texts and two empty cells. Each column grows by one, which keeps their
// lengths equal. prepareAppend() must have run, and count must not ask textAt for cells it lacks.
template <typename TextAt>
void Dataset::appendCells(int count, TextAt textAt)
{
    const bool pooled = pooling();
    const int width = m_columns.size();
    for (int c = 0; c < width; ++c) {
        CellColumn &cells = *m_columns[c].cells;
        if (c < count)
            cells.append(textAt(c), pooled);
        else
            cells.appendEmpty(1);
    }
    ++m_rowCount;
}

void Dataset::setCell(RowIndex row, ColumnIndex column, const QString &value)
{
    setCell(row, column, CellText(value));
}

void Dataset::setCell(RowIndex row, ColumnIndex column, CellText value)
{
    // The column must already be stored; unlike the append methods, this creates none.
    writableCells(column.value()).setText(row.value(), value, pooling());
}

void Dataset::setRow(RowIndex row, const QStringList &cells)
{
    // A row holds a cell of every column: extra ones have nowhere to go, missing
    // ones are empty.
    for (int c = 0; c < m_columns.size(); ++c)
        setCell(row, ColumnIndex(c), c < cells.size() ? CellText(cells.at(c)) : CellText());
}

void Dataset::appendRow(const QStringList &cells, bool fitToColumns)
{
    // When fitted, a row is cut or padded to the table. Otherwise a later row of another length is
    // dropped without notice: 2 cells for 3 columns add nothing. A longer first row widens the
    // stored columns, but m_columnCount stays as it was.
    int width = m_columnCount;
    if (!fitToColumns) {
        if (m_rowCount > 0 && cells.size() != m_columnCount)
            return;
        // The first row may be longer: it is kept whole.
        if (m_rowCount == 0)
            width = qMax(width, cells.size());
    }
    // A table without columns still counts its rows.
    prepareAppend(width);
    appendCells(qMin(cells.size(), m_columns.size()), [&](int c) { return CellText(cells.at(c)); });
}

void Dataset::appendRowTexts(const CellText *cells, int count)
{
    prepareAppend(m_columnCount);
    // Cells past the column count are ignored, and missing ones become empty.
    appendCells(qMin(count, m_columnCount), [cells](int c) { return cells[c]; });
}

void Dataset::appendTable(Dataset &&rows)
{
    // The rows' blocks are shared, then let go by them.
    appendRowsOf(rows);
    // This also drops the column count, header and references of the given table, not just its
    // rows.
    rows.clear();
}

void Dataset::appendRowOf(const Dataset &source, RowIndex row)
{
    prepareAppend(m_columnCount);
    const int count = qMin(source.rowWidth(), m_columnCount);
    appendCells(count, [&](int c) { return source.cellText(row, ColumnIndex(c)); });
}

QExplicitlySharedDataPointer<RowMap> Dataset::composedMap(const QExplicitlySharedDataPointer<RowMap> &map,
                                                         const std::vector<int> &rows)
{
    // The given rows are positions in the mapped order, and the result points straight into the
    // store. Rows 2, -1, 0 through a map of 4, 2, 7 become 7, -1, 4. Reading thus takes one lookup
    // however many selections were made one after another.
    QExplicitlySharedDataPointer<RowMap> composed(new RowMap);
    composed->rows.resize(rows.size());
    if (!map) {
        composed->rows = rows;
        return composed;
    }
    const std::vector<int> &through = map->rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        composed->rows[i] = rows[i] < 0 ? -1 : through[size_t(rows[i])];
    return composed;
}

QVector<Dataset::Column> Dataset::pickedColumns(const Dataset &source, std::vector<int> rows,
                                              const QList<int> &columns)
{
    // Columns sharing a map in source share the composed one. The columns without
    // a map share the rows themselves, handed over once the others are composed.
    QHash<const RowMap *, QExplicitlySharedDataPointer<RowMap>> composed;
    QVector<Column> picked;
    picked.reserve(columns.size());
    QVector<int> unmapped;
    for (const int c : columns) {
        // A column the source lacks is given an empty store and a map of -1 throughout, so it has
        // the right number of rows without storing cells.
        if (c < 0 || c >= source.m_columns.size()) {
            Column empty;
            empty.cells = new CellColumn;
            empty.map = composedMap(QExplicitlySharedDataPointer<RowMap>(), std::vector<int>(rows.size(), -1));
            picked.append(empty);
            continue;
        }
        const Column &from = source.m_columns.at(c);
        if (!from.map) {
            // Remembers the place in picked, not the source column: columns 5 and 2 of the source
            // land at 0 and 1.
            unmapped.append(picked.size());
            picked.append(Column{from.cells, {}});
            continue;
        }
        auto it = composed.find(from.map.data());
        if (it == composed.end())
            it = composed.insert(from.map.data(), composedMap(from.map, rows));
        picked.append(Column{from.cells, it.value()});
    }
    if (!unmapped.isEmpty()) {
        QExplicitlySharedDataPointer<RowMap> map(new RowMap);
        // rows is emptied here, so this must follow the loop, which still reads its size and
        // contents.
        map->rows = std::move(rows);
        for (const int i : qAsConst(unmapped))
            picked[i].map = map;
    }
    return picked;
}

void Dataset::appendRowsOf(const Dataset &source, const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    // Without columns there is nothing to store, so only the count grows.
    if (m_columnCount <= 0) {
        m_rowCount += int(rows.size());
        return;
    }
    if (m_rowCount == 0) {
        // The rows are referred to, not copied.
        QList<int> columns;
        // The -1 makes pickedColumns() supply an empty column where the source is narrower.
        for (int c = 0; c < m_columnCount; ++c)
            columns.append(c < source.rowWidth() ? c : -1);
        m_rowCount = int(rows.size());
        m_columns = pickedColumns(source, rows, columns);
        return;
    }
    // A map points into a single store, so rows of another table can join existing ones only as
    // copies of their texts.
    prepareAppend(m_columnCount);
    const int count = qMin(source.rowWidth(), m_columnCount);
    for (const int r : rows)
        appendCells(count, [&](int c) { return source.cellText(RowIndex(r), ColumnIndex(c)); });
}

void Dataset::appendRowsOf(const Dataset &source)
{
    const int rows = source.m_rowCount;
    if (rows == 0)
        return;
    if (m_columnCount <= 0) {
        m_rowCount += rows;
        return;
    }
    if (m_rowCount == 0) {
        // The source's columns as they stand.
        QVector<Column> columns;
        for (int c = 0; c < m_columnCount; ++c) {
            // The source has rows here, so its rowWidth() is the number of its stored columns and
            // the access below stays in range. Store and map are both shared until one of the
            // tables is written.
            if (c < source.rowWidth())
                columns.append(source.m_columns.at(c));
            else
                columns.append(emptyColumn(rows));
        }
        m_columns = std::move(columns);
        m_rowCount = rows;
        return;
    }
    prepareAppend(m_columnCount);
    const bool pooled = pooling();
    for (int c = 0; c < m_columnCount; ++c) {
        CellColumn &cells = *m_columns[c].cells;
        if (c >= source.rowWidth()) {
            cells.appendEmpty(rows);
            continue;
        }
        const Column &from = source.m_columns.at(c);
        if (!from.map) {
            // Whole blocks are shared.
            cells.appendRows(*from.cells, 0, rows);
            continue;
        }
        // The store of a mapped column is in another order than its rows, so its blocks cannot be
        // taken whole; the texts are read through the map one by one.
        for (int r = 0; r < rows; ++r)
            cells.append(source.cellText(RowIndex(r), ColumnIndex(c)), pooled);
    }
    m_rowCount += rows;
}

void Dataset::appendColumnsOf(const Dataset &source, std::vector<int> rows)
{
    QList<int> all;
    all.reserve(source.m_columnCount);
    // Goes by the column count, so cells of a longer first row beyond the described columns are
    // not taken.
    for (int c = 0; c < source.m_columnCount; ++c)
        all.append(c);
    appendColumnsOf(source, std::move(rows), all);
}

void Dataset::appendColumnsOf(const Dataset &source, std::vector<int> rows, const QList<int> &columns)
{
    if (columns.isEmpty())
        return;
    // A table without columns takes its height from rows, and a row count it had before is
    // replaced.
    if (m_columnCount == 0) {
        m_columns.clear();
        m_rowCount = int(rows.size());
    }
    ensureColumns(m_columnCount);
    // Fits the selection to the height of this table: for 5 rows, a selection of 3, 1 becomes 3,
    // 1, -1, -1, -1, and the last three cells are empty. A longer selection is cut.
    rows.resize(size_t(m_rowCount), -1);
    const QVector<Column> picked = pickedColumns(source, std::move(rows), columns);
    // Only the table's own columns: cells beyond them go.
    m_columns.resize(m_columnCount);
    m_columns += picked;
    addColumnDescriptions(columns.size());
}

void Dataset::appendColumnsOf(const Dataset &source, const QList<int> &columns)
{
    if (columns.isEmpty())
        return;
    if (m_columnCount == 0) {
        m_columns.clear();
        m_rowCount = source.m_rowCount;
    }
    QVector<Column> taken;
    taken.reserve(columns.size());
    for (const int c : columns) {
        // Columns are shared as they stand, which works only when both tables have the same
        // height. Otherwise, or for an unknown index, an empty column takes the place, so the
        // number of added columns is still columns.size().
        if (c >= 0 && c < source.m_columns.size() && source.m_rowCount == m_rowCount)
            taken.append(source.m_columns.at(c));
        else
            taken.append(emptyColumn(m_rowCount));
    }
    // Columns not yet stored are filled in first, so the resize can only cut. A resize that grew
    // the vector would add columns without a store.
    ensureColumns(m_columnCount);
    m_columns.resize(m_columnCount);
    m_columns += taken;
    addColumnDescriptions(columns.size());
}

void Dataset::addColumnDescriptions(int count)
{
    // The cells are already in place; this brings references, names and the count in line with
    // them. The references start as null for assignColumnRefs() to number, and the empty names
    // show as column numbers.
    for (int i = 0; i < count; ++i) {
        m_columnRefs.append(ColumnRef());
        if (m_hasHeader)
            m_header.append(QString());
    }
    m_columnIndexCacheDirty = true;
    m_columnCount += count;
}

void Dataset::selectRows(std::vector<int> rows)
{
    // rows lists current row positions in the wanted order; 2, 0 keeps the third row and then the
    // first. No text is copied: only the maps change, and stores shared with other tables stay
    // untouched.
    m_rowCount = int(rows.size());
    // The columns without a map take the rows themselves, once the others are
    // composed.
    QHash<const RowMap *, QExplicitlySharedDataPointer<RowMap>> composed;
    bool unmapped = false;
    for (int c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        if (!column.map) {
            unmapped = true;
            continue;
        }
        auto it = composed.find(column.map.data());
        if (it == composed.end())
            it = composed.insert(column.map.data(), composedMap(column.map, rows));
        column.map = it.value();
    }
    if (unmapped) {
        QExplicitlySharedDataPointer<RowMap> map(new RowMap);
        map->rows = std::move(rows);
        for (Column &column : m_columns) {
            // Columns that had a map already hold their composed one and must not be given the
            // plain rows.
            if (!column.map)
                column.map = map;
        }
    }
}

void Dataset::prependRow(const QStringList &cells, bool fitToColumns)
{
    // Unlike appendRow(), this makes no exception for a table without rows: an unfitted row must
    // match the column count.
    if (!fitToColumns && cells.size() != m_columnCount)
        return;
    if (m_columnCount <= 0) {
        ++m_rowCount;
        return;
    }
    // Putting a cell in front changes the store itself, so it needs the same preparation as
    // appending.
    prepareAppend(m_columnCount);
    for (int c = 0; c < m_columns.size(); ++c)
        m_columns[c].cells->prepend(c < cells.size() ? CellText(cells.at(c)) : CellText());
    ++m_rowCount;
}

// Applies one change to the row maps, each on a copy, since other tables may share the original.
// Columns that shared a map share the changed one as well. Columns without a map are skipped: the
// caller has to make the matching change to their cells.
template <typename Change>
void Dataset::changeMaps(Change change)
{
    // Each map once, however many columns share it.
    QHash<const RowMap *, QExplicitlySharedDataPointer<RowMap>> changed;
    for (int c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        if (!column.map)
            continue;
        auto it = changed.find(column.map.data());
        if (it == changed.end()) {
            QExplicitlySharedDataPointer<RowMap> map(new RowMap(*column.map));
            change(map->rows);
            it = changed.insert(column.map.data(), map);
        }
        column.map = it.value();
    }
}

void Dataset::removeRow(RowIndex row)
{
    const int r = row.value();
    if (r < 0 || r >= m_rowCount)
        return;
    // Only the entry goes; the cell stays in the store. Removing row 1 from a map of 4, 2, 7
    // leaves 4, 7.
    changeMaps([r](std::vector<int> &rows) { rows.erase(rows.begin() + r); });
    for (int c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        if (column.map)
            continue;
        // The store may be shared with another table, which must keep its row.
        column.cells.detach();
        column.cells->removeRows(r, 1);
    }
    --m_rowCount;
}

int Dataset::removeEmptyRows()
{
    std::vector<int> kept;
    kept.reserve(size_t(m_rowCount));
    for (int r = 0; r < m_rowCount; ++r) {
        if (!isRowEmpty(RowIndex(r)))
            kept.push_back(r);
    }
    const int removed = m_rowCount - int(kept.size());
    // When there is nothing to remove, the columns are left without new maps.
    if (removed > 0)
        selectRows(std::move(kept));
    return removed;
}

bool Dataset::isRowEmpty(RowIndex row) const
{
    return rowView(row).hasOnlyEmptyCells();
}

void Dataset::setRowCount(int n)
{
    // A table without columns ignores the call, so columns have to be set first.
    if (m_columnCount < 1)
        return;
    n = qMax(0, n);
    if (n == m_rowCount)
        return;
    // Missing columns are made at the old height, and the steps below then bring them to the new
    // one along with the others.
    ensureColumns(m_columnCount);
    if (n > m_rowCount) {
        const int added = n - m_rowCount;
        // New rows of a mapped column are -1 entries, which read as empty and take no room in the
        // store.
        changeMaps([added](std::vector<int> &rows) { rows.insert(rows.end(), size_t(added), -1); });
        for (int c = 0; c < m_columns.size(); ++c) {
            Column &column = m_columns[c];
            if (column.map)
                continue;
            column.cells.detach();
            column.cells->appendEmpty(added);
        }
    } else {
        changeMaps([n](std::vector<int> &rows) { rows.resize(size_t(n)); });
        for (int c = 0; c < m_columns.size(); ++c) {
            Column &column = m_columns[c];
            if (column.map)
                continue;
            column.cells.detach();
            column.cells->truncate(n);
        }
    }
    m_rowCount = n;
}

void Dataset::resize(int rowCount, int columnCount)
{
    if (columnCount <= 0) {
        clear();
        return;
    }
    // Columns come first because setRowCount() does nothing without them: on a new table, 3 rows
    // and 2 columns would otherwise end with no rows.
    setColumnCount(columnCount);
    setRowCount(rowCount);
}

QList<RowIndex> Dataset::allRowIndexes() const
{
    QList<RowIndex> indexes;
    indexes.reserve(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        indexes.append(RowIndex(r));
    return indexes;
}

void Dataset::addColumn()
{
    ensureColumns(m_columnCount);
    // Cuts stored columns beyond the column count, so that the new one lands at index
    // m_columnCount, in line with its reference.
    m_columns.resize(m_columnCount);
    m_columns.append(emptyColumn(m_rowCount));
    ++m_columnCount;
    m_columnRefs.append(ColumnRef());
    m_columnIndexCacheDirty = true;
    if (m_hasHeader)
        m_header.append(QString());
}

void Dataset::prependColumn()
{
    ensureColumns(m_columnCount);
    m_columns.resize(m_columnCount);
    m_columns.prepend(emptyColumn(m_rowCount));
    ++m_columnCount;
    m_columnRefs.prepend(ColumnRef());
    // The index of each existing column moves up by one, so the cached ones no longer hold.
    m_columnIndexCacheDirty = true;
    if (m_hasHeader)
        m_header.prepend(QString());
}

void Dataset::removeColumn(ColumnIndex column)
{
    // Removing the only column clears the whole table, with its rows and header, rather than
    // leaving rows without cells.
    if (m_columnCount == 1) {
        clear();
        return;
    }
    const int c = column.value();
    // An index outside the table would leave rows and count out of step: ignore it.
    if (c < 0 || c >= m_columnCount)
        return;
    // References, stored columns and names can each be shorter than the column count, so each list
    // is checked by itself.
    if (c < m_columnRefs.size()) {
        m_columnRefs.removeAt(c);
        m_columnIndexCacheDirty = true;
    }
    if (c < m_columns.size())
        m_columns.remove(c);
    if (m_hasHeader && c < m_header.size())
        m_header.removeAt(c);
    --m_columnCount;
}

int Dataset::removeEmptyColumns()
{
    const QList<ColumnIndex> empty = emptyColumnIndexes();
    // The indexes come highest first, so a removal does not shift those still to come: with 1 and
    // 3 empty, 3 goes before 1. If no column has text, the last removal clears the table.
    for (const ColumnIndex &column : empty)
        removeColumn(column);
    return empty.size();
}

void Dataset::setColumnCount(int n)
{
    if (n <= 0) {
        clear();
        return;
    }
    while (m_columnRefs.size() < n)
        m_columnRefs.append(ColumnRef());
    while (m_columnRefs.size() > n)
        m_columnRefs.removeLast();
    m_columnIndexCacheDirty = true;
    if (m_hasHeader) {
        // New names are the 0-based index of the new column, as stored documents expect.
        while (m_header.size() < n)
            m_header.append(QString::number(m_header.size()));
        while (m_header.size() > n)
            m_header.removeLast();
    }
    // With neither rows nor stored columns, none are made here; ensureColumns() supplies them when
    // they are needed.
    if (m_rowCount > 0 || !m_columns.isEmpty()) {
        ensureColumns(n);
        m_columns.resize(n);
    }
    m_columnCount = n;
}

QStringList Dataset::columnValues(ColumnIndex column) const
{
    QStringList values;
    values.reserve(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        values.append(cell(RowIndex(r), column));
    return values;
}

void Dataset::setColumnValues(ColumnIndex column, const QStringList &values)
{
    // The old cells are all replaced, so store and map are swapped out without being materialized
    // first. values needs at least m_rowCount entries, and further ones are ignored.
    QExplicitlySharedDataPointer<CellColumn> cells(new CellColumn);
    const bool pooled = pooling();
    for (int r = 0; r < m_rowCount; ++r)
        cells->append(values.at(r), pooled);
    cells->seal();
    m_columns[column.value()] = Column{cells, {}};
}

QList<ColumnIndex> Dataset::emptyColumnIndexes() const
{
    QList<ColumnIndex> empty;
    // Runs from the last column down, the order removeEmptyColumns() depends on. A table without
    // rows reports all its columns as empty.
    for (int c = m_columnCount - 1; c >= 0; --c) {
        bool isEmpty = true;
        for (int r = 0; isEmpty && r < m_rowCount; ++r)
            isEmpty = cellText(RowIndex(r), ColumnIndex(c)).isEmpty();
        if (isEmpty)
            empty.append(ColumnIndex(c));
    }
    return empty;
}

// Header names are kept apart from the cells: they are few.
void Dataset::setHeader(const QStringList &names)
{
    m_header = names;
    // An empty list switches the header off. The number of names is not matched to the columns
    // here, so readers check their index.
    m_hasHeader = !m_header.isEmpty();
}

void Dataset::setHasHeader(bool on)
{
    if (on == m_hasHeader)
        return;
    // Switching the header off turns its names into the first row, and switching it on turns the
    // first row into names, so the text survives both ways.
    if (!on) {
        if (!m_header.isEmpty()) {
            const QStringList names = m_header;
            // Takes in stored columns beyond the column count, which need a cell in the new row
            // too.
            const int width = qMax(rowWidth(), m_columnCount);
            prepareAppend(width);
            for (int c = 0; c < m_columns.size(); ++c)
                m_columns[c].cells->prepend(c < names.size() ? CellText(names.at(c)) : CellText());
            ++m_rowCount;
        }
        m_header.clear();
        m_hasHeader = false;
        return;
    }
    if (m_rowCount > 0) {
        // The names are copied before the row that holds them is removed. Without rows, only the
        // flag changes.
        m_header = rowView(RowIndex(0)).toStringList();
        removeRow(RowIndex(0));
    }
    m_hasHeader = true;
}

void Dataset::setColumnName(ColumnIndex column, const QString &name)
{
    const int c = column.value();
    if (!m_header.isEmpty()) {
        if (c >= 0 && c < m_header.size())
            m_header[c] = name;
        m_hasHeader = true;
        return;
    }
    // Naming one column of a table without a header gives the others their numbers as real names:
    // calling the second of three "Total" stores "1", "Total", "3".
    QStringList names = columnNames();
    if (c >= 0 && c < names.size())
        names[c] = name;
    m_header = std::move(names);
    m_hasHeader = true;
}

QString Dataset::columnName(ColumnIndex column) const
{
    const int c = column.value();
    if (m_hasHeader && c >= 0 && c < m_header.size() && !m_header.at(c).isEmpty())
        return m_header.at(c);
    // An empty or missing name shows as the number of the column, counted from 1.
    return QString::number(c + 1);
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    if (!m_hasHeader) {
        names.reserve(m_columnCount);
        for (int c = 0; c < m_columnCount; ++c)
            names.append(QString::number(c + 1));
        return names;
    }
    // Works on a copy, so the empty names in m_header stay empty and keep following the position
    // of their column.
    names = m_header;
    for (int c = 0; c < names.size(); ++c) {
        if (names.at(c).isEmpty())
            names[c] = QString::number(c + 1);
    }
    return names;
}

ColumnRef Dataset::columnRef(ColumnIndex column) const
{
    const int c = column.value();
    if (c < 0 || c >= m_columnCount || c >= m_columnRefs.size())
        return ColumnRef();
    return m_columnRefs.at(c);
}

void Dataset::setColumnRef(ColumnIndex column, const ColumnRef &ref)
{
    const int c = column.value();
    if (c >= 0 && c < m_columnRefs.size())
        m_columnRefs[c] = ref;
    m_columnIndexCacheDirty = true;
}

void Dataset::setColumnRefs(const QList<ColumnRef> &refs)
{
    m_columnRefs = refs;
    m_columnIndexCacheDirty = true;
}

void Dataset::assignColumnRefs(int nodeId)
{
    // Only null references are numbered, from 1 in column order. For node 7, the list null, 5*1,
    // null becomes 7*1, 5*1, 7*2.
    uint counter = 1;
    for (ColumnRef &ref : m_columnRefs) {
        if (ref.isNull())
            ref = ColumnRef(nodeId, counter++);
    }
    m_columnIndexCacheDirty = true;
}

void Dataset::clearDuplicateColumnRefs()
{
    QSet<ColumnRef> seen;
    // The first column with a reference keeps it and later ones become null: 3*1, 3*2, 3*1 ends as
    // 3*1, 3*2, null. Working on a copy leaves the cache valid when nothing changes.
    QList<ColumnRef> refs = m_columnRefs;
    bool changed = false;
    for (ColumnRef &ref : refs) {
        if (seen.contains(ref)) {
            ref = ColumnRef();
            changed = true;
        } else {
            seen.insert(ref);
        }
    }
    if (changed) {
        m_columnRefs = std::move(refs);
        m_columnIndexCacheDirty = true;
    }
}

ColumnIndex Dataset::columnIndex(const ColumnRef &ref) const
{
    // The cache is rebuilt at the first lookup after a change. Code that alters m_columnRefs must
    // set the flag, or old indexes would be returned. If two columns hold the same reference, the
    // later one is found.
    if (m_columnIndexCacheDirty) {
        m_columnIndexCache.clear();
        m_columnIndexCache.reserve(m_columnRefs.size());
        for (int c = 0; c < m_columnRefs.size(); ++c)
            m_columnIndexCache.insert(m_columnRefs.at(c), c);
        m_columnIndexCacheDirty = false;
    }
    // Null marks a column without identity and several columns may have it, so it never leads to
    // one.
    if (ref.isNull())
        return ColumnIndex();
    return ColumnIndex(m_columnIndexCache.value(ref, -1));
}

void Dataset::internCell(ColumnIndex, QString &value)
{
    // A cell's text is stored in the table's blocks, where repeats of a block are
    // stored once; only the shared empty string is left to give.
    if (optimizeFor != 1 && value.isEmpty())
        value = sharedEmptyString();
}

void Dataset::internRow(QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i)
        internCell(ColumnIndex(i), cells[i]);
}

void Dataset::clearStringPools()
{
    // Ends the building of the blocks at the end of each column.
    for (int c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        // Sealing changes the store, so one that is also used elsewhere is left as it is.
        if (column.cells->ref.loadRelaxed() == 1)
            column.cells->seal();
    }
}

std::vector<int> Dataset::poolingVerdicts() const
{
    std::vector<int> verdicts;
    // One entry for each stored column, in order. A mapped column counts as unjudged, because the
    // verdict belongs to the store and not to the rows picked from it.
    verdicts.reserve(size_t(m_columns.size()));
    for (const Column &column : m_columns)
        verdicts.push_back(column.map ? CellColumn::Unjudged : column.cells->poolingVerdict());
    return verdicts;
}

void Dataset::stopPooling(ColumnIndex column)
{
    // The column may not be stored yet, for instance before the first row arrives.
    ensureColumns(column.value() + 1);
    writableCells(column.value()).stopPooling();
}

void Dataset::clear()
{
    m_columnCount = 0;
    m_rowCount = 0;
    m_columns.clear();
    m_hasHeader = false;
    m_header.clear();
    m_columnRefs.clear();
    m_columnIndexCache.clear();
    // No references and an empty cache agree, so nothing needs rebuilding.
    m_columnIndexCacheDirty = false;
    m_drilldown.clear();
    clearVerifyFailures();
}

void Dataset::clearVerifyFailures()
{
    m_verifySeverities.clear();
    m_datasetRuleFailsByRow.clear();
    m_datasetRuleFailsByColumn.clear();
    m_columnRuleFailsByRow.clear();
    m_columnRuleFailsByColumn.clear();
    m_cellRuleFails.clear();
}

QStringList RowView::toStringList() const
{
    QStringList cells;
    const int count = size();
    cells.reserve(count);
    for (int c = 0; c < count; ++c)
        cells.append(at(c));
    return cells;
}

bool RowView::hasOnlyEmptyCells() const
{
    // Stops at the first cell with text. A row without cells counts as empty.
    const int count = size();
    for (int c = 0; c < count; ++c) {
        if (!text(c).isEmpty())
            return false;
    }
    return true;
}

bool operator==(const RowView &a, const RowView &b)
{
    const int size = a.size();
    // Rows of different width are unequal even if the extra cells are empty.
    if (b.size() != size)
        return false;
    for (int c = 0; c < size; ++c) {
        if (a.text(c) != b.text(c))
            return false;
    }
    return true;
}

bool isEmptyRow(const QStringList &cells)
{
    // The same test for a row not yet in a table; an empty list counts as an empty row.
    for (const QString &cell : cells) {
        if (!cell.isEmpty())
            return false;
    }
    return true;
}
