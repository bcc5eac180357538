#pragma once

#include "core/ui/desktopopener.h"

#include <QMessageBox>

#include <functional>

class QColor;
class QIcon;
class QMimeData;
class QPixmap;
class QString;
class QWidget;

// Helpers shared by the windows, panes, diagram items and dialogs. GUI thread only.

// Message boxes titled with the product name; the button pressed.
QMessageBox::StandardButton criticalBox(QWidget *parent, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warningBox(QWidget *parent, const QString &text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton informationBox(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The first top-level widget of the class MainWindow, or null.
QWidget *mainWindow();
// The path of the document open in the main window (empty for a new one) and
// whether it re-runs changed items automatically; the main window offers
// documentPath() and isAutoRunChecked() as invokable methods.
QString currentDocumentPath();
bool isAutoRunOn();
// How many times currentDocumentPath() has been called: a computation during which
// it grows depends on where the document is saved.
quint64 documentPathReads();

// 1 light or 2 dark: the preference "ui_theme" when it chooses one, else the
// system's appearance.
int effectiveUiTheme();
// ":/icons/light/<fileName>" or ":/icons/dark/<fileName>" by the appearance.
QString themedIconPath(const QString &fileName);
QPixmap themedPixmap(const QString &fileName);
// The themed picture; in the dark appearance with a dimmed disabled form. A name
// without a picture gives a null icon.
QIcon themedIcon(const QString &fileName);
// The main window's highlight colour (the application's without a main window).
QColor highlightColor();

// The text of a drop or paste; CSV data is preferred over plain text.
QString mimeDataText(const QMimeData *data);
// Open the mail program or the browser; false when nothing could open the address.
// When the program that opens it fails afterwards (no mail program, no browser),
// failed is called then with its reason (openDesktopUrl).
bool openMailTo(const QString &address, const QString &cc, const QString &bcc, const QString &subject,
                const QString &body, const DesktopOpenFailed &failed = {});
bool openWebPage(const QString &pageAddress, const DesktopOpenFailed &failed = {});

// A random int in 0 to n - 1; 0 when n is not positive.
int randomInt(int n);
// The angle brought into [0, 2 pi); 0 for an angle that is not finite.
double normalizeAngle(double radians);
