/*
 * Shows each column with its option and opens drop-downs only for rows that have come into view.
 * The value in an item's OptionRole is what the table reads back; a drop-down shows it and hands a
 * choice to onOptionChosen(), which updates the item and emits contentChanged(). Filling, showing,
 * resizing and vertical scrolling all call scheduleOptionCells(), which merges several requests
 * into one later call of openVisibleOptionCells().
 */
#include "parameters/uniquetablewidget.h"

#include "core/options.h"
#include "core/ui/mousewheeleventfilter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

constexpr int NameColumn = 0;
constexpr int OptionColumn = 1;
// Holds the aggregation value itself, not its position in the drop-down.
constexpr int OptionRole = Qt::UserRole;

QStringList optionNames()
{
    // The order matters: a drop-down reports a position in this list, and onOptionChosen() turns
    // it into a value with uniqueAggregationAt().
    QStringList names;
    for (int value : uniqueAggregationValues())
        names.append(uniqueAggregationName(value));
    return names;
}

// The drop-down of an option cell; a choice is handed on at once.
class OptionDelegate : public QStyledItemDelegate
{
public:
    OptionDelegate(QObject *parent, std::function<void(int, int)> chosen)
        : QStyledItemDelegate(parent), m_names(optionNames()), m_chosen(std::move(chosen))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setAttribute(Qt::WA_MacSmallSize);
        combo->addItems(m_names);
        installWheelFilter(combo);
        // A persistent index follows its cell when rows move and turns invalid when the row is
        // removed, so a choice for a removed row is ignored.
        const QPersistentModelIndex cell(index);
        const auto chosen = m_chosen;
        // Connected after addItems(), because the first item moves the current index from -1 to 0,
        // which would count as a choice.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                         [cell, chosen](int position) {
                             if (cell.isValid())
                                 chosen(cell.row(), position);
                         });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const int position = std::max(0, uniqueAggregationIndex(index.data(OptionRole).toInt()));
        if (combo->currentIndex() != position) {
            // Showing the item's value is not a choice by the user, so the drop-down must stay
            // silent.
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(position);
        }
    }

    // The item follows every choice already.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    QStringList m_names;
    std::function<void(int, int)> m_chosen;
};

} // namespace

UniqueTableWidget::UniqueTableWidget(QWidget *parent) : ColumnsTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Option")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setItemDelegateForColumn(OptionColumn, new OptionDelegate(this, [this](int row, int position) {
                                 onOptionChosen(row, position);
                             }));
}

UniqueTableWidget::~UniqueTableWidget() = default;

void UniqueTableWidget::setColumns(const QStringList &names, const QList<int> &options)
{
    // The earlier state is restored at the end, since a caller may have blocked the signals
    // itself, as UniqueParameterWidget does while loading.
    const bool wasBlocked = blockSignals(true);
    // Going through zero rows removes the old items and closes their drop-downs.
    setRowCount(0);
    const int rows = std::min(names.size(), options.size());
    setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto *name = new QTableWidgetItem(names.at(row));
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, NameColumn, name);
        auto *option = new QTableWidgetItem;
        option->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, OptionColumn, option);
        // Must follow setItem(), because setRowOption() looks the cell up in the table and does
        // nothing without one.
        setRowOption(row, options.at(row));
    }
    blockSignals(wasBlocked);
    updateGeometry();
    scheduleOptionCells();
}

QList<int> UniqueTableWidget::options() const
{
    QList<int> values;
    values.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, OptionColumn))
            values.append(option(row));
    }
    return values;
}

int UniqueTableWidget::option(int row) const
{
    const QTableWidgetItem *cell = item(row, OptionColumn);
    return cell ? cell->data(OptionRole).toInt() : UniqueKeep;
}

void UniqueTableWidget::setRowOption(int row, int option)
{
    QTableWidgetItem *cell = item(row, OptionColumn);
    if (!cell)
        return;
    // An option outside the list is replaced by the first one here, so the item's data and its
    // text agree.
    const int value = uniqueAggregationAt(std::max(0, uniqueAggregationIndex(option)));
    cell->setData(OptionRole, value);
    cell->setText(uniqueAggregationName(value));
}

int UniqueTableWidget::uniqueCount() const
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        // option() returns UniqueKeep for a row without an item, so the item is checked first to
        // keep such a row out of the count.
        if (item(row, OptionColumn) && option(row) == UniqueKeep)
            ++count;
    }
    return count;
}

void UniqueTableWidget::onOptionChosen(int row, int position)
{
    const int value = uniqueAggregationAt(position);
    // Choosing the value the row already has reports no change.
    if (value == option(row))
        return;
    setRowOption(row, value);
    emit contentChanged();
}

void UniqueTableWidget::showEvent(QShowEvent *event)
{
    ColumnsTableWidget::showEvent(event);
    scheduleOptionCells();
}

void UniqueTableWidget::resizeEvent(QResizeEvent *event)
{
    ColumnsTableWidget::resizeEvent(event);
    scheduleOptionCells();
}

void UniqueTableWidget::scrollContentsBy(int dx, int dy)
{
    ColumnsTableWidget::scrollContentsBy(dx, dy);
    // Sideways scrolling brings no new rows into view.
    if (dy != 0)
        scheduleOptionCells();
}

void UniqueTableWidget::scheduleOptionCells()
{
    // A hidden table needs no drop-downs yet; showEvent() asks again.
    if (m_cellsScheduled || !isVisible())
        return;
    m_cellsScheduled = true;
    // After the event: the rows in view are known once the layout has settled.
    QTimer::singleShot(0, this, &UniqueTableWidget::openVisibleOptionCells);
}

void UniqueTableWidget::openVisibleOptionCells()
{
    // Cleared first, so that a request made while the cells are being opened schedules another
    // pass.
    m_cellsScheduled = false;
    if (rowCount() == 0)
        return;
    // rowAt() gives -1 where there is no row. With 3 rows in a tall viewport the bottom edge gives
    // -1, so last becomes 2 and rows 0 to 2 are opened.
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        QTableWidgetItem *cell = item(row, OptionColumn);
        // Drop-downs stay open after their rows scroll away, so rows seen before are skipped.
        if (cell && !isPersistentEditorOpen(cell))
            openPersistentEditor(cell);
    }
}
