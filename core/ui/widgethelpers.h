#pragma once

class QFont;
class QMargins;
class QRect;
class QSize;
class QString;
class QTableView;
class QTableWidget;
class QWidget;

// The widget's font, at least 12 points: the font of placeholder texts.
QFont placeholderFont(const QWidget *widget);
// Paints a grey text, word-wrapped and centred, over an empty view; boxed puts a
// rounded box behind it. Call from the widget's paint event.
void drawPlaceholderText(QWidget *widget, const QString &text, bool boxed);
// Widens each column to its header and its first maxRows cells, within 30 to 300 pixels.
void resizeTableColumnsToContents(QTableWidget *table, int maxRows);

// The width the table lacks to show all its columns, at their size hints, side by
// side without scrolling (0 when it has room): cells' widgets and the headers count.
int tableWidthShortfall(const QTableView *table);

// Window geometry kept in the preferences under a key (direct path).
void saveWidgetGeometry(QWidget *widget, const QString &key);
// Restores the saved geometry (or, with adjustIfUnsaved and nothing saved, fits the
// widget to its contents) and fits the window to its screen (fitWindowToScreen).
void restoreWidgetGeometry(QWidget *widget, const QString &key, bool adjustIfUnsaved);
// Brings a window that does not fit its screen's available area back into it: at
// most 95% of it (its least size giving way where it asks for more), centred.
void fitWindowToScreen(QWidget *window);
// The largest size a window takes on its screen: 95% of the available area, room
// left for its frame and title bar. Empty without a screen.
QSize largestWindowSize(const QWidget *window);
// The same for a window about to show (from its show event): one larger than that
// share of its screen is made smaller; one placed off the screen (by a geometry
// restored) is centred. One not placed yet is left to its dialog or the window
// manager to place, which keep it on the screen when it fits there.
void fitShownWindowToScreen(QWidget *window);

// The geometry (frame excluded) that puts a window, frame included, within the
// available area: no larger than the area leaves room for, and moved no further
// than it must. frame holds the frame's margins around the geometry.
QRect geometryWithinArea(const QRect &geometry, const QMargins &frame, const QRect &available);
// A shown window's frame margins (none where no window manager frames it).
QMargins windowFrameMargins(const QWidget *window);

int availableScreenHeight(const QWidget *widget); // 0 without a screen
int sizeHintHeight(const QWidget *widget);
