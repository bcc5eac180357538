#pragma once

class QFont;
class QScreen;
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
// Restores the saved geometry (or, with adjustIfUnsaved and nothing saved that can
// be restored, fits the widget to its contents): a window left within the screens
// reopens where it was, its frame too. One whose frame then reaches beyond them is
// fitted to a dialog's share of its screen and centred there (fitWindowToScreen; a
// least size larger than that share gives way).
void restoreWidgetGeometry(QWidget *widget, const QString &key, bool adjustIfUnsaved);

int availableScreenHeight(const QWidget *widget); // 0 without a screen
int sizeHintHeight(const QWidget *widget);

// Makes a widget without a parent, not shown, a window filling the screen, for it to
// show full screen or maximised there: its native window is made and given the
// screen before its place is set, and both before it shows. (At a scale other than
// 1 a place is read in its screen's pixels; and a window shown before it is placed
// is full screen or maximised wherever the window manager first put it.)
void placeOnScreen(QWidget *window, QScreen *screen);
