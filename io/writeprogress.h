#pragma once

#include <QtGlobal>

#include <functional>

// Called by the table writers before every so many data rows (writeRowsPerReport)
// with the row's index and the row count. It may throw to leave the write: a
// stopped run does.
using WriteProgress = std::function<void(qint64 row, qint64 rowCount)>;

// Rows between two progress reports of a writer: every 1000th row, and on a wide
// table as often as about 16,000 cells are written, so that the window turns and
// sees Stop while a table of hundreds of columns is written too.
inline int writeRowsPerReport(int columnCount)
{
    return qBound(1, 16384 / qMax(columnCount, 1), 1000);
}
