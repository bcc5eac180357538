#pragma once

#include <QLineEdit>

// A line edit whose context menu inserts the control characters a single-line
// field cannot take from the keyboard: carriage return, line feed, tab and null.
// An insertion counts as a user edit (textEdited is emitted).
class LineEditWithInsertControlChars : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditWithInsertControlChars(QWidget *parent = nullptr);
    ~LineEditWithInsertControlChars() override;

protected slots:
    void onInsertLf();
    void onInsertCr();
    void onInsertTab();
    void onInsertNul();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
