#include "widgets/delayedfilteredit.h"

#include "widgets/editdelays.h"

DelayedFilterEdit::DelayedFilterEdit(QWidget *parent, const QString &hint, bool compact)
    : FilterEdit(parent, hint, compact)
{
    connect(this, &QLineEdit::textChanged, this, &DelayedFilterEdit::onTextChanged);
    connect(&m_timer, &QTimer::timeout, this, &DelayedFilterEdit::onTimeOut);
}

DelayedFilterEdit::~DelayedFilterEdit() = default;

void DelayedFilterEdit::flush()
{
    if (m_timer.isActive())
        onTimeOut();
}

void DelayedFilterEdit::focusOutEvent(QFocusEvent *event)
{
    flush();
    FilterEdit::focusOutEvent(event);
}

void DelayedFilterEdit::onTextChanged()
{
    restartDelay(m_timer, filterEditMsecs());
}

void DelayedFilterEdit::onTimeOut()
{
    m_timer.stop();
    emit delayedEditTextChanged();
}
