#include "panes/itemwidgetfactory.h"

#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "panes/dataitemwidget.h"
#include "panes/noteitemwidget.h"
#include "panes/transformitemwidget.h"

ItemWidget *createItemWidget(QWidget *parent, Node *node)
{
    if (!node)
        return nullptr;
    switch (node->type()) {
    case InputNodeType:
    case OutputNodeType:
        return new DataItemWidget(parent, node);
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
