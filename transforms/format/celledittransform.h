#pragma once

#include "transforms/framework/transform.h"

#include <functional>

// What Case, Pad, Whitespace and Replace share: each rewrites the text of every cell
// of the chosen columns on its own, leaving rows, columns and header as they are.
class CellEditTransform : public Transform
{
public:
    using Transform::Transform;

protected:
    // The new text of the cell of that row; the text itself when nothing changes.
    using CellEdit = std::function<QString(RowIndex row, const QString &text)>;

    // Replaces, row by row, every cell of columns in data by edit of it where that
    // differs, and returns "%1 changed, %2 unchanged" or "No changes". Progress is
    // reported before every thousandth row and also after every few million
    // characters of new text, so that the memory guard and Stop reach a run whose
    // cells grow very long.
    QString editCells(Dataset &data, const QList<ColumnIndex> &columns, const CellEdit &edit);
};
