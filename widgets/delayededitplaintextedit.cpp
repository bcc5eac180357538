#include "widgets/delayededitplaintextedit.h"

#include "widgets/editdelays.h"

DelayedEditPlainTextEdit::DelayedEditPlainTextEdit(QWidget *parent, const QString &text) : QPlainTextEdit(parent)
{
    setPlainText(text);
    connect(this, &QPlainTextEdit::textChanged, this, &DelayedEditPlainTextEdit::onTextChanged);
    connect(&m_timer, &QTimer::timeout, this, &DelayedEditPlainTextEdit::onTimeOut);
}

DelayedEditPlainTextEdit::~DelayedEditPlainTextEdit()
{
    flush();
}

void DelayedEditPlainTextEdit::flush()
{
    if (m_timer.isActive())
        onTimeOut();
}

void DelayedEditPlainTextEdit::focusOutEvent(QFocusEvent *event)
{
    flush();
    QPlainTextEdit::focusOutEvent(event);
}

void DelayedEditPlainTextEdit::onTextChanged()
{
    restartDelay(m_timer, delayedEditMsecs());
}

void DelayedEditPlainTextEdit::onTimeOut()
{
    m_timer.stop();
    emit delayedEditTextChanged();
}
