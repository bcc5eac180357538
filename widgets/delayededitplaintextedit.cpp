/*
 * Each text change restarts a pause timer, and its expiry, or a flush while it runs, emits
 * delayedEditTextChanged once for the whole burst.
 */
#include "widgets/delayededitplaintextedit.h"

DelayedEditPlainTextEdit::DelayedEditPlainTextEdit(QWidget *parent, const QString &text)
    : QPlainTextEdit(parent), m_delay(delayedEditMsecs, [this]() { onTimeOut(); })
{
    // Set before the connection below, so that it starts no delay.
    setPlainText(text);
    connect(this, &QPlainTextEdit::textChanged, this, &DelayedEditPlainTextEdit::onTextChanged);
}

DelayedEditPlainTextEdit::~DelayedEditPlainTextEdit()
{
    flush();
}

void DelayedEditPlainTextEdit::focusOutEvent(QFocusEvent *event)
{
    flush();
    QPlainTextEdit::focusOutEvent(event);
}

void DelayedEditPlainTextEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedEditPlainTextEdit::onTimeOut()
{
    emit delayedEditTextChanged();
}
