/*
 * Joins a tickable column list to its filter, its two bulk buttons and a count label. Ticks are
 * held by the list alone; this widget reads them back whenever it needs them. A single toggle, a
 * bulk button and setCheckedColumns all end in onChanged, which refreshes the label and buttons
 * and then emits checkedChanged. The filter only hides rows, and a delayed tip appears if nothing
 * is ticked some seconds after the widget is shown.
 */
#include "widgets/multiplecolumnswidget.h"

#include "core/ui/balloontip.h"
#include "core/ui/signalblockerlist.h"
#include "core/ui/uihelpers.h"
#include "widgets/columnslistwidget.h"
#include "widgets/filteredit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString SelectAllIcon = QStringLiteral("select-all@1x.png");
const QString UnselectAllIcon = QStringLiteral("unselect-all@1x.png");
constexpr int TipDelayMsecs = 5000;
}

MultipleColumnsWidget::MultipleColumnsWidget(QWidget *parent)
    : QWidget(parent),
      m_selectAll(new QToolButton(this)),
      m_unselectAll(new QToolButton(this)),
      m_filter(new FilterEdit(this, QStringLiteral("Filter columns"), false)),
      m_list(new ColumnsListWidget(this)),
      m_countLabel(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    auto *tools = new QHBoxLayout;
    m_selectAll->setIcon(themedIcon(SelectAllIcon));
    m_selectAll->setFocusPolicy(Qt::TabFocus);
    m_selectAll->setToolTip(
        QStringLiteral("Select all columns. If columns are filtered, it only selects visible columns."));
    tools->addWidget(m_selectAll);
    m_unselectAll->setIcon(themedIcon(UnselectAllIcon));
    m_unselectAll->setFocusPolicy(Qt::TabFocus);
    m_unselectAll->setToolTip(
        QStringLiteral("Unselect all columns. If columns are filtered, it only unselects visible columns."));
    tools->addWidget(m_unselectAll);
    m_filter->setToolTip(QStringLiteral(
        "Temporarily hide columns whose name do not contains this text. Not case sensitive. Does *not* change "
        "column selection.\nCheck 'has header' in input dataset items to use the first row as a column header."));
    tools->addWidget(m_filter);
    tools->addStretch();
    layout->addLayout(tools);

    m_list->setToolTip(QStringLiteral("Select columns. If no columns are selected a red border will be shown."));
    layout->addWidget(m_list);

    m_countLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_countLabel->setToolTip(QStringLiteral("Number of columns selected."));
    layout->addWidget(m_countLabel);

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);

    connect(m_selectAll, &QToolButton::clicked, this, &MultipleColumnsWidget::onSelectAll);
    connect(m_unselectAll, &QToolButton::clicked, this, &MultipleColumnsWidget::onUnselectAll);
    connect(m_filter, &QLineEdit::textChanged, this, &MultipleColumnsWidget::onFilterChanged);
    connect(m_list, &ColumnsListWidget::itemToggled, this, &MultipleColumnsWidget::onItemClicked);
    // Sets the state for an empty list from the start: both buttons disabled and the count label
    // hidden.
    updateCountLabel();
}

void MultipleColumnsWidget::setColumns(const QStringList &names, const QStringList &data,
                                       const QList<int> &checked)
{
    // The count is refreshed directly and not through onChanged, so filling the list does not emit
    // checkedChanged from here.
    m_list->setColumns(names, data, checked);
    updateCountLabel();
}

void MultipleColumnsWidget::setCheckedColumns(const QList<int> &checked)
{
    {
        // With the list's signals blocked, the separate ticks do not each reach onItemClicked. The
        // block ends with this scope, before the one call of onChanged.
        SignalBlockerList blocker(m_list);
        m_list->setCheckedColumns(checked);
    }
    onChanged();
}

QList<int> MultipleColumnsWidget::checkedColumns() const
{
    return m_list->checkedColumns();
}

void MultipleColumnsWidget::updateIcons()
{
    m_selectAll->setIcon(themedIcon(SelectAllIcon));
    m_unselectAll->setIcon(themedIcon(UnselectAllIcon));
    m_filter->updateStyle();
}

void MultipleColumnsWidget::updateCountLabel()
{
    const int total = m_list->count();
    const int checked = m_list->checkedCount();
    m_countLabel->setText(total == 0 ? QStringLiteral("No columns")
                                     : QStringLiteral("%1 of %2 columns selected").arg(checked).arg(total));
    // Each button is enabled only while it has something to do: with 3 of 10 ticked both are, with
    // 10 of 10 only unselect, with 0 of 10 only select.
    m_selectAll->setEnabled(checked < total);
    m_unselectAll->setEnabled(checked > 0);
    m_countLabel->setVisible(total > 0);
}

void MultipleColumnsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts its own timer. With this widget as the context object, the call is
    // dropped if the widget is destroyed before the delay ends.
    QTimer::singleShot(TipDelayMsecs, this, &MultipleColumnsWidget::onShowTip);
}

// The common end of the tick changes and the place for a subclass to hook in. An override has to
// call this version or do both steps itself; the label comes first, so listeners to checkedChanged
// find it up to date.
void MultipleColumnsWidget::onChanged()
{
    updateCountLabel();
    emit checkedChanged();
}

void MultipleColumnsWidget::onItemClicked(QListWidgetItem *)
{
    // The toggled item is not needed, because the count is taken from the whole list again.
    onChanged();
}

void MultipleColumnsWidget::onSelectAll()
{
    setVisibleItems(true);
}

void MultipleColumnsWidget::onUnselectAll()
{
    setVisibleItems(false);
}

// Applies one state to the rows the filter leaves showing. If 3 of 10 columns match, selecting all
// ticks those 3 and the other 7 keep their ticks as they were. onChanged runs once at the end,
// even when no row needed changing.
void MultipleColumnsWidget::setVisibleItems(bool checked)
{
    const Qt::CheckState wanted = checked ? Qt::Checked : Qt::Unchecked;
    {
        SignalBlockerList blocker(m_list);
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem *item = m_list->item(row);
            if (!item->isHidden() && item->checkState() != wanted)
                item->setCheckState(wanted);
        }
    }
    onChanged();
}

void MultipleColumnsWidget::onFilterChanged()
{
    SignalBlockerList blocker(m_list);
    // Outer spaces are ignored, so a filter of spaces alone counts as empty and shows every row
    // again. For example, " na " becomes "na", which keeps "Name" and hides "Date".
    const QString filter = m_filter->text().trimmed().toLower();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Only the visibility changes: a ticked column that gets hidden stays ticked.
        item->setHidden(!filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive));
    }
}

void MultipleColumnsWidget::onShowTip()
{
    // Checked when the timer fires, not when it was started, since columns may have been loaded or
    // ticked during the delay.
    if (m_list->count() == 0 || m_list->checkedCount() > 0)
        return;
    showTipOnce(this, nullptr, QStringLiteral("tip_select_columns"), QStringLiteral("Select columns"),
                QStringLiteral("Select the columns to transform."), QStringLiteral("tip_edit_transform"), 20000, true,
                true, false);
}
