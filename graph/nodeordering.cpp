#include "graph/nodeordering.h"

#include "graph/node.h"

#include <QVector>

#include <cmath>

namespace {

struct Placed
{
    Node *node;
    double x;
    double y;
    int id;
};

// The tolerance makes these orders intransitive (0, 0.6 and 1.2 are pairwise
// aligned, the ends are not), which a library sort may not be given. A stable
// insertion sort is defined for any order and ample for the size of a diagram.
template <typename Before>
void sortPlaced(QList<Node *> &nodes, Before before)
{
    QVector<Placed> placed;
    placed.reserve(nodes.size());
    for (Node *n : nodes)
        placed.append({n, n->pos().x(), n->pos().y(), n->id()});
    for (int i = 1; i < placed.size(); ++i) {
        const Placed item = placed.at(i);
        int j = i;
        while (j > 0 && before(item, placed.at(j - 1))) {
            placed[j] = placed.at(j - 1);
            --j;
        }
        placed[j] = item;
    }
    nodes.clear();
    for (const Placed &p : placed)
        nodes.append(p.node);
}

} // namespace

void sortNodesByXThenY(QList<Node *> &nodes)
{
    sortPlaced(nodes, [](const Placed &a, const Placed &b) {
        if (std::abs(a.x - b.x) >= 1.0)
            return a.x < b.x;
        return a.y < b.y;
    });
}

void sortNodesByY(QList<Node *> &nodes)
{
    // A tie must not fall back on the list's order: the inputs of a transform come
    // in connection order, which saving a document rewrites.
    sortPlaced(nodes, [](const Placed &a, const Placed &b) {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x < b.x;
        return a.id < b.id;
    });
}

void sortNodesByYThenX(QList<Node *> &nodes)
{
    sortPlaced(nodes, [](const Placed &a, const Placed &b) {
        if (std::abs(a.y - b.y) >= 1.0)
            return a.y < b.y;
        return a.x < b.x;
    });
}
