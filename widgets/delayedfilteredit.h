#pragma once

#include "widgets/editdelays.h"
#include "widgets/filteredit.h"

// A filter field that reports a change once the user has stopped typing for the
// filter delay (400 ms), or at once when it loses the focus with a change pending.
class DelayedFilterEdit : public FilterEdit
{
    Q_OBJECT
public:
    DelayedFilterEdit(QWidget *parent, const QString &hint, bool compact);
    // A filter holds no data of the model: a change pending at destruction is dropped.
    ~DelayedFilterEdit() override;

    bool hasPendingEdit() const { return m_delay.isPending(); }
    // Reports a pending change now; nothing when there is none.
    void flush() { m_delay.flush(); }

signals:
    void delayedEditTextChanged();

protected:
    void focusOutEvent(QFocusEvent *event) override;

protected slots:
    void onTextChanged();
    void onTimeOut();

private:
    EditDelay m_delay;
};
