#pragma once

#include <QList>

class Node;

// Sort a list of nodes in place by their positions on the canvas (top-left corners).
// Positions closer than 1.0 count as aligned, so boxes meant to line up form one
// column or row. Nodes whose keys compare equal keep their order in the list
// (except in sortNodesByY, which has no equal keys).

// Left to right, then top to bottom within a column: the order of a run.
void sortNodesByXThenY(QList<Node *> &nodes);
// Top to bottom: the order of a transform's inputs and of siblings. Nodes at the
// same height go left to right, then by id, so the order never depends on the list.
void sortNodesByY(QList<Node *> &nodes);
// Top to bottom, then left to right within a row: keyboard stepping and find.
void sortNodesByYThenX(QList<Node *> &nodes);
