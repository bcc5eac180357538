#pragma once

class GraphScene;
class QWidget;

// Where the window opens the analysis dialogs that work on the diagram's items.
// Each runs its dialog modally through the dialog service and returns when it
// closes. parent null takes the scene's view.

// Compares the tables of the first two selected items when at least two are
// selected and every selected item is up to date; false, showing nothing, otherwise.
bool compareSelectedDatasets(GraphScene *scene, QWidget *parent = nullptr);
// Compares the column layouts of the selected items, on the same condition.
bool compareSelectedHeaders(GraphScene *scene, QWidget *parent = nullptr);

