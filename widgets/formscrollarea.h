#pragma once

#include <QScrollArea>

// A frameless scroll area for a form. In a layout it takes the room its form would
// take without it: its size hint and least size are the form's. Its holder can
// tell it the room there is: it then asks for no more than that at least (nor less
// than shortestHeight), and the form scrolls up and down instead of making the
// window taller than the screen. A form narrower than its least width scrolls
// sideways rather than being cut off. The field that takes the keyboard focus is
// scrolled into view.
class FormScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FormScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least height at which it still shows some of the form and a scroll bar.
    int shortestHeight() const;
    // The height its holder has left for it beside its other parts at their least.
    void setRoom(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);

    int m_room = QWIDGETSIZE_MAX;
};
