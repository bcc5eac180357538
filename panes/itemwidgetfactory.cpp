/*
 * Maps a node to the widget that edits it: type() selects the concrete class, and qobject_cast
 * confirms it before the widget is built with the typed pointer. A null node, an unlisted type or
 * a failed cast yields null, so callers must test the result before using it.
 */
#include "panes/itemwidgetfactory.h"

#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "panes/inputitemwidget.h"
#include "panes/noteitemwidget.h"
#include "panes/outputitemwidget.h"
#include "panes/transformitemwidget.h"

ItemWidget *createItemWidget(QWidget *parent, Node *node)
{
    // Tested first because type() is called through the pointer.
    if (!node)
        return nullptr;
    switch (node->type()) {
    case InputNodeType:
        if (auto *input = qobject_cast<InputNode *>(node))
            return new InputItemWidget(parent, input);
        return nullptr;
    case OutputNodeType:
        if (auto *output = qobject_cast<OutputNode *>(node))
            return new OutputItemWidget(parent, output);
        return nullptr;
    case TransformNodeType:
        if (auto *transformNode = qobject_cast<TransformNode *>(node))
            return new TransformItemWidget(parent, transformNode);
        return nullptr;
    case NoteNodeType:
        if (auto *note = qobject_cast<NoteNode *>(node))
            return new NoteItemWidget(parent, note);
        return nullptr;
    default:
        return nullptr;
    }
}
