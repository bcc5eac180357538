/*
 * Holds a list whose rows are dragged into order, and the items that sort in it by number, date or
 * text. An item turns its text into a key when it is first compared, or when the text no longer
 * matches the key. Sorting through the list refreshes the keys beforehand, so that one set of date
 * formats serves the whole sort. A change of the preferred formats alone leaves existing keys as
 * they are until such a refresh.
 */
#include "widgets/reorderlistwidget.h"

#include "core/datetext.h"
#include "core/numbertext.h"
#include "core/ui/widgethelpers.h"
#include "settings/settings.h"

#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int LeastReorderListHeight = 50;

QStringList preferredDateFormats()
{
    const Settings *store = settings();
    return store ? store->dateFormats() : QStringList();
}
} // namespace

ReorderListWidget::ReorderListWidget(QWidget *parent) : QListWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

ReorderListWidget::~ReorderListWidget() = default;

QSize ReorderListWidget::sizeHint() const
{
    QSize hint = QAbstractScrollArea::sizeHint();
    int height = 0;
    if (count() > 0) {
        // Takes each row to be as tall as the first: 10 rows of 20 pixels make 200, before scroll
        // bar and frame.
        height = sizeHintForRow(0) * count();
        if (horizontalScrollBar() && horizontalScrollBar()->isVisible())
            height += horizontalScrollBar()->height();
        // The frame as the style or a style sheet draws it, not one pixel a side.
        height += 2 * frameWidth();
    }
    height = std::max(height, LeastReorderListHeight);
    const int screen = availableScreenHeight(this);
    // Applied after the least height, so the screen's limit wins where the two conflict.
    if (screen > 0)
        height = std::min(height, screen);
    hint.setHeight(height);
    return hint;
}

void ReorderListWidget::sortItems(Qt::SortOrder order)
{
    // This method hides a non-virtual one: a call through a QListWidget pointer skips the refresh
    // and sorts by the keys the items already have.
    refreshSortKeys();
    QListWidget::sortItems(order);
}

void ReorderListWidget::refreshSortKeys()
{
    const QStringList formats = preferredDateFormats();
    for (int row = 0; row < count(); ++row) {
        if (const auto *smart = dynamic_cast<const SmartSortListWidgetitem *>(item(row)))
            smart->refreshKey(formats);
    }
}

void ReorderListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() == 0)
        drawPlaceholderText(viewport(), QStringLiteral("No columns"), false);
}

void ReorderListWidget::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
}

SmartSortListWidgetitem::SmartSortListWidgetitem(const QString &text, QListWidget *list)
    : QListWidgetItem(text, list, QListWidgetItem::Type)
{
}

SmartSortListWidgetitem::~SmartSortListWidgetitem() = default;

void SmartSortListWidgetitem::refreshKey(const QStringList &dateFormats) const
{
    Key key;
    key.text = text();
    bool isNumber = false;
    key.number = textToDouble(key.text, false, true, &isNumber);
    // Numbers are tried first, so a text that reads both as a number and as a date sorts as a
    // number.
    if (isNumber) {
        key.kind = Number;
    } else {
        key.date = parseDateAnyFormat(key.text, dateFormats);
        key.kind = key.date.isValid() ? Date : Text;
    }
    m_key = key;
    m_keyValid = true;
}

const SmartSortListWidgetitem::Key &SmartSortListWidgetitem::key() const
{
    if (!m_keyValid || m_key.text != text())
        refreshKey(preferredDateFormats());
    return m_key;
}

bool SmartSortListWidgetitem::operator<(const QListWidgetItem &other) const
{
    const auto *smart = dynamic_cast<const SmartSortListWidgetitem *>(&other);
    if (!smart)
        return QListWidgetItem::operator<(other);
    const Key &a = key();
    const Key &b = smart->key();
    // The order of the enumerators decides between kinds, so a number comes before a date whatever
    // their values.
    if (a.kind != b.kind)
        return a.kind < b.kind;
    switch (a.kind) {
    case Number:
        if (a.number != b.number)
            return a.number < b.number;
        break;
    case Date:
        if (a.date != b.date)
            return a.date < b.date;
        break;
    case Text:
        break;
    }
    return a.text < b.text;
}
