/*
 * Draws a title whose background and text colours go to Qt as a style sheet, while the border
 * colour is kept out of the sheet and painted by hand over the finished label. setColors stores
 * all three and calls updateStyle, which builds the sheet from the stored values and so can also
 * be called alone.
 */
#include "widgets/headerlabel.h"

#include <QPainter>

namespace {
constexpr int MaxMinimumWidth = 250;
}

HeaderLabel::HeaderLabel(const QString &text, const QColor &background, const QColor &textColour,
                         const QColor &border, QWidget *parent)
    : QLabel(QStringLiteral(" %1").arg(text), parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    setContentsMargins(3, 3, 3, 3);
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setAutoFillBackground(false);
    setColors(background, textColour, border);
}

void HeaderLabel::setColors(const QColor &background, const QColor &textColour, const QColor &border)
{
    m_background = background;
    m_text = textColour;
    m_border = border;
    updateStyle();
}

void HeaderLabel::updateStyle()
{
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 500; }")
                      .arg(m_background.name(QColor::HexRgb), m_text.name(QColor::HexRgb)));
}

QSize HeaderLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // Keeps a long title from forcing its layout wide: a text needing 400 pixels reports 250, one
    // needing 120 still reports 120.
    size.setWidth(qMin(size.width(), MaxMinimumWidth));
    return size;
}

void HeaderLabel::paintEvent(QPaintEvent *event)
{
    // Squeezed below its margins there is no room for its text or frame: the frame
    // would be drawn with a negative size, which Qt refuses with a warning.
    const QRect frame = frameRect();
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    QLabel::paintEvent(event);
    if (!m_border.isValid())
        return;
    QPainter painter(this);
    QPen pen = painter.pen();
    pen.setColor(m_border);
    // The pen is centred on the widget's edge, so about half of it is clipped: at a height of 24
    // the pen is 6 wide and some 3 pixels show.
    pen.setWidth(height() / 4);
    painter.setPen(pen);
    painter.drawRect(rect());
}
