#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QStringList>

class QFont;

// The text of a question or message that may name files, fitted to the room its
// window has on the screen. GUI thread only.

// The lines a plain text is drawn in at most width pixels wide: broken at spaces
// and after path separators where a line has them, anywhere in a word too long for
// a line (a deep path, a long file name). Unwrapped (each line of the text on one)
// when width is negative. Joined again they give the text, its line breaks left
// out: a break is only where a line ends, never a character put in.
QStringList wrappedLines(const QString &text, const QFont &font, int width);

// A plain-text label that wraps as wrappedLines does, so that no part of a long path
// is cut off at its right edge. Its text stays exactly as given (for a screen
// reader, a test, a copy). Its size hint is the text unwrapped, as it reads best;
// its least width one character. Drawn from its top left.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Its margins and frame, on both sides.
    QSize extent() const;
    // The text's size in lines at most width wide (unwrapped when negative).
    QSize textSize(int width) const;
};

// A scroll area without a frame of its own (a style sheet may give it one) that
// shows a word-wrapping label's text whole within the room it is given: unwrapped
// where that fits, else wrapped at the room's width; taller than the room, it
// scrolls up and down. It takes the label.
class MessageTextArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit MessageTextArea(QLabel *label, QWidget *parent = nullptr);

    QLabel *label() const;
    // Sizes the area (its least and preferred size, its frame included) for the room.
    void fitToRoom(const QSize &room);
    // Fits it to the room its window has on its screen (largestWindowSize) beside
    // the window's other parts, as the window's layout places them.
    void fitToWindowRoom();

    QSize sizeHint() const override;

private:
    QSize m_fitted;
};
