#pragma once

#include "transforms/framework/transform.h"

#include <functional>

// What the per-cell text transforms share (Case, Pad, Whitespace, Replace, Chop,
// Insert, Extract, Decode): their result is a copy of the input in which each cell
// of the chosen columns is rewritten on its own, and only the cells whose text
// changes are stored, so unchanged rows stay shared with the input.
class CellEditTransform : public Transform
{
public:
    using Transform::Transform;

protected:
    struct CellCounts
    {
        qint64 changed = 0;
        qint64 unchanged = 0;
    };

    // Gives *rewritten the new text of cell, in that row, and returns true; returns
    // false when the cell stays as it is.
    using Rewrite = std::function<bool(RowIndex row, const QString &cell, QString *rewritten)>;
    // The new text of the cell of that row; the text itself when nothing changes.
    using CellEdit = std::function<QString(RowIndex row, const QString &text)>;

    // Rewrites every cell of columns in data, row by row; a new text equal to the old
    // one counts as unchanged. Progress is reported before every thousandth row and
    // also after every few million characters of new text, so that the memory guard
    // and Stop reach a run whose cells grow very long.
    CellCounts rewriteCells(Dataset &data, const QList<ColumnIndex> &columns, const Rewrite &rewrite);

    // The same in blocks of rows on the worker threads, each block with the rewrite
    // makeRewrite gives it (a rewrite that keeps state between cells needs one of
    // its own); the cells are stored, counted and reported in order on the calling
    // thread, as rewriteCells does.
    CellCounts rewriteCellsInBlocks(Dataset &data, const QList<ColumnIndex> &columns,
                                    const std::function<Rewrite()> &makeRewrite);

    // The same with edit giving every cell's new text; returns "%1 changed,
    // %2 unchanged" or "No changes". Nothing is reported without columns. An edit
    // that keeps no state, and may so run on several threads at once, is given
    // with inBlocks true.
    QString editCells(Dataset &data, const QList<ColumnIndex> &columns, const CellEdit &edit, bool inBlocks = false);

    // The entries of the "Start"/"End" choice, in order.
    enum TextSide : int { AtStart = 0, AtEnd = 1 };

    // A Selection of "Start" and "End", "Start" to start with.
    static Parameter *newTextSideParameter(const QString &key, const QString &label, const QString &toolTip);

    // position, counted in UTF-16 units and clamped to the text, moved off the middle
    // of a character above U+FFFF: past it when forward, else before it. Cuts made at
    // such positions never leave half a character behind.
    static int characterBoundary(const QString &text, qint64 position, bool forward);
};
