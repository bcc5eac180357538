#pragma once

#include <QScrollArea>

// A frameless scroll area for a form. It asks for its form's whole size, so that a
// form with room shows as it would without a scroll area, but lets a layout shorten
// it to a scroll bar's height: a long form then scrolls up and down instead of
// making the window taller than the screen. A form narrower than it can be scrolls
// sideways rather than being cut off. The field that takes the keyboard focus is
// scrolled into view.
class FormScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FormScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
};
