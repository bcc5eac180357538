/*
 * Makes a header switch its section on and off. A press flips the open state and passes it to the
 * registered widgets, then asks for a repaint, which draws the arrow pointing down when open and
 * right when closed. The section starts open, so a widget added before the first click should be
 * visible.
 */
#include "widgets/collapsibleheaderlabel.h"

#include "core/colorutils.h"

#include <QPainter>
#include <QPixmap>

CollapsibleHeaderLabel::CollapsibleHeaderLabel(const QString &text, const QColor &background,
                                               const QColor &textColour, const QColor &border, QWidget *parent)
    : HeaderLabel(text, background, textColour, border, parent)
{
}

void CollapsibleHeaderLabel::addWidget(QWidget *widget)
{
    m_widgets.append(widget);
}

void CollapsibleHeaderLabel::mousePressEvent(QMouseEvent *event)
{
    HeaderLabel::mousePressEvent(event);
    m_open = !m_open;
    for (QWidget *widget : qAsConst(m_widgets))
        widget->setVisible(m_open);
    // Emitted on opening alone, after the widgets have been switched.
    if (m_open)
        emit opened();
    update();
}

void CollapsibleHeaderLabel::paintEvent(QPaintEvent *event)
{
    HeaderLabel::paintEvent(event);

    // An even side puts the centre between pixels c and half, so the two strokes mirror each
    // other. A height of 20 gives side 18, half 9, c 8, a 2 and b 3; open, the strokes run from
    // (5, 6) to (8, 10) and from (9, 10) to (12, 6).
    int side = height() - 2;
    if (side % 2)
        --side;
    if (side <= 0)
        return;
    QPixmap arrow(side, side);
    arrow.fill(Qt::transparent);
    {
        // This painter must end before the pixmap is drawn below, hence the inner block.
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool light = isLightColor(palette().color(backgroundRole()));
        painter.setPen(QPen(light ? QColor(108, 108, 108) : QColor(154, 154, 154), 2.5, Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin));
        const int half = side / 2;
        const int c = half - 1;
        const int a = int(side * 0.12);
        const int b = int(side * 0.22);
        if (m_open) {
            painter.drawLine(c - b, c - a, c, c + a);
            painter.drawLine(half, c + a, half + b, c - a);
        } else {
            painter.drawLine(c - a, c - b, c + a, c);
            painter.drawLine(c + a, half, c - a, half + b);
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(3, (height() - side) / 2, arrow);
}
