/*
 * Paints a translucent bar and then lets the style draw the ordinary item over it, so text and
 * selection behave as in other cells.
 */
#include "analysis/bardelegate.h"

#include <QApplication>
#include <QPainter>

BarDelegate::BarDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    QColor color(0x3d, 0x7a, 0xff);
    color.setAlpha(128);
    m_barBrush = QBrush(color);
}

BarDelegate::~BarDelegate() = default;

void BarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // Saved and restored around the bar, so that its clip, pen and brush do not reach the item
    // drawn afterwards.
    painter->save();
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (m_showBars) {
        painter->setClipRect(cell.rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_barBrush);
        // A cell without this data reads as 0.0 and gets no bar; 0.25 in a cell 200 pixels wide
        // gives 50 pixels.
        const double fraction = index.data(Qt::UserRole + 1).toDouble();
        painter->drawRect(QRect(cell.rect.left(), cell.rect.top(), int(cell.rect.width() * fraction),
                                cell.rect.height()));
    }
    painter->restore();
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}
