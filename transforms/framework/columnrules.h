#pragma once

#include "core/columnref.h"
#include "core/positions.h"

#include <QList>

#include <vector>

class Dataset;
class Parameter;
class QString;

// The rules that transforms reshaping columns share for the header of their result
// and for the columns their options name by reference.

// The columns that a column-list option names and its source still holds, as
// indexes in ascending order: the table's order, whatever order they were chosen
// in. Columns removed upstream are left out.
QList<ColumnIndex> chosenColumnIndexes(const Parameter *columns);

// The same as one flag per column of a table of columnCount columns, for loops that
// go over every cell of a row; numbers beyond the table are left out.
std::vector<char> chosenColumnMask(const Parameter *columns, int columnCount);

// Gives data a header when it has none, naming the columns by their numbers
// ("1", "2", ...), so that names set later have a header to live in.
void ensureHeader(Dataset &data);

// Names the last column and leaves data with a header: the other columns keep their
// names, and a missing or empty one becomes the column's number.
void setLastColumnName(Dataset &data, const QString &name);

// The positions in current (one reference per column, in column order) in the order
// wanted asks for: the columns wanted names, in its order, then the others in their
// current order. References of columns that are gone are skipped, and a column
// named twice is taken at its first mention only, so every column appears exactly
// once.
QList<ColumnIndex> applyColumnOrder(const QList<ColumnRef> &current, const QList<ColumnRef> &wanted);
