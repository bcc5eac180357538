#pragma once

#include <QObject>

// While a popup is open (a drop-down list, a completer's list, a menu), the keys
// that move within it are its own: Home, End, Page Up, Page Down and the arrows,
// with or without Ctrl and Shift, reach it rather than a shortcut of the window
// beneath (the item pane's End, the main window's Ctrl+arrows), which would
// otherwise take them first. One filter on the application serves every popup.
class PopupKeys : public QObject
{
    Q_OBJECT

public:
    // Installs the filter, once for the application's life.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PopupKeys(QObject *parent);
};
