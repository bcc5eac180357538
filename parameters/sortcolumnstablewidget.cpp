/*
 * Keeps the sort levels as table rows, with a column chooser and an order combo box as cell
 * widgets. The rows themselves are the data: setSortColumns() builds them from signed numbers, and
 * sortColumns() reads the numbers back from the widgets. m_names and m_data hold the columns on
 * offer and must be set before setupRow() is called. Changes by onAdd() or the Delete key run with
 * signals blocked and end in one contentChanged.
 */
#include "parameters/sortcolumnstablewidget.h"

#include "core/ui/signalblockerlist.h"
#include "core/ui/widgethelpers.h"
#include "widgets/singlecolumnfilteredwidget.h"
#include "widgets/warningframe.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

#include <cstdlib>

SortColumnsTableWidget::SortColumnsTableWidget(QWidget *parent)
    : TableWidget(parent, true), m_orders{QStringLiteral("Ascending"), QStringLiteral("Descending")}
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Order")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(1, horizontalHeader()->defaultSectionSize());
}

void SortColumnsTableWidget::setSortColumns(const QStringList &names, const QStringList &data,
                                            const QList<int> &levels)
{
    if (names.isEmpty())
        return;
    m_names = names;
    m_data = data;
    // Levels {2, -1} give two rows: the second column ascending, then the first column descending.
    setRowCount(levels.size());
    for (int row = 0; row < levels.size(); ++row)
        setupRow(row, levels.at(row));
}

void SortColumnsTableWidget::clearColumns()
{
    m_names.clear();
    m_data.clear();
    setRowCount(0);
}

QList<int> SortColumnsTableWidget::sortColumns() const
{
    QList<int> levels;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *chooser = qobject_cast<const SingleColumnFilteredWidget *>(cellWidget(row, 0));
        const auto *order = qobject_cast<const QComboBox *>(cellWidget(row, 1));
        if (!chooser || !order)
            continue;
        // The chooser has no entry for none, so its index 0 is column 1. The order index follows
        // m_orders, where 0 is ascending.
        const int n = chooser->currentIndex() + 1;
        levels.append(order->currentIndex() != 0 ? -n : n);
    }
    return levels;
}

void SortColumnsTableWidget::setupRow(int row, int level)
{
    if (row < 0 || row >= rowCount())
        return;
    SignalBlockerList blocker(this);
    // Level 0 or a number past the names sets no chooser, and sortColumns() skips a row without
    // one.
    const int index = std::abs(level) - 1;
    if (index >= 0 && index < m_names.size()) {
        SingleColumnFilteredWidget *chooser = setColumnChooserCell(row, 0, m_names, m_data, index);
        chooser->setHighlightFirstItem(false);
        chooser->setComboToolTip(QStringLiteral("The column to sort by."));
    }
    setComboBoxCell(row, 1, m_orders, level <= 0 ? 1 : 0);
}

void SortColumnsTableWidget::onAdd()
{
    // A level without a column to choose would store nothing but drop the others.
    if (m_names.isEmpty())
        return;
    {
        SignalBlockerList blocker(this);
        const int row = rowCount();
        insertRow(row);
        // A new level starts as the first column, descending.
        setupRow(row, -1);
        setFocus(Qt::OtherFocusReason);
        setCurrentCell(row, 0);
    }
    // Outside the block above, since a blocked table could not send contentChanged.
    updateGeometry();
    emit contentChanged();
}

void SortColumnsTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        onAdd();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Both keys are consumed even with no row selected and do not reach the base class.
        if (hasSelectedRows()) {
            {
                SignalBlockerList blocker(this);
                removeSelectedRows();
            }
            updateGeometry();
            emit contentChanged();
        }
        return;
    default:
        TableWidget::keyPressEvent(event);
    }
}

void SortColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    if (rowCount() > 0)
        return;
    drawPlaceholderText(viewport(), QStringLiteral("Add sort columns"), false);
    if (isEnabled())
        drawWarningFrame(viewport(), viewport()->rect().adjusted(1, 1, -1, -1));
}
