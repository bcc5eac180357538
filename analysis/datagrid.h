#pragma once

#include <QSizePolicy>

class QTableView;

// What every grid of data shares: the data font, alternating rows, one block of
// cells selected at a time, nothing editable, headers aligned left, and growing
// with its dialog or pane in both directions.
void setUpDataGrid(QTableView *grid, QSizePolicy::Policy verticalPolicy);
