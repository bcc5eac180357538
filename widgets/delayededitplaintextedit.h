#pragma once

#include "widgets/editdelays.h"

#include <QPlainTextEdit>

// A plain-text edit that reports a change once typing has paused for the edit delay
// (1000 ms), or at once when it loses the focus with a change pending. The text
// given to the constructor is not reported; text set later is.
class DelayedEditPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    DelayedEditPlainTextEdit(QWidget *parent, const QString &text);
    // A pending change is reported first, so text typed just before a close is kept.
    // An owner that is itself being destroyed flushes in its own destructor: by the
    // time its children go, its slots must not run.
    ~DelayedEditPlainTextEdit() override;

    bool hasPendingEdit() const { return m_delay.isPending(); }
    // Reports a pending change now (before a save, an undo or a run); nothing when
    // there is none.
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
