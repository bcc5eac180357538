#pragma once

#include <QSharedData>

#include <vector>

// The rows of a column's cells that a table shows, in the table's order: entry i
// is the row of the cells behind the table's row i, -1 for an empty cell. Tables
// that pick, reorder or join rows keep one of these instead of copies of the
// cells; the columns taken from one table share it.
class RowMap : public QSharedData
{
public:
    std::vector<int> rows;
};
