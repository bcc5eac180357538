#pragma once

#include <QObject>

class QWidget;

// Lets a combo box or spin box take the mouse wheel only while it has keyboard
// focus; otherwise the wheel goes on to the enclosing scroll area, so scrolling a
// pane never changes the value under the pointer.
class MouseWheelEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit MouseWheelEventFilter(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Strong focus (no focus by the wheel) and the filter above, owned by the widget.
void installWheelFilter(QWidget *widget);
