/*
 * Lets a user put the upstream columns in order by dragging, moving or sorting rows. The list
 * itself holds the order: each item shows a name and carries the column's reference, and value()
 * reads the references from top to bottom. Buttons change the list and then call finishChange,
 * which refreshes the buttons, stores the order and emits the signal; a drag gets there a moment
 * later through onRowsMoved and onChanged. m_readOnly is set when no columns can be offered, and
 * keeps the stored order from being overwritten.
 */
#include "parameters/reordercolumnsparameterwidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/updateblocker.h"
#include "graph/node.h"
#include "parameters/sourcecolumns.h"
#include "parameters/toolbuttonrow.h"
#include "transforms/framework/columnrules.h"
#include "transforms/framework/parameter.h"
#include "widgets/reorderlistwidget.h"

#include <QGuiApplication>
#include <QItemSelection>
#include <QTimer>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int RefRole = Qt::UserRole;

} // namespace

ReorderColumnsParameterWidget::ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    m_buttons = std::make_unique<ToolButtonRow>(layout);
    const QKeySequence first(Qt::ALT | Qt::Key_Up);
    const QKeySequence last(Qt::ALT | Qt::Key_Down);
    m_moveTopButton = m_buttons->add(QStringLiteral("Move selected column(s) first in column order. (%1)")
                                         .arg(first.toString(QKeySequence::NativeText)),
                                     QStringLiteral("arrow-top@2x.png"));
    m_moveTopButton->setShortcut(first);
    m_moveUpButton =
        m_buttons->add(QStringLiteral("Move selected column(s) up column order."), QStringLiteral("arrow-up@2x.png"));
    m_moveDownButton = m_buttons->add(QStringLiteral("Move selected column(s) down column order."),
                                      QStringLiteral("arrow-down@2x.png"));
    m_moveBottomButton = m_buttons->add(QStringLiteral("Move selected column(s) last in column order (%1).")
                                            .arg(last.toString(QKeySequence::NativeText)),
                                        QStringLiteral("arrow-end@2x.png"));
    m_moveBottomButton->setShortcut(last);
    m_sortAscendingButton = m_buttons->add(QStringLiteral("Sort columns in ascending order of name."),
                                           QStringLiteral("sort-down@2x.png"));
    m_sortDescendingButton = m_buttons->add(QStringLiteral("Sort columns in descending order of name."),
                                            QStringLiteral("sort-up@2x.png"));
    m_resetButton = m_buttons->add(QStringLiteral("Reset column order to original."), QStringLiteral("refresh@2x.png"));
    m_buttons->addStretch();

    m_list = new ReorderListWidget(this);
    m_list->setToolTip(QStringLiteral("Drag columns to re-order."));
    layout->addWidget(m_list);

    // Taken before the load, because loadFromParameter works out m_resetValue from it. Reset
    // therefore returns to the order found when the editor was built, which need not be the
    // source's own order.
    if (parameter)
        m_initialValue = parameter->value();
    loadFromParameter();
    onUpdateButtonStatus();

    connect(m_moveTopButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveTop);
    connect(m_moveUpButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveUp);
    connect(m_moveDownButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveDown);
    connect(m_moveBottomButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveBottom);
    connect(m_sortAscendingButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onSortAscending);
    connect(m_sortDescendingButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onSortDescending);
    connect(m_resetButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onReset);
    // takeItem and insertItem report a removal and an insertion, not rowsMoved, so the move
    // buttons do not come through here and call finishChange themselves.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &ReorderColumnsParameterWidget::onRowsMoved);
    connect(m_list, &ReorderListWidget::itemSelectionChanged, this,
            &ReorderColumnsParameterWidget::onUpdateButtonStatus);
}

ReorderColumnsParameterWidget::~ReorderColumnsParameterWidget() = default;

void ReorderColumnsParameterWidget::updateIcons()
{
    m_buttons->updateIcons();
}

// True while a mouse button is held, which covers a drag in the list; there is no real popup.
bool ReorderColumnsParameterWidget::isPopupVisible() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

QVariant ReorderColumnsParameterWidget::value() const
{
    QList<ColumnRef> order;
    order.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row)
        order.append(ColumnRef::fromVariant(m_list->item(row)->data(RefRole)));
    return columnRefListToVariant(order);
}

// Rebuilds the list in the given order but returns the references in source order, not in the
// order shown. Without a source node it returns early and leaves the list and m_readOnly as they
// were.
QList<ColumnRef> ReorderColumnsParameterWidget::fillList(const QVariant &order)
{
    if (!parameter() || !parameter()->sourceNode())
        return {};
    SignalBlockerList blocker(m_list);
    UpdateBlocker updates(m_list);
    m_list->clear();
    const SourceColumns columns(parameter());
    m_readOnly = columns.isEmpty();
    const QList<ColumnIndex> positions = applyColumnOrder(columns.refs(), columnRefListFromVariant(order));
    for (ColumnIndex position : positions) {
        const int i = position.value();
        auto *item = new SmartSortListWidgetitem(columns.names().at(i), m_list);
        item->setData(RefRole, columns.refs().at(i).toVariant());
    }
    return columns.refs();
}

void ReorderColumnsParameterWidget::loadFromParameter()
{
    if (!parameter())
        return;
    SignalBlockerList blocker;
    blocker.add(this);
    blocker.add(m_list);
    UpdateBlocker updates(this);
    UpdateBlocker listUpdates(m_list);
    // Read before fillList clears the list, which would lose the selection. It is restored further
    // down by row number, not by column, and rows past the new end are dropped.
    const QList<int> selected = selectedRows();
    const Node *source = parameter()->sourceNode();
    QList<ColumnRef> offered;
    if (source && source->isProcessed())
        offered = fillList(parameter()->value());
    else
        m_readOnly = true;
    // The initial order may not match the columns offered now, so it is fitted to them in the same
    // way as fillList does it. The reset button compares value() with this result; against the raw
    // initial value it could see a difference that Reset cannot remove.
    QList<ColumnRef> reset;
    for (ColumnIndex position : applyColumnOrder(offered, columnRefListFromVariant(m_initialValue)))
        reset.append(offered.at(position.value()));
    m_resetValue = columnRefListToVariant(reset);
    if (m_list->count() > 0) {
        const int rowHeight = m_list->sizeHintForRow(0);
        if (rowHeight > 0)
            m_list->setAutoScrollMargin(rowHeight * 3 / 4);
    }
    for (int row : selected) {
        if (row < m_list->count())
            m_list->item(row)->setSelected(true);
    }
}

QList<int> ReorderColumnsParameterWidget::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList indexes = m_list->selectionModel()->selectedRows();
    rows.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    // The selection model promises no order, while the move methods and the button tests rely on
    // first() being the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReorderColumnsParameterWidget::selectRows(const QList<int> &rows)
{
    {
        UpdateBlocker updates(m_list);
        QItemSelectionModel *selection = m_list->selectionModel();
        selection->clearSelection();
        // NoUpdate moves the current item without touching the selection. The first entry of rows
        // becomes current, so callers choose it by the order in which they build the list.
        if (!rows.isEmpty())
            selection->setCurrentIndex(m_list->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
        QItemSelection chosen;
        for (int row : rows) {
            if (row >= 0 && row < m_list->count()) {
                const QModelIndex index = m_list->model()->index(row, 0);
                chosen.select(index, index);
            }
        }
        // One selection change for the lot, not one per row.
        selection->select(chosen, QItemSelectionModel::Select);
    }
    m_list->setFocus(Qt::OtherFocusReason);
}

void ReorderColumnsParameterWidget::finishChange()
{
    // Called by hand because a sort can change the order without any change of selection.
    onUpdateButtonStatus();
    if (m_readOnly)
        return;
    saveToParameter();
    emit parameterValueChanged(true);
}

void ReorderColumnsParameterWidget::onChanged()
{
    m_movePending = false;
    finishChange();
}

void ReorderColumnsParameterWidget::onRowsMoved()
{
    // A drop of several names moves them one by one: one store for the lot, after
    // the drop is done.
    if (m_movePending)
        return;
    m_movePending = true;
    // A zero delay waits for the event loop; with this as the context, the call is dropped if the
    // widget is deleted first.
    QTimer::singleShot(0, this, &ReorderColumnsParameterWidget::onChanged);
}

void ReorderColumnsParameterWidget::onMoveTop()
{
    const QList<int> rows = selectedRows();
    QList<int> moved;
    {
        UpdateBlocker updates(m_list);
        // Going down the rows keeps the later positions valid. With A B C D E and rows 2 and 4, C
        // goes to 0, E is still at 4 and goes to 1, giving C E A B D.
        for (int k = 0; k < rows.size(); ++k) {
            m_list->insertItem(k, m_list->takeItem(rows.at(k)));
            moved.append(k);
        }
    }
    selectRows(moved);
    finishChange();
}

void ReorderColumnsParameterWidget::onMoveUp()
{
    const QList<int> rows = selectedRows();
    // A selected row at the top stops the whole move, so the selection keeps its spacing.
    if (rows.isEmpty() || rows.first() == 0)
        return;
    QList<int> moved;
    {
        UpdateBlocker updates(m_list);
        // Top to bottom, so that neighbours move as a block: rows 1 and 2 of A B C D give B A C D,
        // then B C A D. The other way round, C would move twice and B would be left behind.
        for (int row : rows) {
            m_list->insertItem(row - 1, m_list->takeItem(row));
            moved.append(row - 1);
        }
    }
    selectRows(moved);
    finishChange();
}

void ReorderColumnsParameterWidget::onMoveDown()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.last() == m_list->count() - 1)
        return;
    QList<int> moved;
    {
        UpdateBlocker updates(m_list);
        // Bottom to top, the mirror of onMoveUp: rows 1 and 2 of A B C D give A B D C, then A D B
        // C.
        for (int i = rows.size() - 1; i >= 0; --i) {
            const int row = rows.at(i);
            m_list->insertItem(row + 1, m_list->takeItem(row));
            // The item moved last, the topmost, becomes current.
            moved.prepend(row + 1);
        }
    }
    selectRows(moved);
    finishChange();
}

// Rows 0 and 2 of A B C D: A is appended, giving B C D A; C, now at 2 - 1 = 1, follows, giving B D
// A C.
void ReorderColumnsParameterWidget::onMoveBottom()
{
    const QList<int> rows = selectedRows();
    QList<int> moved;
    {
        UpdateBlocker updates(m_list);
        // Each item taken from above moves the later selected rows up by one.
        for (int i = 0; i < rows.size(); ++i)
            m_list->addItem(m_list->takeItem(rows.at(i) - i));
        // Listed from the bottom up, so selectRows makes the last row current.
        for (int i = 0; i < rows.size(); ++i)
            moved.append(m_list->count() - 1 - i);
    }
    selectRows(moved);
    finishChange();
}

void ReorderColumnsParameterWidget::onSortAscending()
{
    m_list->sortItems(Qt::AscendingOrder);
    finishChange();
}

void ReorderColumnsParameterWidget::onSortDescending()
{
    m_list->sortItems(Qt::DescendingOrder);
    finishChange();
}

void ReorderColumnsParameterWidget::onReset()
{
    m_list->clearSelection();
    fillList(m_initialValue);
    finishChange();
}

void ReorderColumnsParameterWidget::onUpdateButtonStatus()
{
    const QList<int> rows = selectedRows();
    const int count = m_list->count();
    const bool editable = !m_readOnly;
    // Matches the early return in onMoveUp: with rows 0 and 3 selected, neither button that raises
    // rows is enabled.
    const bool canRaise = editable && !rows.isEmpty() && rows.first() != 0;
    const bool canLower = editable && !rows.isEmpty() && rows.last() != count - 1;
    m_moveTopButton->setEnabled(canRaise);
    m_moveUpButton->setEnabled(canRaise);
    m_moveDownButton->setEnabled(canLower);
    m_moveBottomButton->setEnabled(canLower);

    // Both start true, and a neighbouring pair out of order clears one; equal neighbours clear
    // neither. For a, b, b ascending stays true and descending falls, so only the descending sort
    // is offered. The loop ends early once both are false.
    bool ascending = true;
    bool descending = true;
    if (editable && count >= 2) {
        m_list->refreshSortKeys();
        for (int row = 0; row + 1 < count && (ascending || descending); ++row) {
            const QListWidgetItem &a = *m_list->item(row);
            const QListWidgetItem &b = *m_list->item(row + 1);
            if (b < a)
                ascending = false;
            if (a < b)
                descending = false;
        }
    }
    m_sortAscendingButton->setEnabled(editable && count >= 2 && !ascending);
    m_sortDescendingButton->setEnabled(editable && count >= 2 && !descending);
    m_resetButton->setEnabled(editable && value() != m_resetValue);
}
