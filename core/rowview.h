#pragma once

#include "core/celltext.h"

#include <QStringList>

#include <iterator>

class Dataset;

// One row of a table, read in place: the table and the row's index. As light as
// a pointer; valid while the table is unchanged. Cells are read as CellText, or
// as QString where one is needed. The members reading the table are defined
// beside Dataset.
class RowView
{
public:
    RowView(const Dataset *table, int row) noexcept : m_table(table), m_row(row) {}

    const Dataset &dataset() const noexcept { return *m_table; }
    int index() const noexcept { return m_row; }

    // Number of cells: the table's column count.
    inline int size() const;
    inline CellText text(int column) const;
    QString at(int column) const { return text(column).toString(); }
    // The cell's text, or an empty string outside the row.
    QString value(int column) const { return column >= 0 && column < size() ? at(column) : QString(); }
    QStringList toStringList() const;
    // Every cell is empty (also for a row without cells).
    bool hasOnlyEmptyCells() const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CellText;
        using difference_type = int;
        using pointer = void;
        using reference = CellText;

        const_iterator(const RowView *row, int column) noexcept : m_row(row), m_column(column) {}
        CellText operator*() const { return m_row->text(m_column); }
        const_iterator &operator++() noexcept
        {
            ++m_column;
            return *this;
        }
        bool operator==(const const_iterator &other) const noexcept { return m_column == other.m_column; }
        bool operator!=(const const_iterator &other) const noexcept { return m_column != other.m_column; }

    private:
        const RowView *m_row;
        int m_column;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Cell by cell, exact text.
    friend bool operator==(const RowView &a, const RowView &b);
    friend bool operator!=(const RowView &a, const RowView &b) { return !(a == b); }

private:
    const Dataset *m_table;
    int m_row;
};
