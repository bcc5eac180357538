#pragma once

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QPair>

// A choice of named colours, each item with a small swatch of its colour.
class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    ColorComboBox(QWidget *parent, const QList<QPair<QColor, QString>> &colors);

    // Invalid when no item is current or its data is no colour.
    QColor currentColor() const;
    // Selects the first item of that colour; without one the choice stays.
    void setCurrentColor(const QColor &color);
};
