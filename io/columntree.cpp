/*
 * Splits column names at their dots into a tree of parts, worked out once per dataset, and then
 * repeats that tree as nodes for each row. The parts lie in one list with each parent before its
 * children, and addRow() depends on that order to find a parent's node already made.
 */
#include "io/columntree.h"

#include "core/dataset.h"
#include "io/treenode.h"

#include <QHash>
#include <QPair>

QStringList columnNameParts(const QString &name)
{
    QStringList parts = name.split(QLatin1Char('.'));
    // The last part takes the surplus, dots included: were MaxDepth 3, a.b.c.d would give a, b and
    // c.d.
    if (parts.size() > ColumnTree::MaxDepth) {
        const QStringList rest = parts.mid(ColumnTree::MaxDepth - 1);
        parts = parts.mid(0, ColumnTree::MaxDepth - 1);
        parts.append(rest.join(QLatin1Char('.')));
    }
    return parts;
}

ColumnTree::ColumnTree(const Dataset &dataset)
{
    // The first node of each name under each parent, for the reuse of groups.
    QHash<QPair<int, QString>, int> firstNamed;
    const QStringList names = dataset.columnNames();
    for (int c = 0; c < names.size(); ++c) {
        const QStringList parts = columnNameParts(names.at(c));
        int parent = -1;
        for (int i = 0; i < parts.size(); ++i) {
            const QPair<int, QString> key(parent, parts.at(i));
            const auto found = firstNamed.constFind(key);
            const bool last = i == parts.size() - 1;
            if (!last && found != firstNamed.constEnd()) {
                parent = found.value();
                continue;
            }
            if (last && found != firstNamed.constEnd()) {
                // A column named like a group made by earlier columns (a.b, then a)
                // gives that group its value, as a column a before a.b does: the
                // writers then keep both.
                Part &group = m_parts[found.value()];
                // Only the first such column fills the group: after a.b and a, a second a gets a
                // node of its own, while a later a.c still joins the first a.
                if (group.column < 0) {
                    group.column = c;
                    break;
                }
            }
            m_parts.append({parent, parts.at(i), last ? c : -1});
            const int made = m_parts.size() - 1;
            if (found == firstNamed.constEnd())
                firstNamed.insert(key, made);
            parent = made;
        }
    }
}

TreeNode *ColumnTree::addRow(TreeNode *parent, const RowView &cells) const
{
    auto *row = new TreeNode(parent, QString(), QString(), -1);
    QVector<TreeNode *> made(m_parts.size());
    for (int i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts.at(i);
        // A group without a column, and a cell past the end of a short row, get a null string.
        const QString value = part.column >= 0 && part.column < cells.size() ? cells.at(part.column) : QString();
        TreeNode *node = new TreeNode(part.parent < 0 ? row : made.at(part.parent), part.name, value, -1);
        node->setColumnIndex(ColumnIndex(part.column));
        made[i] = node;
    }
    return row;
}

TreeNode *buildColumnTree(const Dataset &dataset, bool removeEmpty)
{
    auto *root = new TreeNode(nullptr, QString(), QString(), -1);
    const ColumnTree tree(dataset);
    for (int r = 0; r < dataset.rowCount(); ++r)
        tree.addRow(root, dataset.rowView(RowIndex(r)));
    if (removeEmpty)
        removeEmptyLeaves(root);
    return root;
}

// Works from the leaves up: with b and c under a both empty, they go, then a, then the row itself
// if nothing else is in it. A node without a parent stays. True means that node is deleted and
// must not be used again.
bool removeEmptyLeaves(TreeNode *node)
{
    const QList<TreeNode *> children = node->children();
    for (TreeNode *child : children) {
        if (!child->hasChildren() && child->value().isEmpty())
            delete child;
        else
            removeEmptyLeaves(child);
    }
    if (node->value().isEmpty() && !node->hasChildren() && node->hasParent()) {
        delete node;
        return true;
    }
    return false;
}
