#pragma once

// The largest tables that the row transforms which grow a table build. Beyond them
// a table's lists cannot grow (a list of rows ends at some 268 million) and the
// process would end, so those transforms stop with an error instead.
namespace TableLimits {
// Rows of one table.
constexpr int maxRows = 250000000;
// Cells of one row.
constexpr int maxRowCells = 16777216;
} // namespace TableLimits
