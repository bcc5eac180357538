#include "transforms/format/transformslide.h"

#include "core/dataset.h"
#include "core/options.h"
#include "transforms/framework/summarytext.h"

#include <QVector>

QSet<QString> TransformSlide::keywords() const
{
    return Transform::keywords()
        + QSet<QString>{QStringLiteral("across"),  QStringLiteral("shuffles"),  QStringLiteral("moves"),
                        QStringLiteral("empty"),   QStringLiteral("right"),     QStringLiteral("left"),
                        QStringLiteral("down"),    QStringLiteral("up"),        QStringLiteral("justify"),
                        QStringLiteral("unindents"), QStringLiteral("indents"), QStringLiteral("aligns"),
                        QStringLiteral("fills")};
}

QString TransformSlide::transformCells(Dataset &data, const QList<ColumnIndex> &columns, int direction)
{
    if (direction == DirectionRight || direction == DirectionLeft) {
        const int changed = slideRows(data, columns, direction == DirectionRight);
        return countSummary(changed, QStringLiteral("row"), QStringLiteral("rows"), QStringLiteral("changed"));
    }
    const int changed = slideColumns(data, columns, direction == DirectionDown);
    return countSummary(changed, QStringLiteral("column"), QStringLiteral("columns"), QStringLiteral("changed"));
}

QString TransformSlide::directionToolTip() const
{
    return QStringLiteral(
        "Direction to move non-empty values. E.g. '%1' means move non-empty values downward into empty cells.");
}

int TransformSlide::fallbackDirection() const
{
    return DirectionDown;
}

QString TransformSlide::missingOptionSummary() const
{
    return QStringLiteral("No changes");
}

int TransformSlide::slideColumns(Dataset &data, const QList<ColumnIndex> &columns, bool down)
{
    const int rowCount = data.rowCount();
    // Rows in the order the values are packed in: from the end they slide to.
    const auto rowAt = [down, rowCount](int k) { return RowIndex(down ? rowCount - 1 - k : k); };
    int changed = 0;
    for (int i = 0; i < columns.size(); ++i) {
        emit processed(double(i) / columns.size());
        const ColumnIndex column = columns.at(i);
        // Packed in place: the k-th value read never lies behind the slot it is
        // written to, so every value is read before it can be overwritten.
        bool columnChanged = false;
        const auto write = [&](RowIndex row, const QString &value) {
            if (data.cell(row, column) == value)
                return;
            data.setCell(row, column, value);
            columnChanged = true;
        };
        int slot = 0;
        for (int k = 0; k < rowCount; ++k) {
            const QString value = data.cell(rowAt(k), column);
            if (!value.isEmpty())
                write(rowAt(slot++), value);
        }
        for (; slot < rowCount; ++slot)
            write(rowAt(slot), QString());
        if (columnChanged)
            ++changed;
    }
    return changed;
}

int TransformSlide::slideRows(Dataset &data, const QList<ColumnIndex> &columns, bool right)
{
    const int columnCount = data.columnCount();
    QVector<bool> chosen(columnCount, false);
    for (const ColumnIndex column : columns)
        chosen[column.value()] = true;
    // Columns in the order the values are packed in: from the end they slide to.
    const auto columnAt = [right, columnCount](int k) { return right ? columnCount - 1 - k : k; };

    const int rowCount = data.rowCount();
    QStringList packed;
    int changed = 0;
    for (int r = 0; r < rowCount; ++r) {
        reportProgress(r, rowCount);
        const QStringList row = data.rowView(RowIndex(r)).toStringList();
        packed = row;
        bool rowChanged = false;
        const auto put = [&](int slot, const QString &value) {
            const int c = columnAt(slot);
            if (packed.at(c) == value)
                return;
            packed[c] = value;
            rowChanged = true;
        };
        int slot = 0;
        for (int k = 0; k < columnCount; ++k) {
            const int c = columnAt(k);
            if (chosen.at(c)) {
                if (!row.at(c).isEmpty())
                    put(slot++, row.at(c));
                continue;
            }
            // A column not chosen keeps its place and closes the run before it.
            while (slot < k)
                put(slot++, QString());
            ++slot;
        }
        while (slot < columnCount)
            put(slot++, QString());
        if (rowChanged) {
            data.setRow(RowIndex(r), packed);
            ++changed;
        }
    }
    return changed;
}

QString TransformSlide::description() const
{
    return QStringLiteral("Move non-empty values in selected columns to adjacent empty cells.");
}
