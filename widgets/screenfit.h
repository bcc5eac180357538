#pragma once

#include <QEvent>

class QWidget;

// Fits a dialog or tool window to its screen as it shows (call from its show event,
// or from an event filter seeing it). Where its parts ask for more room than the
// screen has (a dialog at 200% on a small screen), they go into a scrolled area,
// all but its last row, which holds its buttons and stays in view; then the window
// takes no more than a dialog's share of the screen (fitWindowToScreen). On a
// screen with room enough the window is left as it is.
void fitDialogToScreen(QWidget *window);

// Keeps a shown dialog or tool window within its screen as its parts change after
// it showed (a refill, a run, more columns), and as it comes onto another screen.
// Call from an event filter that sees the window's events before the window does
// (the main window's sees them all): before its layout would make it larger than
// the screen, its parts go into the scrolled area; a size given to it beyond its
// share of the screen is bounded, and one that reaches past the screen's edge moves
// back within it. On another screen it takes the least size that screen leaves it,
// as it would opening there, and fits it. True when the event is used up.
bool keepDialogWithinScreen(QWidget *window, QEvent *event);
// Sent to a shown dialog or tool window that came onto another screen, before it is
// fitted to that screen: a window that lays out its parts by the room its screen
// gives them (on two lines rather than one, one table above the other) lays them
// out anew for that room.
QEvent::Type screenRoomChangedEvent();
// Makes a dialog or tool window at least as large as its parts ask for, as far as
// its screen allows; a shown one scrolls what does not fit, as fitDialogToScreen.
void growDialogToParts(QWidget *window);
