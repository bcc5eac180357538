#pragma once

class MainWindow;
class PictureDialogs;
class Pictures;
class QString;

// The pictures of a window holding the sales example, run and with the picture
// dialog service installed. Both leave the diagram as they found it, apart from
// outputs' files written into workFolder.

// Every kind of item pane: an input of each input format and from the clipboard, an
// output of each output format, a note, every transform fed by the example's inputs,
// and the tabs of an input's pane; with the editors those panes open.
void savePanes(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs, const QString &workFolder);
// Every dialog the window opens, through the menu action or function that opens it.
void saveDialogs(MainWindow &window, Pictures &pictures, PictureDialogs &dialogs, const QString &workFolder);
// The window with its pop-up menus open: the How Do I? questions and the Help menu.
void saveMenus(MainWindow &window, Pictures &pictures);
