/*
 * Lets QLineEdit paint itself and then draws a warning frame on top while the field is enabled,
 * empty and set to highlight.
 */
#include "widgets/highlightemptylineedit.h"

#include "widgets/warningframe.h"

HighlightEmptyLineEdit::HighlightEmptyLineEdit(QWidget *parent) : QLineEdit(parent) {}

void HighlightEmptyLineEdit::setHighlightWhenEmpty(bool on)
{
    if (m_highlightWhenEmpty == on)
        return;
    m_highlightWhenEmpty = on;
    update();
}

void HighlightEmptyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Must come before the base class handles the key, since typed text replaces the selection
    // existing at that moment.
    if (m_selectAllOnKeyPress)
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void HighlightEmptyLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (isEnabled() && m_highlightWhenEmpty && text().isEmpty())
        drawWarningFrame(this, rect().adjusted(2, 2, -2, -2));
}
