#pragma once

#include <QLineEdit>

// A line edit that selects its whole text when it gets the focus, so that typing
// replaces a name, and drops the selection when the focus leaves.
class FocusSelectLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FocusSelectLineEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
