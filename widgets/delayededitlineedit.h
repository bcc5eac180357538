#pragma once

#include "widgets/editdelays.h"
#include "widgets/highlightemptylineedit.h"

// A line edit (framed while empty) that reports the user's edit once the user has
// stopped typing for the edit delay (1000 ms), or at once when it loses the focus
// with an edit pending. Text set by the program is not reported.
class DelayedEditLineEdit : public HighlightEmptyLineEdit
{
    Q_OBJECT
public:
    explicit DelayedEditLineEdit(QWidget *parent = nullptr);
    // A pending edit is reported first, so text typed just before a close is kept.
    // An owner that is itself being destroyed flushes in its own destructor: by the
    // time its children go, its slots must not run.
    ~DelayedEditLineEdit() override;

    bool hasPendingEdit() const { return m_delay.isPending(); }
    // Reports a pending edit now (before a save, an undo or a run); nothing when
    // there is none.
    void flush() { m_delay.flush(); }

signals:
    void delayedEditTextChanged(const QString &text);
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

protected slots:
    void onTextChanged();
    void onTimeOut();

private:
    EditDelay m_delay;
};
