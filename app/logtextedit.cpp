/*
 * Keeps a read-only text view as a bounded log that scrolls to its end after each message.
 */
#include "app/logtextedit.h"

#include "core/ui/textviewkeys.h"

#include <QScrollBar>

namespace {
// Counted in text blocks: a message of three lines takes three.
constexpr int MaximumLines = 5000;
}

LogTextEdit::LogTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    TextViewKeys::install(this);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(MaximumLines);
}

void LogTextEdit::appendMessage(const QString &text)
{
    appendPlainText(text);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
