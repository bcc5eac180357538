#pragma once

class ItemWidget;
class Node;
class QWidget;

// The editing pane of the node's kind, a child of parent; null for a node of no
// kind that has a pane. Every pane the item pane shows is made here.
ItemWidget *createItemWidget(QWidget *parent, Node *node);
