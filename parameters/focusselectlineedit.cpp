#include "parameters/focusselectlineedit.h"

#include <QTimer>

FocusSelectLineEdit::FocusSelectLineEdit(QWidget *parent) : QLineEdit(parent) {}

void FocusSelectLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the event: the click that gave the focus would place the cursor and
    // undo a selection made now.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusSelectLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    deselect();
}
