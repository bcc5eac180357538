/*
 * Each edit restarts a pause timer; its expiry, or a flush while it runs, emits
 * delayedEditTextChanged with the text held at that moment.
 */
#include "widgets/delayededitlineedit.h"

#include <QKeyEvent>

DelayedEditLineEdit::DelayedEditLineEdit(QWidget *parent)
    : HighlightEmptyLineEdit(parent), m_delay(delayedEditMsecs, [this]() { onTimeOut(); })
{
    // textEdited, unlike textChanged, is not emitted by setText().
    connect(this, &QLineEdit::textEdited, this, &DelayedEditLineEdit::onTextChanged);
}

DelayedEditLineEdit::~DelayedEditLineEdit()
{
    // Done here, while m_delay and the QLineEdit part still exist for onTimeOut().
    flush();
}

void DelayedEditLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit escapePressed();
    HighlightEmptyLineEdit::keyPressEvent(event);
}

void DelayedEditLineEdit::focusOutEvent(QFocusEvent *event)
{
    flush();
    HighlightEmptyLineEdit::focusOutEvent(event);
}

void DelayedEditLineEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedEditLineEdit::onTimeOut()
{
    emit delayedEditTextChanged(text());
}
