/*
 * Keeps a list of tickable columns in which the check states of the rows are the only record of
 * the choice. Clicks and Space both go through onItemClicked(), which flips the row and emits
 * itemToggled(); setting ticks from code bypasses it. Column numbers are row + 1 in both
 * directions, so inserting, removing or sorting rows would change what a number means. Painting
 * looks the ticks up afresh to decide on the warning frame.
 */
#include "widgets/columnslistwidget.h"

#include "core/ui/widgethelpers.h"
#include "widgets/columncombodelegate.h"
#include "widgets/warningframe.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace {
constexpr int VisibleRows = 3;
constexpr int LeastColumnsListHeight = 50;
}

ColumnsListWidget::ColumnsListWidget(QWidget *parent) : QListWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setItemDelegate(new ColumnListViewDelegate(this));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
    connect(this, &QListWidget::itemClicked, this, &ColumnsListWidget::onItemClicked);
}

void ColumnsListWidget::setColumns(const QStringList &names, const QStringList &data, const QList<int> &checked)
{
    const QSet<int> ticked(checked.cbegin(), checked.cend());
    const int first = count();
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names.at(i));
        item->setData(Qt::UserRole, i < data.size() ? data.at(i) : QString());
        // The check box is still drawn, but the item delegate no longer toggles it by itself.
        // Otherwise a click on the box would flip it there and again in onItemClicked(), ending
        // where it began.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Numbers go on from the rows already present: with two rows there, the first new one is
        // column 3.
        item->setCheckState(ticked.contains(first + i + 1) ? Qt::Checked : Qt::Unchecked);
        addItem(item);
    }
    int height = 0;
    if (count() > 0) {
        // Room for up to three rows, each taken to be as high as the first. Five rows of 35 give
        // 105 + 2 = 107; a single one gives 37, which is raised to 50.
        height = sizeHintForRow(0) * std::min(count(), VisibleRows);
        if (horizontalScrollBar()->isVisible())
            height += horizontalScrollBar()->height();
    }
    setMinimumHeight(std::max(height + 2, LeastColumnsListHeight));
}

void ColumnsListWidget::setCheckedColumns(const QList<int> &checked)
{
    // A number without a row has no effect, and a repeated one counts once.
    const QSet<int> ticked(checked.cbegin(), checked.cend());
    for (int row = 0; row < count(); ++row)
        item(row)->setCheckState(ticked.contains(row + 1) ? Qt::Checked : Qt::Unchecked);
}

QList<int> ColumnsListWidget::checkedColumns() const
{
    // Filled in row order, so the result is ascending whatever the order of ticking.
    QList<int> numbers;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            numbers.append(row + 1);
    }
    return numbers;
}

int ColumnsListWidget::checkedCount() const
{
    int checked = 0;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            ++checked;
    }
    return checked;
}

bool ColumnsListWidget::hasCheckedItem() const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void ColumnsListWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && currentItem()) {
        onItemClicked(currentItem());
        // Space ends here, so the base class cannot act on the same key as well.
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ColumnsListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() == 0)
        drawPlaceholderText(viewport(), QStringLiteral("No columns"), false);
    // An empty list has no ticked row either, so while enabled it gets the frame as well as the
    // placeholder.
    if (isEnabled() && !hasCheckedItem())
        drawWarningFrame(viewport(), viewport()->rect().adjusted(1, 1, -1, -1));
}

void ColumnsListWidget::onScrollChanged()
{
    // The warning frame is drawn on the viewport: scrolling would tear it.
    if (!hasCheckedItem())
        viewport()->update();
}

void ColumnsListWidget::onItemClicked(QListWidgetItem *listItem)
{
    if (!listItem)
        return;
    // The state changes before the signal, so a slot already reads the new tick.
    listItem->setCheckState(listItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit itemToggled(listItem);
}
