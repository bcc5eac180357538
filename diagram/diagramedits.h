#pragma once

#include "transforms/framework/transformcatalogue.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>

class GraphScene;
class Node;
class NoteNode;
class Transform;
class TransformNode;

// The edits of the diagram that make input and output items or need the transform
// registry, for the window, the action pane and the graph pane's menus. Each call
// is one undo step; what it adds ends selected, the scene emits nodesAdded() and,
// with automatic running on, runs what changed. Refusals and problems reach the
// user through the scene's showWarningMessage or the dialog service.

// One input per path, in a column going down from pos (a null pos: below the
// diagram). Excel workbooks ask which worksheets to take, one input each; an
// extension without a file type asks for one (cancelled: skipped); output-only
// types are skipped; blocked extensions are named in one warning. Undo step
// "add file(s)". The inputs added.
QList<Node *> addInputFiles(GraphScene &scene, const QStringList &paths, QPointF pos = QPointF());
// One file input at (pos.x, pos.y + yOffset), then yOffset grows by one grid
// column (239.4): the inputs of one call form a column. Null when the path has no
// input type. Opens no undo step.
Node *addFileInput(GraphScene &scene, const QString &path, const QString &sheet, QPointF pos, double &yOffset);
// The files of a folder and its subfolders as inputs: nothing but the critical box
// "More than %1 files found." when there are more than 1000.
QList<Node *> addInputFolder(GraphScene &scene, const QString &folder, QPointF pos = QPointF());
// Dropped or chosen files and folders, as the window takes them: a URL that is not
// a local file is reported and skipped, a folder gives its files (at most 1000),
// five files or more are added only after "Add %1 files?". A project document
// among them is not added: its path goes to *documentToOpen (may be null) instead.
QList<Node *> addInputUrls(GraphScene &scene, const QList<QUrl> &urls, QPointF pos, QString *documentToOpen);
// The absolute paths of the files inside dir (and its subfolders when recursive),
// files before folders, names ascending. Stops once more than maxFiles are listed,
// setting limitReached; nothing when it is set already.
QStringList listFilesRecursively(const QString &dir, int maxFiles, bool &limitReached, bool recursive);
// An input holding the text (its format guessed from the text). Undo step "add
// clipboard". Null for empty text.
Node *addClipboardInput(GraphScene &scene, const QString &text, QPointF pos = QPointF());
// An output writing path after the one selected node. Undo step "add output".
// Null, changing nothing, unless exactly one node is selected. An Excel output
// whose table is larger than the format holds gets a warning.
Node *addOutput(GraphScene &scene, const QString &path, int fileType);
// Undo step "add note".
NoteNode *addNote(GraphScene &scene, QPointF pos);
// A transform of that kind after the selection, or inserted into the one selected
// connection. Undo step "add '<name>'". A selection that does not fit adds nothing
// and shows addTransformRefusal's text; null then.
TransformNode *addTransform(GraphScene &scene, const Transform *prototype);
TransformNode *addTransform(GraphScene &scene, TransformType type);
// Why a transform of that kind cannot follow the selection ("Selected: 1 input.\nTo
// add a 'Join' transform you need to first select 2 input items in the Center
// pane."); empty when it can.
QString addTransformRefusal(const GraphScene &scene, const Transform *prototype);
QString addTransformRefusal(const GraphScene &scene, TransformType type);
// Removes the connections of the selected items (Node::Outgoing, Incoming or
// AllConnections) in an undo step "disconnect", after asking when column options
// downstream would be reset. False when the user declined.
bool disconnectSelected(GraphScene &scene, int direction);
