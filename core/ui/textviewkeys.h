#pragma once

#include <QObject>

class QWidget;

// A read-only text view (a QPlainTextEdit or QTextEdit) with the keyboard focus
// takes Select All and Copy itself, as an editable one does: a window's shortcut
// for the same keys (the diagram's Select All) would otherwise take them first.
class TextViewKeys : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the view; it goes with the view.
    static void install(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextViewKeys(QObject *parent);
};
