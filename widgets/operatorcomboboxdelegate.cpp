/*
 * Paints the rows of an operator combo box's list with full operator names while the items keep
 * their own text; the install function attaches the delegate and makes the list wide enough for
 * those names.
 */
#include "widgets/operatorcomboboxdelegate.h"

#include "transforms/framework/matchoperator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

void OperatorComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Rows past the last operator keep the text of their own item.
    if (index.row() < MatchOperatorCount)
        item.text = matchOperatorName(toMatchOperator(index.row()), false);
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, nullptr);
}

void installOperatorComboDelegate(QComboBox *combo)
{
    if (!combo)
        return;
    combo->setItemDelegate(new OperatorComboBoxDelegate(combo));
    // The longest name, of "does not match a regular expression".
    const QString widest = matchOperatorName(MatchNotRegex, false) + QStringLiteral("xx");
    combo->view()->setMinimumWidth(QFontMetrics(combo->font()).boundingRect(widest).width());
}
