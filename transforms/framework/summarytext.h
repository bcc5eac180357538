#pragma once

#include <QString>

// The texts of the one-line summaries that transforms end a run with.

// The count with group separators and the noun it takes: "1 col", "1,200 cols".
QString countText(qint64 count, const QString &singular, const QString &plural);

// "No changes" for a count of 0, else the count text followed by what happened:
// "2 cols removed".
QString countSummary(qint64 count, const QString &singular, const QString &plural, const QString &what);

// "No changes" when no cell changed, else "%1 changed, %2 unchanged" over cells
// cells in all.
QString changedCellsSummary(qint64 changed, qint64 cells);
