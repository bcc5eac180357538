#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include <optional>

class QScrollBar;

// A frameless scroll area for a form. In a layout it takes the room its form would
// take without it: its size hint and least size are the form's. Its holder can
// tell it the room there is: it then asks for no more than that at least (nor less
// than shortestHeight), and the form scrolls up and down instead of making the
// window taller than the screen. A form narrower than its least width scrolls
// sideways rather than being cut off. A field the keyboard focus moves to from the
// keyboard or the program is scrolled into view (followFocus).
//
// Not a QScrollArea: style sheets give the controls inside one a look of their own
// (the dark one paints the disabled ones on a background of its own), and a form
// keeps its look.
class FormScrollArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit FormScrollArea(QWidget *parent = nullptr);

    // The form becomes a child of the viewport, filling it at least.
    void setWidget(QWidget *form);
    QWidget *widget() const { return m_form; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least height at which it still shows some of the form and a scroll bar.
    int shortestHeight() const;
    // The height its holder has left for it beside its other parts at their least.
    void setRoom(int height);
    // How short a room may make it: shortestHeight unless set. A holder whose other
    // parts come first sets it lower; below shortestHeight the form shows in a strip
    // without scroll bars.
    void setShortestRoom(int height);
    // The same across: it then asks for no more width than that at least, and the
    // form scrolls sideways instead of making the window wider than the screen.
    void setWidthRoom(int width);
    // Scrolls a control of the form wholly into view, its top left first where it
    // is larger than the view.
    void showControl(QWidget *control);
    // Brings a control of the form that does not show at all into view by
    // scrolling up or down only (wholly, its top first where it is taller than the
    // view): the form keeps its left edge, where its labels are. A control that
    // shows in part, or lies beside the view, leaves the form where it is.
    void revealControl(QWidget *control);
    // The focus moved to a control of the form, for the reason given; clickedAt is
    // where the user last clicked (on the screen), empty where a key was pressed
    // since. Brings the control into view, and never moves the form from under the
    // mouse.
    void followFocus(QWidget *control, Qt::FocusReason reason, const std::optional<QPoint> &clickedAt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layOutForm();

    QPointer<QWidget> m_form;
    int m_room = QWIDGETSIZE_MAX;
    int m_shortestRoom = -1;
    int m_widthRoom = QWIDGETSIZE_MAX;
    // What the form's rows and texts that wrap at the area's width add to its height.
    int m_wrapping = 0;
};

// The least height at which a vertical scroll bar still shows its arrows and a
// handle of the style's least length. Its size hint can ask for more: under the
// dark style sheet a groove twice the handle's least length.
int leastScrollBarHeight(const QScrollBar *bar);
