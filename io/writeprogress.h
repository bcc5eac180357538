#pragma once

#include <QtGlobal>

#include <functional>

// Called by the table writers before every 1000th data row with the row's index
// and the row count.
using WriteProgress = std::function<void(qint64 row, qint64 rowCount)>;
