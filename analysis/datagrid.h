#pragma once

#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "core/ui/waitcursor.h"

#include <QSizePolicy>

class QTableView;

// What every grid of data shares: the data font, alternating rows, one block of
// cells selected at a time, nothing editable, headers aligned left, and growing
// with its dialog or pane in both directions.
void setUpDataGrid(QTableView *grid, QSizePolicy::Policy verticalPolicy);

// While rows or columns of a grid are hidden and shown: the busy cursor, no
// repaints, and no signals from the grid and its horizontal header, which would
// otherwise report every single change.
class GridHidingScope
{
public:
    explicit GridHidingScope(QTableView *grid);
    GridHidingScope(const GridHidingScope &) = delete;
    GridHidingScope &operator=(const GridHidingScope &) = delete;

private:
    WaitCursor m_wait;
    UpdateBlocker m_noRepaints;
    SignalBlockerList m_noSignals;
};
