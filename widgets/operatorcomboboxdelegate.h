#pragma once

#include <QStyledItemDelegate>

class QComboBox;

// Shows each operator's full name in the drop-down list of an operator combo box
// whose items show only symbols; row n is operator n.
class OperatorComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Installs the delegate on the combo and widens its list to the longest name.
void installOperatorComboDelegate(QComboBox *combo);
