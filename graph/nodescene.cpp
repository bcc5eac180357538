/*
 * Finds an item's NodeScene by dynamic_cast; no item, no scene or another kind of scene gives
 * null.
 */
#include "graph/nodescene.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

NodeScene::~NodeScene() = default;

NodeScene *nodeSceneOf(const QGraphicsItem *item)
{
    return item ? dynamic_cast<NodeScene *>(item->scene()) : nullptr;
}
