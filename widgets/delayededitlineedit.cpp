#include "widgets/delayededitlineedit.h"

#include "widgets/editdelays.h"

#include <QKeyEvent>

DelayedEditLineEdit::DelayedEditLineEdit(QWidget *parent) : HighlightEmptyLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DelayedEditLineEdit::onTextChanged);
    connect(&m_timer, &QTimer::timeout, this, &DelayedEditLineEdit::onTimeOut);
}

DelayedEditLineEdit::~DelayedEditLineEdit()
{
    flush();
}

void DelayedEditLineEdit::flush()
{
    if (m_timer.isActive())
        onTimeOut();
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
    restartDelay(m_timer, delayedEditMsecs());
}

void DelayedEditLineEdit::onTimeOut()
{
    m_timer.stop();
    emit delayedEditTextChanged(text());
}
