#pragma once

#include <QBrush>
#include <QStyledItemDelegate>

// Draws a bar behind a cell's text whose length is the cell's share (0.0 to 1.0,
// under Qt::UserRole + 1) of the cell's width.
class BarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit BarDelegate(QObject *parent);
    ~BarDelegate() override;

    void setShowBars(bool on) { m_showBars = on; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QBrush m_barBrush;
    bool m_showBars = true;
};
