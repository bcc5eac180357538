/*
 * Provides a table worked on by whole rows, which can be moved, removed and filled with cell
 * widgets. The slots for deleting, clearing and moving change the rows first and then emit
 * contentChanged, the signal that combo boxes and column choosers in the cells also lead to. An
 * event filter on the viewport and the widgets inside it turns presses, keys and focus into
 * userInteraction. The same filter notices new cell widgets and schedules a new tab order for the
 * window.
 */
#include "widgets/tablewidget.h"

#include "core/ui/mousewheeleventfilter.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/widgethelpers.h"
#include "widgets/singlecolumnfilteredwidget.h"
#include "widgets/taborder.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int RowHeight = 32;
constexpr int LeastTableHeight = 132;
}

TableWidget::TableWidget(QWidget *parent, bool acceptDeleteKeys)
    : QTableWidget(parent), m_acceptDeleteKeys(acceptDeleteKeys)
{
    // With the Maximum policy the height from sizeHint is an upper limit for the layout, so the
    // table does not stretch beyond what its rows call for.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table, through its cell widgets; the arrows move between cells.
    // Tab from cell to cell would hold the focus in the table for good.
    setTabKeyNavigation(false);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    // Cell widgets and item editors are children of the viewport: watching it
    // reports presses on the cells and lets each new child be watched as well.
    watch(viewport());
}

QList<int> TableWidget::selectedRows() const
{
    QList<int> rows;
    const int last = columnCount() - 1;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        // A range must run from the first to the last column, so a row with only some of its cells
        // selected does not count.
        if (range.leftColumn() != 0 || range.rightColumn() != last)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    }
    // Ranges come in no promised order and can overlap; removeSelectedRows needs the rows
    // ascending and without repeats.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TableWidget::selectedRowCount() const
{
    return selectedRows().size();
}

bool TableWidget::hasSelectedRows() const
{
    return selectedRowCount() > 0;
}

bool TableWidget::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

QList<int> TableWidget::allRows() const
{
    QList<int> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        rows.append(row);
    return rows;
}

int TableWidget::lastRow() const
{
    return rowCount() - 1;
}

bool TableWidget::canMoveUp() const
{
    const QList<int> rows = selectedRows();
    // A single selected row at the top rules out the move for all: rows 0 and 3 together give
    // false.
    return rowCount() > 0 && !rows.isEmpty() && !rows.contains(0);
}

bool TableWidget::canMoveDown() const
{
    const QList<int> rows = selectedRows();
    return rowCount() > 0 && !rows.isEmpty() && !rows.contains(lastRow());
}

void TableWidget::removeSelectedRows()
{
    const int current = currentRow();
    const int column = currentColumn();
    const QList<int> rows = selectedRows();
    // Goes from the bottom up, because removing a row renumbers those below it: of rows 1 and 3,
    // removing 1 first would turn 3 into 2.
    for (int i = rows.size() - 1; i >= 0; --i)
        removeRow(rows.at(i));
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    // The current row was read before the removal. If rows 3 and 4 of five are removed and 4 was
    // current, row 2, now the last, becomes current.
    const int row = std::min(current, lastRow());
    if (row >= 0)
        setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        setCurrentIndex(QModelIndex());
}

void TableWidget::removeAllRows()
{
    while (rowCount() > 0)
        removeRow(rowCount() - 1);
}

void TableWidget::clearCurrentCell()
{
    // Kept and selected again, so that the table loses its current cell but not its selected rows.
    const QItemSelection selection = selectionModel()->selection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

// Inserts an empty row above the neighbour, moves the cells into it and removes the old row. For
// row 3 the new row is 2, the neighbour becomes 3 and the old cells wait at 4. The selection does
// not travel with the cells, so callers note the new positions and pass them to selectMovedRows.
void TableWidget::moveRowUp(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    SignalBlockerList blocker(this);
    insertRow(row - 1);
    const int from = row + 1;
    for (int column = 0; column < columnCount(); ++column) {
        // Taken out rather than just read, since setItem does not accept an item that still
        // belongs to a table.
        if (QTableWidgetItem *item = takeItem(from, column)) {
            setItem(row - 1, column, item);
        } else if (QWidget *widget = cellWidget(from, column)) {
            // The view keeps one cell a widget: it is not deleted with its old row.
            setCellWidget(row - 1, column, widget);
        }
    }
    removeRow(from);
}

void TableWidget::moveSelectedRowsUp()
{
    QList<int> moved;
    if (rowCount() >= 2) {
        // Runs downwards: a finished move leaves the numbers and the selection of the rows below
        // it as they were, so rows 2 and 3 end at 1 and 2 in the same order.
        for (int row = 1; row < rowCount(); ++row) {
            if (isRowSelected(row)) {
                moveRowUp(row);
                moved.append(row - 1);
            }
        }
    }
    selectMovedRows(moved);
}

void TableWidget::moveSelectedRowsDown()
{
    QList<int> moved;
    // A row goes down by moving the one below it up. The loop runs upwards, since the other way a
    // row moved from 1 to 2 would be met again at 2, still selected, and carried on to the end.
    for (int row = rowCount() - 2; row >= 0; --row) {
        if (isRowSelected(row)) {
            moveRowUp(row + 1);
            moved.append(row + 1);
        }
    }
    selectMovedRows(moved);
}

void TableWidget::selectMovedRows(const QList<int> &rows)
{
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    const int lastColumn = columnCount() - 1;
    for (int row : rows)
        setRangeSelected(QTableWidgetSelectionRange(row, 0, row, lastColumn), true);
    if (!rows.isEmpty()) {
        // The first entry is the foremost row in the direction of the move: the topmost after
        // moving up, the bottom one after moving down. A cell that holds only a widget has no
        // item, and then nothing scrolls.
        if (QTableWidgetItem *first = item(rows.first(), 0))
            scrollToItem(first);
    }
}

void TableWidget::clearCell(int row, int column)
{
    if (QWidget *widget = cellWidget(row, column)) {
        // The view deletes a removed cell widget later, not at once: it may be the
        // widget whose signal brought us here.
        widget->hide();
        removeCellWidget(row, column);
    }
    // A cell without an item gives null here, which delete accepts.
    delete takeItem(row, column);
}

QComboBox *TableWidget::setComboBoxCell(int row, int column, const QStringList &items, int current)
{
    clearCell(row, column);
    auto *combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setAttribute(Qt::WA_MacSmallSize);
    combo->addItems(items);
    // An index out of range leaves the first entry chosen, as addItems does when it fills an empty
    // combo box.
    if (current >= 0 && current < combo->count())
        combo->setCurrentIndex(current);
    setCellWidget(row, column, combo);
    installWheelFilter(combo);
    // Connected last, so that filling the box and setting its starting choice are not reported as
    // a change of content.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TableWidget::contentChanged);
    return combo;
}

SingleColumnFilteredWidget *TableWidget::setColumnChooserCell(int row, int column, const QStringList &names,
                                                              const QStringList &data, int current)
{
    clearCell(row, column);
    auto *chooser = new SingleColumnFilteredWidget(this, true);
    chooser->setColumns(names, data, current);
    setCellWidget(row, column, chooser);
    connect(chooser, &SingleColumnFilteredWidget::currentIndexChanged, this, &TableWidget::contentChanged);
    return chooser;
}

bool TableWidget::isComboPopupVisible(int column) const
{
    for (int row = 0; row < rowCount(); ++row) {
        // An empty cell, or one with a column chooser, gives null here and is passed over.
        const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, column));
        if (combo && combo->view()->isVisible())
            return true;
    }
    return false;
}

void TableWidget::updateCellIcons()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (auto *chooser = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, column)))
                chooser->updateIcons();
        }
    }
}

QSize TableWidget::sizeHint() const
{
    QSize hint = QTableWidget::sizeHint();
    int height = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // This is the height of all rows together: five at the default 32 pixels make 160, before
    // header, scroll bar and frame.
    height += verticalHeader()->length();
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    // The frame as the style or a style sheet draws it, not one pixel a side.
    height = std::max(height + 2 * frameWidth(), LeastTableHeight);
    const int screen = availableScreenHeight(this);
    // Comes after the least height, so that a lower screen still bounds the table.
    if (screen > 0)
        height = std::min(height, screen);
    hint.setHeight(height);
    return hint;
}

void TableWidget::onDel()
{
    {
        // The inner scope lifts the block before contentChanged is emitted; inside it, that signal
        // would be lost too.
        SignalBlockerList blocker(this);
        removeSelectedRows();
    }
    updateGeometry();
    emit contentChanged();
}

void TableWidget::onClear()
{
    {
        SignalBlockerList blocker(this);
        removeAllRows();
    }
    // The size hint depends on the rows, so the layout has to ask for it again. Moving rows keeps
    // their number, and onUp and onDown do without this.
    updateGeometry();
    emit contentChanged();
}

void TableWidget::onUp()
{
    moveSelectedRowsUp();
    emit contentChanged();
}

void TableWidget::onDown()
{
    moveSelectedRowsDown();
    emit contentChanged();
}

bool TableWidget::event(QEvent *event)
{
    if (m_acceptDeleteKeys && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            // Accepting the override makes Qt deliver the key to the table as an ordinary key
            // press instead of triggering a shortcut bound to it.
            event->accept();
            return true;
        }
    }
    // Covers events that reach the table itself; those of the viewport and the cell widgets come
    // through eventFilter.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        emit userInteraction();
        break;
    default:
        break;
    }
    return QTableWidget::event(event);
}

bool TableWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        emit userInteraction();
        break;
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            watch(child);
            // A cell widget of a row added later would join the window's tab chain
            // at its end; once the rows are in, the chain follows the layout again.
            if (watched == viewport() && !m_tabOrderPending) {
                // Folds many additions into one pass: 20 cell widgets set in one go queue a single
                // call, which runs once control is back in the event loop. With the table as its
                // context object, the call is dropped if the table is deleted first.
                m_tabOrderPending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_tabOrderPending = false;
                        orderTabsByLayout(window());
                    },
                    Qt::QueuedConnection);
            }
        }
        break;
    default:
        break;
    }
    // The events are only observed above, so each one still goes on to the view's own handling.
    return QTableWidget::eventFilter(watched, event);
}

void TableWidget::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
}

void TableWidget::watch(QWidget *widget)
{
    // Installing the same filter twice on a widget does not double its events, as Qt only moves
    // the filter to the front. Children added deeper down later are caught through ChildAdded,
    // because their parents are watched.
    widget->installEventFilter(this);
    const QList<QWidget *> inner = widget->findChildren<QWidget *>();
    for (QWidget *child : inner)
        child->installEventFilter(this);
}
