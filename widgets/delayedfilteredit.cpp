/*
 * Restarts a pause timer on each text change and emits delayedEditTextChanged on its expiry or on
 * a flush.
 */
#include "widgets/delayedfilteredit.h"

DelayedFilterEdit::DelayedFilterEdit(QWidget *parent, const QString &hint, bool compact)
    : FilterEdit(parent, hint, compact), m_delay(filterEditMsecs, [this]() { onTimeOut(); })
{
    // textChanged also covers clear(), so emptying by Escape or button is reported.
    connect(this, &QLineEdit::textChanged, this, &DelayedFilterEdit::onTextChanged);
}

DelayedFilterEdit::~DelayedFilterEdit() = default;

void DelayedFilterEdit::focusOutEvent(QFocusEvent *event)
{
    flush();
    FilterEdit::focusOutEvent(event);
}

void DelayedFilterEdit::onTextChanged()
{
    m_delay.restart();
}

void DelayedFilterEdit::onTimeOut()
{
    emit delayedEditTextChanged();
}
