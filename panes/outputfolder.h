#pragma once

class QString;

// The folder last used for output data, as the application keeps it for its file
// dialogs: native, ending with a separator; empty until one was used. Without the
// application object (tests, tools) the panes keep it for the run themselves.
QString lastOutputFolder();
// Remembers the folder of filePath as the folder last used for output data.
void rememberOutputFolder(const QString &filePath);
