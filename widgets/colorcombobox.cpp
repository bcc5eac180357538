#include "widgets/colorcombobox.h"

#include "core/ui/mousewheeleventfilter.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

ColorComboBox::ColorComboBox(QWidget *parent, const QList<QPair<QColor, QString>> &colors)
    : QComboBox(parent)
{
    // The black edge stays: every swatch is its colour in a 1-pixel black border.
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(Qt::black);
    const QRect inner = swatch.rect().adjusted(1, 1, -1, -1);
    QPainter painter(&swatch);
    for (const auto &color : colors) {
        addItem(color.second);
        const int row = count() - 1;
        setItemData(row, color.first, Qt::UserRole);
        painter.fillRect(inner, color.first);
        setItemData(row, QPixmap::fromImage(swatch), Qt::DecorationRole);
    }
    installWheelFilter(this);
}

QColor ColorComboBox::currentColor() const
{
    // Data of another type (a colour name) is converted; anything else is invalid.
    return currentData(Qt::UserRole).value<QColor>();
}

void ColorComboBox::setCurrentColor(const QColor &color)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole) == QVariant(color)) {
            setCurrentIndex(i);
            return;
        }
    }
}
