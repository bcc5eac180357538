#pragma once

#include <QString>
#include <QVector>

class Dataset;
class RowView;
class TreeNode;

// The tree in which the JSON and XML writers nest a table's columns: under a row
// node, each column name is split at '.' into parts, an inner part reusing the
// first group of that name and a last part making the leaf that holds the cell.
// The shape depends on the column names alone, so it is worked out once and each
// row is made from it.
class ColumnTree
{
public:
    // Names split into more parts than this keep the rest, dots and all, in the
    // last part, so that no name nests deeper than the writers can follow.
    static constexpr int MaxDepth = 100;

    explicit ColumnTree(const Dataset &dataset);

    // A new row node (name and value empty) under parent holding the cells, a
    // missing cell being empty; it belongs to parent.
    TreeNode *addRow(TreeNode *parent, const RowView &cells) const;

private:
    struct Part
    {
        int parent; // index of an earlier part, -1 for the row node
        QString name;
        int column; // the column whose cell the part holds, -1 for a group
    };
    QVector<Part> m_parts; // in the order the nodes are made
};

// The parts a column name nests into: split at '.', the parts beyond MaxDepth
// kept together in the last one.
QStringList columnNameParts(const QString &name);

// The whole table as a tree: a root holding one row node per row; with removeEmpty
// the empty leaves (and groups and rows left empty) are removed. The caller takes
// ownership of the root.
TreeNode *buildColumnTree(const Dataset &dataset, bool removeEmpty);

// Deletes every leaf without a value below the node, then each group left without
// children, and finally the node itself when it is left empty and has a parent.
// Returns true when the node itself was deleted.
bool removeEmptyLeaves(TreeNode *node);
