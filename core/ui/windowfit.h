#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QVector>

class QByteArray;
class QWidget;

// How a top-level window fits the available area of its screen, the one rule of the
// main window, every dialog and tool window, message box and balloon. The window's
// frame (title bar and borders, where a window manager draws them) lies within the
// area with it. The window takes no more than its share of the area, nor more than
// the area leaves it beside its frame, and no less than its least size; it moves no
// further than it must to lie within the area, and where it is larger than the area
// the top left of its frame stays on it, its title bar in reach.
//
// With several screens the area is the desktop: the available areas of all its
// screens together, which need not make a rectangle (screens of different sizes, or
// one above another). The main window, where its frame lies within the desktop, over
// two screens or across them, stays where it is; where it does not, it comes within
// the screen it is on (the one that holds its middle), moving no further than it
// must, and lies over two screens only where its least size is larger than that
// screen and the desktop has room for it. A dialog lies on one screen: where one can
// hold it whole, it is neither shrunk nor spread over two to stay nearer.

// The most of the area a window takes, across and down (1 for all of it). A share
// below 1 leaves a margin that takes the frame too: the window's largest size is
// then the same before the window manager framed it as after, and the parts laid
// out for it stay as they are.
struct ScreenShare
{
    double across = 1.0;
    double down = 1.0;
};
// Dialogs and tool windows leave a margin of the screen around them, where the
// window behind them shows.
constexpr ScreenShare DialogShare{0.95, 0.95};
// The main window may take the whole area.
constexpr ScreenShare WholeArea{1.0, 1.0};

// Whether a least size larger than the window's share of the area stands (the
// window is then larger than its share, a pane giving way where it can), or gives
// way to the share (a dialog whose parts scroll).
enum class LeastSize { Holds, GivesWay };
// Where a window that must move goes: no further than it must, to the middle of
// the area (a window whose saved place belongs to another screen), or within the
// screen it is on however much it must give up to stay there (a window moved onto
// that screen by the user).
enum class Placement { Nearest, Centred, OnItsScreen };

// The largest size of a window (its frame left out) at the share of the area, with
// room for its frame. Never empty.
QSize largestSizeInArea(const QRect &available, const QMargins &frame, ScreenShare share);
// The geometry (frame left out) that puts a window, now at geometry with frame
// margins around it, within the available area by the rule above: at most its
// largest size there, at least least, moved no further than it must.
QRect geometryWithinArea(const QRect &geometry, const QMargins &frame, const QSize &least, const QRect &available,
                         ScreenShare share);
// The same on a desktop of several available areas: the window, frame included,
// lies within one of the largest rectangles the areas make together. The main
// window (the whole area its share) stays where it lies within one; else of the
// rectangles, one that holds it within the screen it is on, then one that reaches
// that screen, then the one where it keeps the most of its size, then the one where
// it moves least. A window that takes a share of its screen (a dialog) lies on one
// screen wherever one can hold it; of those, one where it keeps its whole size,
// then the one where it moves least (a dialog whose least size holds: the one where
// it keeps the most of its size, then the one where it moves least). The rectangles
// are worked out once for each desktop (until its screens change), not at every
// fit. Values beyond any screen's (a damaged settings file) count as the farthest a
// window can reach, so that no sum overflows.
QRect geometryWithinDesktop(const QRect &geometry, const QMargins &frame, const QSize &least,
                            const QVector<QRect> &areas, ScreenShare share, LeastSize rule = LeastSize::Holds);
// Whether the rectangle lies wholly within the areas taken together.
bool liesWithin(const QRect &rect, const QVector<QRect> &areas);

// A screen as Qt 5 gives it: its geometry and available area in device-independent
// pixels, counted from its top left, which stays where it is in the platform's
// pixels; and its device pixel ratio. A window's geometry is in the pixels of its
// own screen: at 200% a window on the left of two screens side by side counts from
// 0, one on the right from the right screen's top left in the platform's pixels.
struct DesktopScreen
{
    QRect geometry;
    QRect available;
    qreal ratio = 1.0;
};
// The available areas of the screens in the pixels of the one at index in, in which
// they meet as they do on the desktop. Empty where there is no such screen.
QVector<QRect> areasInPixelsOf(const QVector<DesktopScreen> &screens, int in);
// The index of the screen that a window placed at frame (in that screen's pixels)
// and not shown yet opens on; -1 for none.
int screenOfPlacedFrame(const QRect &frame, const QVector<DesktopScreen> &screens);
// A geometry in the pixels of the screen at index from, in those of the screen it
// lies on (the one that holds its middle, else most of it), where Qt places it.
QRect inPixelsOfItsScreen(const QRect &geometry, const QVector<DesktopScreen> &screens, int from);

// The available area of the window's screen; empty without a screen. A window not
// shown yet opens on the screen its place lies on, or, not placed, on its parent's.
QRect availableArea(const QWidget *window);
// The available areas of every screen of the window's desktop, in the pixels of the
// window's screen (in which its geometry is); empty without a screen.
QVector<QRect> desktopAreas(const QWidget *window);
// A shown window's frame margins (none where no window manager frames it, or has not
// framed it yet).
QMargins windowFrameMargins(const QWidget *window);
// The largest size a window takes on its screen at the share, its frame left out.
// Empty without a screen.
QSize largestWindowSize(const QWidget *window, ScreenShare share = DialogShare);
// Brings the window within the desktop by the rule above: as it shows, when its
// least size grew, after it left the maximised state. A window not placed yet (by its
// code or on the screen) is only sized, by its screen: its dialog or the window
// manager places it, and keeps it on the screen. A centred window comes to the
// middle of its screen. A maximised, full-screen or minimised window is left to the
// window manager. A window not framed yet is fitted with the frame the window
// manager draws around the program's other windows.
void fitWindowToScreen(QWidget *window, ScreenShare share = DialogShare, LeastSize least = LeastSize::Holds,
                       Placement placement = Placement::Nearest);
// The same for a window that keeps at least the size kept where that is larger than
// its least size (a size the window has on purpose, larger than the screen).
void fitWindowToScreen(QWidget *window, ScreenShare share, const QSize &kept);
// Restores a geometry that QWidget::saveGeometry stored: its state, and the window
// at its place and size as they were, its frame where it was. (Qt's own restoring
// moves a window whose title bar lies near the screen's top a little lower at every
// reopening.) False, and nothing changed, where there is no such geometry, it was
// stored at another scale, or no desktop can hold it (numbers beyond any screen's, a
// damaged settings file). savedFrame, where given, receives the frame as stored.
bool restoreSavedGeometry(QWidget *window, const QByteArray &saved, QRect *savedFrame = nullptr);
// Gives a window whose least size gave way to its screen (LeastSize::GivesWay) the
// least size its parts ask for again: on another screen it gives way to that
// screen's, as far as it must.
void restoreLeastSize(QWidget *window);
// Keeps a window that its code placed, and that is not on the screen yet, where it
// was placed until it is, whatever the window system reports of it meanwhile (where
// it was made, at the desktop's top left, on whichever screen is there). A place
// kept already (its geometry restored) stays.
void keepPlaceAsItShows(QWidget *window);
// Resizes the window to size as far as its share of the screen allows, and keeps it
// within the screen (a window that widens or grows taller to show its parts).
void resizeWithinScreen(QWidget *window, const QSize &size, ScreenShare share = DialogShare);
