#include "core/ui/textviewkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

TextViewKeys::TextViewKeys(QObject *parent) : QObject(parent) {}

void TextViewKeys::install(QWidget *view)
{
    if (view)
        view->installEventFilter(new TextViewKeys(view));
}

bool TextViewKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy)) {
        // Accepted, the keys are no shortcut: they reach the view as a key press.
        key->accept();
        return true;
    }
    return false;
}
