#pragma once

#include <QPlainTextEdit>

// The log pane's text: read-only, no undo, the newest 5000 lines, kept scrolled to
// the newest.
class LogTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LogTextEdit(QWidget *parent = nullptr);

    void appendMessage(const QString &text);
};
