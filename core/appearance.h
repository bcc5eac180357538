#pragma once

// Whether the system asks applications for a dark appearance: true when the
// platform palette's window colour is dark; false without a GUI application.
bool windowsUsesDarkTheme();

// Whether the system can follow a dark appearance; always so here.
bool isWindows10Version1809OrLater();
