#pragma once

#include <QString>

// How a reshaped table differs from the one it was made from, for the summary of
// the transforms that rebuild a table into another shape: "%1 cols removed" or
// "%1 cols added", then the same for rows, joined by ", "; empty when the column
// and row counts are both unchanged.
QString shapeChangeSummary(int columnsBefore, int rowsBefore, int columnsAfter, int rowsAfter);
