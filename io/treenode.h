#pragma once

#include "core/positions.h"

#include <QList>
#include <QString>
#include <QStringList>

// A small name/value tree. The JSON and XML readers build one from a parsed
// document and flatten it into rows and columns; the JSON and XML writers build one
// from dotted column names to nest their output. A node owns its children and is
// made on the heap.
class TreeNode
{
public:
    // type: for JSON nodes the QJsonValue type, for XML nodes the XML node type, -1
    // for roots, record containers and the writers' column trees. With a parent the
    // node appends itself to the parent's children.
    TreeNode(TreeNode *parent, const QString &name, const QString &value, int type);
    // Leaves its parent's child list and deletes its children.
    ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    // The number of live nodes when this one was made: a tree built after
    // resetTreeNodeCount() numbers its nodes 0, 1, 2, ... in creation order.
    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    int type() const { return m_type; }
    // The column a leaf of a writer's tree stands for; -1 otherwise.
    ColumnIndex columnIndex() const { return m_columnIndex; }
    void setName(const QString &name) { m_name = name; }
    void setValue(const QString &value) { m_value = value; }
    void setColumnIndex(ColumnIndex column) { m_columnIndex = column; }

    TreeNode *parent() const { return m_parent; }
    const QList<TreeNode *> &children() const { return m_children; }
    bool hasChildren() const { return !m_children.isEmpty(); }
    bool hasParent() const { return m_parent != nullptr; }
    // It has a parent and is not the last of its children.
    bool hasNextSibling() const;
    // The number of ancestors: 0 for a root.
    int depth() const;
    // The first child of that name (case-sensitive), or null.
    TreeNode *childNamed(const QString &name) const;

    // Appends this node to the new parent's children; a previous parent's list is
    // left as it is.
    void setParent(TreeNode *parent);
    // Adopts the nodes, appended in order; a previous parent's list is left as it is.
    void appendChildren(const QList<TreeNode *> &nodes);
    // Hands the children over; they keep their parent pointer until adopted.
    QList<TreeNode *> takeChildren();

    // The non-empty names from the root down to this node, root first.
    QStringList namePath() const;
    // The column path of a node of a JSON record: nothing down to depth 1 or for the
    // object that is a record (depth 2); otherwise the parent's path and this name,
    // which an array item without a name leaves out but a member named "" keeps.
    QStringList recordPath() const;

private:
    qint64 m_id;
    QString m_name;
    QString m_value;
    int m_type;
    ColumnIndex m_columnIndex;
    TreeNode *m_parent = nullptr;
    QList<TreeNode *> m_children;
};

// The live-node counter behind TreeNode::id(). The readers reset it before they
// build a tree, so that ids and the count measure the progress of flattening.
qint64 treeNodeCount();
void resetTreeNodeCount();
