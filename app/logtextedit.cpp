#include "app/logtextedit.h"

#include <QScrollBar>

namespace {
constexpr int MaximumLines = 5000;
}

LogTextEdit::LogTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(MaximumLines);
}

void LogTextEdit::appendMessage(const QString &text)
{
    appendPlainText(text);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
