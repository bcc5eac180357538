#pragma once

#include "core/columnref.h"
#include "core/positions.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The in-memory table every item holds: a header of column names, rows of text
// cells, one ColumnRef per column and two side tables (drill-down links and
// verification results). A plain value type built from implicitly shared
// containers, so copies are cheap until one side writes.
//
// Invariants kept by the shape operations: one reference per column, every row
// holds columnCount() cells. Callers that write through rowRef(), setRow() or the
// unfitted appendRow() take that over.
class Dataset
{
public:
    // 0 interns cells into per-column pools (minimum memory), 1 skips that (maximum
    // speed). Process-wide, set from the preferences on the GUI thread.
    static int optimizeFor;

    Dataset() = default;
    Dataset(const Dataset &) = default;
    Dataset &operator=(const Dataset &) = default;
    Dataset(Dataset &&other) noexcept;
    Dataset &operator=(Dataset &&other) noexcept;
    ~Dataset() = default;

    // Cells, row count, column count and column names; not the header flag,
    // references or side tables.
    bool operator==(const Dataset &other) const;
    bool operator!=(const Dataset &other) const { return !(*this == other); }

    // Shape
    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rows.size(); }
    bool hasHeader() const { return m_hasHeader; }
    bool hasColumns() const { return m_columnCount > 0; }
    bool hasNoColumns() const { return m_columnCount == 0; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool hasRows() const { return !m_rows.isEmpty(); }
    ColumnIndex lastColumnIndex() const { return ColumnIndex(m_columnCount - 1); }
    RowIndex lastRowIndex() const { return RowIndex(m_rows.size() - 1); }

    // Cells and rows; indexes are the caller's responsibility unless noted.
    const QString &cell(RowIndex row, ColumnIndex column) const
    {
        return m_rows.at(row.value()).at(column.value());
    }
    void setCell(RowIndex row, ColumnIndex column, const QString &value);
    const QStringList &row(RowIndex row) const { return m_rows.at(row.value()); }
    QStringList &rowRef(RowIndex row) { return m_rows[row.value()]; } // not interned
    void setRow(RowIndex row, const QStringList &cells);
    void appendRow(const QStringList &cells, bool fitToColumns);
    void prependRow(const QStringList &cells, bool fitToColumns);
    void removeRow(RowIndex row);
    int removeEmptyRows();
    bool isRowEmpty(RowIndex row) const;
    void setRowCount(int n);
    void resize(int rowCount, int columnCount);
    QList<RowIndex> allRowIndexes() const;

    // Columns
    void addColumn();
    void prependColumn();
    void removeColumn(ColumnIndex column);
    int removeEmptyColumns();
    void setColumnCount(int n);
    QStringList columnValues(ColumnIndex column) const;
    void setColumnValues(ColumnIndex column, const QStringList &values);
    QList<ColumnIndex> emptyColumnIndexes() const;

    // Header and column names
    const QStringList &header() const { return m_header; }
    void setHeader(const QStringList &names);
    void setHasHeader(bool on);
    void setColumnName(ColumnIndex column, const QString &name);
    QString columnName(ColumnIndex column) const;
    QStringList columnNames() const;

    // Column references
    ColumnRef columnRef(ColumnIndex column) const;
    QList<ColumnRef> columnRefs() const { return m_columnRefs; }
    void setColumnRef(ColumnIndex column, const ColumnRef &ref);
    void setColumnRefs(const QList<ColumnRef> &refs);
    void assignColumnRefs(int nodeId);
    void clearDuplicateColumnRefs();
    ColumnIndex columnIndex(const ColumnRef &ref) const;
    void clearColumnIndexCache() { m_columnIndexCache.clear(); }

    // String pools and clearing
    void internCell(ColumnIndex column, QString &value);
    void internRow(QStringList &cells);
    void clearStringPools() { m_stringPools.clear(); }
    void clear();

    // Side tables
    void clearDrilldown() { m_drilldown.clear(); }
    void clearVerifyFailures();

private:
    int m_columnCount = 0;
    QList<QStringList> m_rows;
    bool m_hasHeader = false;
    QStringList m_header;
    QList<ColumnRef> m_columnRefs;
    // Rebuilt lazily by columnIndex(), hence mutable.
    mutable QHash<ColumnRef, int> m_columnIndexCache;
    mutable bool m_columnIndexCacheDirty = false;
    QVector<QSet<QString>> m_stringPools;
    QMultiHash<QPair<int, int>, int> m_drilldown;
    QHash<QPair<int, int>, int> m_verifySeverities;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByRow;
    QHash<int, QHash<int, int>> m_datasetRuleFailsByColumn;
    QHash<int, QHash<int, int>> m_columnRuleFailsByRow;
    QHash<int, QHash<int, int>> m_columnRuleFailsByColumn;
    QMultiHash<QPair<int, int>, int> m_cellRuleFails;
};

// True when every string is empty (also for a list without elements).
bool isEmptyRow(const QStringList &cells);
