#pragma once

// Registers the pane layer's dialogs with the layers below that ask through hooks:
// the worksheet choosers and the file-type question of an unknown extension.
// Called once when the window's item pane is made; calling it again does no harm.
void registerPaneDialogs();
