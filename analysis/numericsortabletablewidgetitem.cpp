/*
 * Compares cells by QString::toInt of their texts, so text with group separators or beyond the int
 * range compares as 0.
 */
#include "analysis/numericsortabletablewidgetitem.h"

NumericSortableTableWidgetItem::NumericSortableTableWidgetItem(const QString &text) : QTableWidgetItem(text) {}

NumericSortableTableWidgetItem::~NumericSortableTableWidgetItem() = default;

bool NumericSortableTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    return text().toInt() < other.text().toInt();
}
