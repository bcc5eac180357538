#pragma once

#include "io/excel/sheet.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <climits>
#include <functional>
#include <map>

namespace excel {

class RowWriter;

// What changes in one sheet of a workbook being edited; everything else of the
// sheet stays as it was.
struct SheetChanges
{
    bool edited = false;
    bool clearCells = false; // the sheet's rows are dropped
    bool clearHyperlinks = false;
    CellRange area; // the used area to declare (with dimensionSet)
    bool dimensionSet = false;
    std::function<bool(RowWriter &)> newRows; // after the rows kept
    // Asked now and then while the sheet's old rows are read (kept or dropped):
    // false ends the save, with nothing saved.
    std::function<bool()> keepGoing;
    // The first row the new rows take: rows of the sheet from there on hold no
    // cells (only a height or format) and give way to them.
    int firstNewRow = INT_MAX;
    QVector<QPair<CellRange, QString>> hyperlinks; // to external targets
    QVector<CellRange> merges; // added unless they overlap one already there
    // Restyling: styles of cells (blank cells are made where there are none),
    // heights and hidden flags of rows, widths and hidden flags of columns. A
    // height or width below 0 means the sheet's default.
    std::map<int, QMap<int, int>> cellStyles; // row -> column -> style
    QMap<int, QPair<double, bool>> rowLayout;
    QMap<int, QPair<double, bool>> columnLayout;
};

}
