#pragma once

#include <functional>

class QObject;
class QString;
class QUrl;

// Opens addresses (help pages, web pages, mail) with the desktop's programs.
//
// xdg-open starts even where it then finds no browser or mail program, prints "no
// method available" and ends with an error; started detached, as the desktop
// services start it, that failure would go unseen. So xdg-open is run as a child
// whose end is watched, without waiting for it. Without xdg-open on the PATH the
// desktop services try what else they know (the BROWSER variable, the desktop's own
// opener), which tells only whether something started.
//
// Returns false at once when nothing can open the address. Otherwise true; when the
// opener then cannot start, crashes or ends with an error, failed is called later,
// once, from the event loop, with the opener's reason for the user: what became of
// it and the last line of its error output ("xdg-open ended with exit status
// 3:\nxdg-open: no method available ..."). An opener that is still running when the program ends
// is left running (it may be the browser itself); the file that holds its error output
// has lost its name by the time this returns, so none is left in the temporary folder.
// GUI thread only.
using DesktopOpenFailed = std::function<void(const QString &reason)>;
bool openDesktopUrl(const QUrl &url, const DesktopOpenFailed &failed);

// While a scheme ("file", "https", "mailto", ...) has a handler here, its addresses go
// to the receiver's method, a slot taking a const QUrl& (as with
// QDesktopServices::setUrlHandler), never to a program; openDesktopUrl then returns
// true. Tests record the addresses this way.
void setDesktopUrlHandler(const QString &scheme, QObject *receiver, const char *method);
void unsetDesktopUrlHandler(const QString &scheme);

// The openers started by openDesktopUrl that have not ended yet.
int runningDesktopOpeners();
