/*
 * Applies a rewrite to each cell of the chosen columns and stores only texts that differ.
 * rewriteCells does so directly on the calling thread, while rewriteCellsInBlocks lets blocks of
 * rows compute lists of changes from a shared copy and then stores those lists in row order.
 * editCells wraps a plain text function as a rewrite, picks one of the two and turns their counts
 * into the summary.
 */
#include "transforms/format/celledittransform.h"

#include "core/dataset.h"
#include "core/orderedwork.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/summarytext.h"

#include <vector>

namespace {
// UTF-16 units of new text between two extra progress reports.
constexpr qint64 WrittenUnitsPerReport = qint64(1) << 22;
}

CellEditTransform::CellCounts CellEditTransform::rewriteCells(Dataset &data, const QList<ColumnIndex> &columns,
                                                              const Rewrite &rewrite)
{
    CellCounts counts;
    // This buffer is reused from cell to cell, so a rewrite that returns true must have set the
    // whole text; otherwise the text of an earlier cell could be stored.
    QString rewritten;
    qint64 written = 0;
    const int rowCount = data.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const RowIndex row(r);
        for (const ColumnIndex column : columns) {
            const QString &cell = data.cell(row, column);
            if (!rewrite(row, cell, &rewritten) || rewritten == cell) {
                ++counts.unchanged;
                continue;
            }
            written += rewritten.size();
            data.setCell(row, column, rewritten);
            ++counts.changed;
            // The limit is 4194304 units, so with new texts of a million units each the extra
            // report comes after the fifth change, and the count starts again.
            if (written >= WrittenUnitsPerReport) {
                emit processed(double(r) / rowCount);
                written = 0;
            }
        }
    }
    return counts;
}

CellEditTransform::CellCounts CellEditTransform::rewriteCellsInBlocks(Dataset &data, const QList<ColumnIndex> &columns,
                                                                      const std::function<Rewrite()> &makeRewrite)
{
    // With nothing to visit, both counts are zero and makeRewrite is not called.
    const int rowCount = data.rowCount();
    if (rowCount == 0 || columns.isEmpty())
        return {};
    // The blocks read a copy sharing the cells: storing a cell in data then copies
    // what it changes, never what the blocks read.
    const Dataset source = data;
    struct Change
    {
        int row;
        ColumnIndex column;
        QString text;
    };
    struct Rewritten
    {
        std::vector<Change> changes;
        qint64 unchanged = 0;
    };
    CellCounts counts;
    qint64 written = 0;
    forRowBlocksInOrder(
        rowCount, rowBlockSize(),
        [&](int begin, int end) {
            // Called within the block, so makeRewrite itself must allow calls from several threads
            // at once.
            const Rewrite rewrite = makeRewrite();
            Rewritten block;
            QString rewritten;
            for (int r = begin; r < end; ++r) {
                const RowIndex row(r);
                for (const ColumnIndex column : columns) {
                    const QString cell = source.cell(row, column);
                    if (!rewrite(row, cell, &rewritten) || rewritten == cell) {
                        ++block.unchanged;
                    } else {
                        // The texts wait in the list until their block is stored, so spare
                        // capacity is given up first.
                        rewritten.squeeze();
                        // Changes are added by row, then by column, and the storing step relies on
                        // that order.
                        block.changes.push_back(Change{r, column, std::move(rewritten)});
                    }
                }
            }
            return block;
        },
        [&](int begin, int end, Rewritten block) {
            // Walks the rows and the changes side by side. With changes in rows 3, 3 and 7, row 3
            // stores two, rows 4 to 6 only report progress, and row 7 stores one.
            auto change = block.changes.begin();
            for (int r = begin; r < end; ++r) {
                reportProgress(r, rowCount);
                for (; change != block.changes.end() && change->row == r; ++change) {
                    written += change->text.size();
                    data.setCell(RowIndex(r), change->column, change->text);
                    ++counts.changed;
                    if (written >= WrittenUnitsPerReport) {
                        emit processed(double(r) / rowCount);
                        written = 0;
                    }
                }
            }
            counts.unchanged += block.unchanged;
        });
    return counts;
}

QString CellEditTransform::editCells(Dataset &data, const QList<ColumnIndex> &columns, const CellEdit &edit,
                                     bool inBlocks)
{
    if (columns.isEmpty())
        return changedCellsSummary(0, 0);
    // Always returns true and leaves it to the comparison with the old text to find unchanged
    // cells. It holds edit by reference, so it must not outlive this call.
    const Rewrite rewrite = [&edit](RowIndex row, const QString &text, QString *out) {
        *out = edit(row, text);
        return true;
    };
    // Each block gets a copy of the same rewrite, and all copies call the one edit, which is why
    // edit may keep no state when inBlocks is true.
    const CellCounts counts = inBlocks ? rewriteCellsInBlocks(data, columns, [&rewrite] { return rewrite; })
                                       : rewriteCells(data, columns, rewrite);
    return changedCellsSummary(counts.changed, counts.changed + counts.unchanged);
}

Parameter *CellEditTransform::newTextSideParameter(const QString &key, const QString &label, const QString &toolTip)
{
    // The order has to match TextSide, where AtStart is 0 and AtEnd is 1.
    const QStringList sides{QStringLiteral("Start"), QStringLiteral("End")};
    auto *p = new Parameter(ParameterKind::Selection, key, label, sides.first(), sides);
    p->setToolTip(toolTip);
    return p;
}

int CellEditTransform::characterBoundary(const QString &text, qint64 position, bool forward)
{
    // Clamping in 64 bits first makes the cast to int lossless: in a text of 4 units, -5 becomes 0
    // and 99 becomes 4.
    const int at = int(qBound<qint64>(0, position, text.size()));
    // Take "a", a character above U+FFFF and "b", 4 units in all: position 2 falls between the two
    // surrogates and moves to 3 when forward, else to 1. The range tests come first because both
    // neighbouring units are read.
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return forward ? at + 1 : at - 1;
    return at;
}
