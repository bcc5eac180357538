#pragma once

class GraphScene;
class QWidget;
class TransformNode;

// Where the window opens the analysis dialogs that work on the diagram's items.
// Each runs its dialog modally through the dialog service and returns when it
// closes. parent null takes the scene's view.

// Compares the tables of the first two selected items when at least two are
// selected and every selected item is up to date; false, showing nothing, otherwise.
bool compareSelectedDatasets(GraphScene *scene, QWidget *parent = nullptr);
// Compares the column layouts of the selected items, on the same condition.
bool compareSelectedHeaders(GraphScene *scene, QWidget *parent = nullptr);

// The transform pane's key explorer for its two inputs (the upper one on top),
// opened with the transform's key and case options. OK writes the choices that
// differ back into those options as one undo step. True when an option changed:
// the pane then refreshes its editors and marks the item stale. Fewer or more
// inputs than two give the warning "2 inputs are required to explore keys.".
bool exploreKeys(TransformNode *node, QWidget *parent);
// The transform pane's duplicate explorer for its input, opened with the
// transform's matching options; OK writes back as exploreKeys does. Without one
// input, or with an input without columns or rows, a warning says so instead.
bool exploreDuplicates(TransformNode *node, QWidget *parent);
