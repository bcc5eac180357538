#pragma once

#include <QList>

class Node;
class QGraphicsItem;

// What a node asks of the scene that holds it while the user points at it and
// drags it. The diagram's scene implements it; in any other scene (or none) a node
// never waits for a connection and never snaps.
class NodeScene
{
public:
    virtual ~NodeScene();

    // A connection is being drawn: nodes show no connect-from button meanwhile.
    virtual bool isConnecting() const = 0;
    virtual bool snapToGrid() const = 0;
    // Moves each node's centre to the nearest grid point, keeping stacked nodes
    // visible.
    virtual void snapNodesToGrid(const QList<Node *> &nodes) = 0;
};

// The NodeScene of the item's scene, or null.
NodeScene *nodeSceneOf(const QGraphicsItem *item);
