/*
 * Gives data grids their common look and selection behaviour, and quiets a grid during bulk hiding
 * of rows or columns.
 */
#include "analysis/datagrid.h"

#include "settings/settings.h"

#include <QHeaderView>
#include <QTableView>

void setUpDataGrid(QTableView *grid, QSizePolicy::Policy verticalPolicy)
{
    QSizePolicy policy(QSizePolicy::Expanding, verticalPolicy);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    grid->setSizePolicy(policy);
    if (const Settings *store = settings())
        grid->setFont(store->dataFont());
    grid->setAlternatingRowColors(true);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Members are destroyed in reverse order: signals are released first, then repaints, then the busy
// cursor.
GridHidingScope::GridHidingScope(QTableView *grid) : m_noRepaints(grid)
{
    m_noSignals.add(grid);
    m_noSignals.add(grid->horizontalHeader());
}
