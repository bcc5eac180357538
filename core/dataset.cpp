#include "core/dataset.h"

#include "core/internstring.h"
#include "core/parallelsort.h"

#include <utility>

int Dataset::optimizeFor = 0;

// A moved-from dataset keeps its shape description (column count, header flag,
// references) but gives up its contents.
Dataset::Dataset(Dataset &&other) noexcept
    : m_columnCount(other.m_columnCount),
      m_rows(std::move(other.m_rows)),
      m_hasHeader(other.m_hasHeader),
      m_header(std::move(other.m_header)),
      m_columnRefs(other.m_columnRefs),
      m_columnIndexCache(std::move(other.m_columnIndexCache)),
      m_columnIndexCacheDirty(other.m_columnIndexCacheDirty),
      m_stringPools(std::move(other.m_stringPools)),
      m_drilldown(std::move(other.m_drilldown)),
      m_verifySeverities(std::move(other.m_verifySeverities)),
      m_datasetRuleFailsByRow(std::move(other.m_datasetRuleFailsByRow)),
      m_datasetRuleFailsByColumn(std::move(other.m_datasetRuleFailsByColumn)),
      m_columnRuleFailsByRow(std::move(other.m_columnRuleFailsByRow)),
      m_columnRuleFailsByColumn(std::move(other.m_columnRuleFailsByColumn)),
      m_cellRuleFails(std::move(other.m_cellRuleFails))
{
}

Dataset &Dataset::operator=(Dataset &&other) noexcept
{
    if (this == &other)
        return *this;
    m_columnCount = other.m_columnCount;
    m_rows = std::move(other.m_rows);
    m_hasHeader = other.m_hasHeader;
    m_header = std::move(other.m_header);
    m_columnRefs = other.m_columnRefs;
    m_columnIndexCache = std::move(other.m_columnIndexCache);
    m_columnIndexCacheDirty = other.m_columnIndexCacheDirty;
    m_stringPools = std::move(other.m_stringPools);
    m_drilldown = std::move(other.m_drilldown);
    m_verifySeverities = std::move(other.m_verifySeverities);
    m_datasetRuleFailsByRow = std::move(other.m_datasetRuleFailsByRow);
    m_datasetRuleFailsByColumn = std::move(other.m_datasetRuleFailsByColumn);
    m_columnRuleFailsByRow = std::move(other.m_columnRuleFailsByRow);
    m_columnRuleFailsByColumn = std::move(other.m_columnRuleFailsByColumn);
    m_cellRuleFails = std::move(other.m_cellRuleFails);
    // Qt's moved-from containers are already empty; make that explicit.
    other.m_rows.clear();
    other.m_header.clear();
    other.m_columnIndexCache.clear();
    other.m_stringPools.clear();
    other.m_drilldown.clear();
    other.clearVerifyFailures();
    return *this;
}

bool Dataset::operator==(const Dataset &other) const
{
    return m_columnCount == other.m_columnCount && m_rows == other.m_rows
        && columnNames() == other.columnNames();
}

void Dataset::setCell(RowIndex row, ColumnIndex column, const QString &value)
{
    QString copy = value;
    internCell(column, copy);
    m_rows[row.value()][column.value()] = std::move(copy);
}

void Dataset::setCell(RowIndex row, ColumnIndex column, CellText value)
{
    setCell(row, column, value.toString());
}

void Dataset::setRow(RowIndex row, const QStringList &cells)
{
    QStringList copy = cells;
    internRow(copy);
    m_rows[row.value()] = std::move(copy);
}

namespace {
void fitRow(QStringList &cells, int columnCount)
{
    while (cells.size() > columnCount)
        cells.removeLast();
    while (cells.size() < columnCount)
        cells.append(QString());
}
}

void Dataset::appendRow(const QStringList &cells, bool fitToColumns)
{
    QStringList copy = cells;
    if (fitToColumns)
        fitRow(copy, m_columnCount);
    else if (!m_rows.isEmpty() && copy.size() != m_columnCount)
        return;
    internRow(copy);
    m_rows.append(std::move(copy));
}

void Dataset::appendRowOf(const Dataset &source, RowIndex row)
{
    QStringList cells = source.m_rows.at(row.value());
    if (cells.size() != m_columnCount)
        fitRow(cells, m_columnCount);
    m_rows.append(std::move(cells));
}

void Dataset::appendRowsOf(const Dataset &source, const std::vector<int> &rows)
{
    m_rows.reserve(m_rows.size() + int(rows.size()));
    for (const int r : rows)
        appendRowOf(source, RowIndex(r));
}

void Dataset::appendRowsOf(const Dataset &source)
{
    m_rows.reserve(m_rows.size() + source.m_rows.size());
    for (int r = 0; r < source.m_rows.size(); ++r)
        appendRowOf(source, RowIndex(r));
}

void Dataset::appendColumnsOf(const Dataset &source, std::vector<int> rows)
{
    QList<int> all;
    all.reserve(source.m_columnCount);
    for (int c = 0; c < source.m_columnCount; ++c)
        all.append(c);
    appendColumnsOf(source, std::move(rows), all);
}

void Dataset::appendColumnsOf(const Dataset &source, const QList<int> &columns)
{
    std::vector<int> rows(size_t(source.rowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = int(r);
    appendColumnsOf(source, std::move(rows), columns);
}

void Dataset::appendColumnsOf(const Dataset &source, std::vector<int> rows, const QList<int> &columns)
{
    if (columns.isEmpty())
        return;
    if (m_columnCount == 0) {
        m_rows.clear();
        m_rows.reserve(int(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_rows.append(QStringList());
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        QStringList &cells = m_rows[i];
        const int from = i < int(rows.size()) ? rows[size_t(i)] : -1;
        for (const int c : columns)
            cells.append(from >= 0 ? source.m_rows.at(from).value(c) : QString());
    }
    for (int i = 0; i < columns.size(); ++i) {
        m_columnRefs.append(ColumnRef());
        if (m_hasHeader)
            m_header.append(QString());
    }
    m_columnIndexCacheDirty = true;
    m_columnCount += columns.size();
}

void Dataset::selectRows(std::vector<int> rows)
{
    QList<QStringList> selected;
    selected.reserve(int(rows.size()));
    for (const int r : rows)
        selected.append(m_rows.at(r));
    m_rows = std::move(selected);
}

void Dataset::prependRow(const QStringList &cells, bool fitToColumns)
{
    QStringList copy = cells;
    if (fitToColumns)
        fitRow(copy, m_columnCount);
    else if (copy.size() != m_columnCount)
        return;
    internRow(copy);
    m_rows.prepend(std::move(copy));
}

void Dataset::removeRow(RowIndex row)
{
    if (row.value() >= 0 && row.value() < m_rows.size())
        m_rows.removeAt(row.value());
}

int Dataset::removeEmptyRows()
{
    int removed = 0;
    for (int r = m_rows.size() - 1; r >= 0; --r) {
        if (isEmptyRow(m_rows.at(r))) {
            m_rows.removeAt(r);
            ++removed;
        }
    }
    return removed;
}

bool Dataset::isRowEmpty(RowIndex row) const
{
    return isEmptyRow(m_rows.at(row.value()));
}

void Dataset::setRowCount(int n)
{
    if (m_columnCount < 1)
        return;
    n = qMax(0, n);
    if (m_rows.size() < n) {
        m_rows.reserve(n);
        QStringList empty;
        fitRow(empty, m_columnCount);
        while (m_rows.size() < n)
            m_rows.append(empty);
    }
    while (m_rows.size() > n)
        m_rows.removeLast();
}

void Dataset::resize(int rowCount, int columnCount)
{
    if (columnCount <= 0) {
        clear();
        return;
    }
    rowCount = qMax(0, rowCount);
    while (m_rows.size() > rowCount)
        m_rows.removeLast();
    if (m_rows.size() < rowCount) {
        m_rows.reserve(rowCount);
        QStringList empty;
        fitRow(empty, columnCount);
        while (m_rows.size() < rowCount)
            m_rows.append(empty);
    }
    setColumnCount(columnCount);
}

QList<RowIndex> Dataset::allRowIndexes() const
{
    QList<RowIndex> indexes;
    indexes.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        indexes.append(RowIndex(r));
    return indexes;
}

void Dataset::addColumn()
{
    ++m_columnCount;
    m_columnRefs.append(ColumnRef());
    m_columnIndexCacheDirty = true;
    // A row list shared with another table is copied to grow: in blocks on the
    // worker threads, once the table's own list of rows is its own.
    if (!m_rows.isEmpty()) {
        const QList<QStringList>::iterator rows = m_rows.begin();
        forRowBlocks(m_rows.size(), rowBlockSize(16384), [rows](int begin, int end) {
            for (int r = begin; r < end; ++r)
                (rows + r)->append(QString());
        });
    }
    if (m_hasHeader)
        m_header.append(QString());
}

void Dataset::prependColumn()
{
    ++m_columnCount;
    m_columnRefs.prepend(ColumnRef());
    m_columnIndexCacheDirty = true;
    for (QStringList &cells : m_rows)
        cells.prepend(QString());
    if (m_hasHeader)
        m_header.prepend(QString());
    // The pools follow their columns.
    if (!m_stringPools.isEmpty())
        m_stringPools.prepend(QSet<QString>());
}

void Dataset::removeColumn(ColumnIndex column)
{
    if (m_columnCount == 1) {
        clear();
        return;
    }
    const int c = column.value();
    // An index outside the table would leave rows and count out of step: ignore it.
    if (c < 0 || c >= m_columnCount)
        return;
    if (c < m_columnRefs.size()) {
        m_columnRefs.removeAt(c);
        m_columnIndexCacheDirty = true;
    }
    for (QStringList &cells : m_rows) {
        if (c < cells.size())
            cells.removeAt(c);
    }
    if (c < m_stringPools.size())
        m_stringPools.remove(c);
    if (m_hasHeader && c < m_header.size())
        m_header.removeAt(c);
    --m_columnCount;
}

int Dataset::removeEmptyColumns()
{
    const QList<ColumnIndex> empty = emptyColumnIndexes();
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
    for (QStringList &cells : m_rows)
        fitRow(cells, n);
    m_columnCount = n;
}

QStringList Dataset::columnValues(ColumnIndex column) const
{
    QStringList values;
    values.reserve(m_rows.size());
    for (const QStringList &cells : m_rows)
        values.append(cells.at(column.value()));
    return values;
}

void Dataset::setColumnValues(ColumnIndex column, const QStringList &values)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        QString value = values.at(r);
        internCell(column, value);
        m_rows[r][column.value()] = std::move(value);
    }
}

QList<ColumnIndex> Dataset::emptyColumnIndexes() const
{
    QList<ColumnIndex> candidates;
    for (int c = m_columnCount - 1; c >= 0; --c)
        candidates.append(ColumnIndex(c));
    for (const QStringList &cells : m_rows) {
        if (candidates.isEmpty())
            break;
        for (int i = candidates.size() - 1; i >= 0; --i) {
            const int c = candidates.at(i).value();
            if (c < cells.size() && !cells.at(c).isEmpty())
                candidates.removeAt(i);
        }
    }
    return candidates;
}

// Header names are not pooled: they are few, and adding them to a pool that a copied
// table shares would copy the whole pool.
void Dataset::setHeader(const QStringList &names)
{
    m_header = names;
    m_hasHeader = !m_header.isEmpty();
}

void Dataset::setHasHeader(bool on)
{
    if (on == m_hasHeader)
        return;
    if (!on) {
        if (!m_header.isEmpty())
            m_rows.prepend(m_header);
        m_header.clear();
        m_hasHeader = false;
        return;
    }
    if (!m_rows.isEmpty())
        m_header = m_rows.takeFirst();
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
    if (m_columnIndexCacheDirty) {
        m_columnIndexCache.clear();
        m_columnIndexCache.reserve(m_columnRefs.size());
        for (int c = 0; c < m_columnRefs.size(); ++c)
            m_columnIndexCache.insert(m_columnRefs.at(c), c);
        m_columnIndexCacheDirty = false;
    }
    if (ref.isNull())
        return ColumnIndex();
    return ColumnIndex(m_columnIndexCache.value(ref, -1));
}

void Dataset::internCell(ColumnIndex column, QString &value)
{
    if (optimizeFor == 1)
        return;
    const int c = column.value();
    if (c < 0)
        return;
    if (c >= m_stringPools.size())
        m_stringPools.resize(c + 1);
    internString(m_stringPools[c], value);
}

void Dataset::internRow(QStringList &cells)
{
    if (optimizeFor == 1)
        return;
    if (cells.size() > m_stringPools.size())
        m_stringPools.resize(cells.size());
    for (int i = 0; i < cells.size(); ++i)
        internString(m_stringPools[i], cells[i]);
}

void Dataset::clear()
{
    m_stringPools.clear();
    m_columnCount = 0;
    m_rows.clear();
    m_hasHeader = false;
    m_header.clear();
    m_columnRefs.clear();
    m_columnIndexCache.clear();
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
    return m_table->m_rows.at(m_row);
}

bool RowView::hasOnlyEmptyCells() const
{
    return isEmptyRow(m_table->m_rows.at(m_row));
}

bool operator==(const RowView &a, const RowView &b)
{
    const int size = a.size();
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
    for (const QString &cell : cells) {
        if (!cell.isEmpty())
            return false;
    }
    return true;
}
