#include "io/treenode.h"

namespace {
qint64 g_liveNodes = 0;
}

qint64 treeNodeCount()
{
    return g_liveNodes;
}

void resetTreeNodeCount()
{
    g_liveNodes = 0;
}

TreeNode::TreeNode(TreeNode *parent, const QString &name, const QString &value, int type)
    : m_id(g_liveNodes++), m_name(name), m_value(value), m_type(type), m_columnIndex(-1), m_parent(parent)
{
    if (m_parent)
        m_parent->m_children.append(this);
}

TreeNode::~TreeNode()
{
    if (m_parent)
        m_parent->m_children.removeAll(this);
    while (!m_children.isEmpty()) {
        TreeNode *child = m_children.takeLast();
        child->m_parent = nullptr;
        delete child;
    }
    --g_liveNodes;
}

bool TreeNode::hasNextSibling() const
{
    return m_parent && m_parent->m_children.last() != this;
}

int TreeNode::depth() const
{
    int depth = 0;
    for (const TreeNode *node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

TreeNode *TreeNode::childNamed(const QString &name) const
{
    for (TreeNode *child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

void TreeNode::setParent(TreeNode *parent)
{
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.append(this);
}

void TreeNode::appendChildren(const QList<TreeNode *> &nodes)
{
    for (TreeNode *node : nodes) {
        node->m_parent = this;
        m_children.append(node);
    }
}

QList<TreeNode *> TreeNode::takeChildren()
{
    QList<TreeNode *> taken;
    taken.swap(m_children);
    return taken;
}

QStringList TreeNode::namePath() const
{
    QStringList path;
    for (const TreeNode *node = this; node; node = node->m_parent) {
        if (!node->m_name.isEmpty())
            path.prepend(node->m_name);
    }
    return path;
}

QStringList TreeNode::recordPath() const
{
    const int level = depth();
    if (!m_parent || level == 1)
        return QStringList();
    if (m_type == 5 && level == 2) // an object that is a record
        return QStringList();
    QStringList path = m_parent->recordPath();
    // A member named "" is a part of its own; an unnamed array item is none.
    if (!m_name.isEmpty() || m_parent->m_type == 5)
        path.append(m_name);
    return path;
}
