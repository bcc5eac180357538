#pragma once

#include "document/documentformat.h"

#include <QDomElement>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

class InputNode;
class Node;
class NoteNode;
class OutputNode;
class TransformNode;

// The elements of the diagram's items, one function per kind and direction.
// Writers set the attributes in the order of the format; readers take the defaults
// and conversions of the format and return a new item that the caller owns, with
// the given id and the stored position.

// What reading an item needs to know about the document it comes from.
struct ReadContext
{
    int version = documentFormatVersion;
    // meta/doc_path as stored, with '/' separators: where the document was saved.
    QString storedDocumentPath;
    // The file being read.
    QString documentPath;
};

// The containers of the diagram's items, each holding the elements of one kind of
// item (Node::type), in the order a save writes them: inputs, transforms, outputs,
// then notes.
struct ItemContainer
{
    int nodeType;
    const char *tag;
    const char *itemTag;
};
extern const ItemContainer savedItemContainers[4];
// Where a save writes an item: its kind's place among savedItemContainers.
int savedKindRank(const Node *node);

QDomElement inputElement(QDomDocument &document, const InputNode &node);
QDomElement transformElement(QDomDocument &document, const TransformNode &node);
QDomElement outputElement(QDomDocument &document, const OutputNode &node);
QDomElement noteElement(QDomDocument &document, const NoteNode &node);

InputNode *inputFromElement(const QDomElement &element, int id, const ReadContext &context);
OutputNode *outputFromElement(const QDomElement &element, int id, const ReadContext &context);
NoteNode *noteFromElement(const QDomElement &element, int id);

// Both position attributes of inputs, transforms and outputs.
void setPositionAttributes(QDomElement &element, const QPointF &position);
// pos_v12 when it can be read; else, with legacyFallback, pos when it can; (0, 0)
// otherwise.
QPointF positionAttribute(const QDomElement &element, bool legacyFallback);
// A position is stored, but positionAttribute could read none of it.
bool hasUnreadablePosition(const QDomElement &element, bool legacyFallback);

// One parameter element: its key, its value attribute and its column_names
// attribute (the names of the columns it named), both exactly as stored: the
// parameter decodes their fields itself.
struct ParameterText
{
    QString key;
    QString text;
    QString columnNames;
};
// Every parameter element of a transform element, in document order.
using ParameterTexts = QList<ParameterText>;
ParameterTexts parameterTexts(const QDomElement &transformElement);
// The stored text of a parameter with the renamed option values of older versions
// replaced; the text otherwise unchanged.
QString upgradedParameterText(int transformTypeId, const QString &key, const QString &text, int version);

// Where a path stored in a document that has moved since it was saved is found
// now: the same place relative to the document, when that exists. Otherwise the
// path unchanged. Inputs need the file, outputs its folder.
QString movedInputPath(const QString &path, const ReadContext &context);
QString movedOutputPath(const QString &path, const ReadContext &context);
