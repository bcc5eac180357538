/*
 * Paints a label as a raised, coloured button and runs the colour dialog for it. A mouse release
 * emits clicked(), which the constructor connects to onChangeColor(); the keyboard calls that slot
 * directly, without clicked(). The slot hands the resulting colour to setColor(), which stores it
 * with a matching text colour for paintEvent(), and then emits colorChanged().
 */
#include "widgets/colorbutton.h"

#include "core/colorutils.h"
#include "core/ui/dialogservice.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

ColorButton::ColorButton(QWidget *parent, const QColor &color)
    : QLabel(parent)
    , m_color(color)
{
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(50);
    setAutoFillBackground(true);
    // Space and Return open the dialog, so the button must be reachable by keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Without a valid colour no style sheet is set and m_textColor stays invalid; paintEvent()
    // then takes the palette's text colour.
    if (color.isValid())
        setColor(color);
    connect(this, &ColorButton::clicked, this, &ColorButton::onChangeColor);
}

ColorButton::~ColorButton() = default;

void ColorButton::setColor(const QColor &color)
{
    m_textColor = contrastingTextColor(color, false);
    // The type selector keeps these colours away from child widgets, such as a dialog that has
    // this button as its parent.
    setStyleSheet(QStringLiteral("ColorButton{background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6); }")
                      .arg(color.red())
                      .arg(color.green())
                      .arg(color.blue())
                      .arg(m_textColor.red())
                      .arg(m_textColor.green())
                      .arg(m_textColor.blue()));
    m_color = color;
}

void ColorButton::onChangeColor()
{
    // The dialog runs its own event loop, in which this button can be destroyed, so no member may
    // be touched afterwards until the pointer has been checked.
    QPointer<ColorButton> self(this);
    QColorDialog dialog(m_color, parentWidget() ? parentWidget() : this);
    const bool accepted = execDialog(&dialog, QDialog::Rejected) == QDialog::Accepted;
    if (!self)
        return;
    // A cancelled dialog yields the present colour, so colorChanged() can repeat a colour; when
    // that colour is invalid, nothing is set or emitted.
    const QColor result = accepted ? dialog.currentColor() : m_color;
    if (!result.isValid())
        return;
    setColor(result);
    emit colorChanged(result);
}

void ColorButton::mousePressEvent(QMouseEvent *)
{
    setFrameShadow(QFrame::Plain);
}

void ColorButton::mouseReleaseEvent(QMouseEvent *)
{
    setFrameShadow(QFrame::Raised);
    emit clicked();
}

void ColorButton::keyPressEvent(QKeyEvent *event)
{
    QLabel::keyPressEvent(event);
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
        onChangeColor();
}

void ColorButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_textColor.isValid() ? m_textColor : palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, QString(QChar(0x2026)));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
