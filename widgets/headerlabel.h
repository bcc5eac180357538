#pragma once

#include <QColor>
#include <QLabel>

// The coloured title band of an item pane or an action pane section, in the colours
// of the item kind it belongs to.
class HeaderLabel : public QLabel
{
public:
    HeaderLabel(const QString &text, const QColor &background, const QColor &textColour, const QColor &border,
                QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &textColour, const QColor &border);
    // Re-applies the colours, after a change of the colour theme.
    void updateStyle();

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_text;
    QColor m_border;
};
