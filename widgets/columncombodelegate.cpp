/*
 * Measures and paints items as two lines of text, for combo boxes and for checkable lists. Both
 * paint methods first let the style draw the item without its text, which leaves the background,
 * the selection and any check box, and then put the lines on top with drawColumnLines(). The size
 * hints share columnLinesSize(), which measures the same two texts.
 */
#include "widgets/columncombodelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

// The style of the option's widget, else the application's.
QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The two lines of a column item: its name over its sample values, from left.
void drawColumnLines(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index, int left)
{
    // Clip, font and pen stay changed on the painter, so callers must wrap this function in save()
    // and restore().
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    const bool selectedAndFocused =
        option.state.testFlag(QStyle::State_Selected) && option.state.testFlag(QStyle::State_HasFocus);
    const QPalette &palette = option.palette;
    // The name sits at the bottom of the upper half and the samples at the top of the lower one,
    // so the lines meet in the middle at any row height. With a height of 35, half is 17: the
    // name's rectangle ends 17 above the bottom and the samples start 17 below the top.
    const int half = option.rect.height() / 2;

    painter->setPen(selectedAndFocused ? palette.color(QPalette::BrightText) : palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(left, 0, 0, -half), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->setPen(selectedAndFocused ? palette.color(QPalette::BrightText) : palette.color(QPalette::Mid));
    painter->drawText(option.rect.adjusted(left, half, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::UserRole).toString());
}

QSize columnLinesSize(const QStyleOptionViewItem &option, const QModelIndex &index, int extraWidth)
{
    const QFontMetrics metrics(option.font);
    const int width = std::max(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                               metrics.horizontalAdvance(index.data(Qt::UserRole).toString()));
    // Room for two lines and a little more: a font height of 16 gives int(35.2), a row of 35.
    return QSize(width + extraWidth, int(metrics.height() * 2.2));
}

} // namespace

void ColumnComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // initStyleOption() has filled in the display text; left there, the style would draw it
    // beneath the two lines.
    item.text.clear();
    styleOf(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    drawColumnLines(painter, item, index, 10);
    painter->restore();
}

QSize ColumnComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The extra 10 is the left inset that paint() uses.
    return columnLinesSize(option, index, 10);
}

void ColumnListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    QStyle *style = styleOf(item);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    painter->save();
    // The style returns the check box in the view's coordinates, while drawColumnLines() wants an
    // offset from the item's left edge. In a list scrolled by 30, an item at -30 whose check box
    // ends at -12 gives 18 + 10 = 28, the same as unscrolled.
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, item.widget);
    drawColumnLines(painter, item, index, check.right() - item.rect.left() + 10);
    painter->restore();
}

QSize ColumnListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return columnLinesSize(option, index, 0);
}
