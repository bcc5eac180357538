#include "io/treenode.h"

#include <QtTest>

#include <memory>

class TestTreeNode : public QObject
{
    Q_OBJECT

private slots:
    void idsCountLiveNodes();
    void navigation();
    void movingChildren();
    void paths();
};

void TestTreeNode::idsCountLiveNodes()
{
    resetTreeNodeCount();
    auto root = std::make_unique<TreeNode>(nullptr, QString(), QString(), -1);
    auto *a = new TreeNode(root.get(), "a", "1", 3);
    auto *b = new TreeNode(root.get(), "b", QString(), 5);
    auto *c = new TreeNode(b, "c", "2", 3);
    QCOMPARE((QList<qint64>{root->id(), a->id(), b->id(), c->id()}), (QList<qint64>{0, 1, 2, 3}));
    QCOMPARE(treeNodeCount(), qint64(4));

    // A deleted node leaves its parent's list and takes its children with it.
    delete b;
    QCOMPARE(root->children(), QList<TreeNode *>{a});
    QCOMPARE(treeNodeCount(), qint64(2));
    root.reset();
    QCOMPARE(treeNodeCount(), qint64(0));
}

void TestTreeNode::navigation()
{
    TreeNode root(nullptr, QString(), QString(), -1);
    auto *x1 = new TreeNode(&root, "x", "first", -1);
    auto *x2 = new TreeNode(&root, "x", "second", -1);
    auto *y = new TreeNode(x2, "y", QString(), -1);
    QCOMPARE(root.childNamed("x"), x1);
    QCOMPARE(root.childNamed("X"), nullptr);
    QVERIFY(x1->hasNextSibling());
    QVERIFY(!x2->hasNextSibling());
    QVERIFY(!root.hasNextSibling());
    QCOMPARE((QList<int>{root.depth(), x1->depth(), y->depth()}), (QList<int>{0, 1, 2}));
    QVERIFY(!root.hasParent() && y->hasParent() && x2->hasChildren() && !x1->hasChildren());
    QCOMPARE(y->columnIndex().value(), -1);
    y->setColumnIndex(ColumnIndex(4));
    QCOMPARE(y->columnIndex().value(), 4);
}

void TestTreeNode::movingChildren()
{
    // The fields of a row moved one level down, as the XML writer does for a
    // nested row name.
    TreeNode row(nullptr, "r", QString(), -1);
    auto *a = new TreeNode(&row, "a", "1", -1);
    auto *b = new TreeNode(&row, "b", "2", -1);
    const QList<TreeNode *> fields = row.takeChildren();
    QVERIFY(!row.hasChildren());
    QCOMPARE(a->parent(), &row); // kept until adopted
    auto *inner = new TreeNode(&row, "s", QString(), -1);
    inner->appendChildren(fields);
    QCOMPARE(inner->children(), (QList<TreeNode *>{a, b}));
    QCOMPARE(b->namePath(), (QStringList{"r", "s", "b"}));

    // A parentless node given a parent becomes its last child.
    auto *outer = new TreeNode(nullptr, "top", QString(), -1);
    const std::unique_ptr<TreeNode> owner(outer);
    auto *middle = new TreeNode(nullptr, "mid", QString(), -1);
    middle->setParent(outer);
    QCOMPARE(outer->children(), QList<TreeNode *>{middle});
    QCOMPARE(middle->depth(), 1);
}

void TestTreeNode::paths()
{
    // root > object (depth 1) > members (depth 2) > ...: the object members of a
    // record start their paths afresh, every other node adds its name.
    TreeNode root(nullptr, QString(), QString(), -1);
    auto *record = new TreeNode(&root, QString(), QString(), 5);
    auto *name = new TreeNode(record, "name", "Ann", 3);
    auto *address = new TreeNode(record, "address", QString(), 5);
    auto *city = new TreeNode(address, "city", "Oslo", 3);
    auto *tags = new TreeNode(record, "tags", QString(), 4);
    auto *tag = new TreeNode(tags, "0", "a", 3);
    auto *unnamed = new TreeNode(tags, QString(), QString(), 5);
    auto *deep = new TreeNode(unnamed, "k", "v", 3);
    auto *blank = new TreeNode(unnamed, QString(), QString(), 5);
    auto *belowBlank = new TreeNode(blank, "k", "w", 3);
    QCOMPARE(record->recordPath(), QStringList());
    QCOMPARE(name->recordPath(), QStringList{"name"});
    QCOMPARE(address->recordPath(), QStringList());
    QCOMPARE(city->recordPath(), QStringList{"city"});
    QCOMPARE(tag->recordPath(), (QStringList{"tags", "0"}));
    QCOMPARE(deep->recordPath(), (QStringList{"tags", "k"}));
    QCOMPARE(deep->namePath(), (QStringList{"tags", "k"}));
    // A member named "" is a level of its own, unlike an unnamed array item.
    QCOMPARE(belowBlank->recordPath(), (QStringList{"tags", QString(), "k"}));
    QCOMPARE(city->namePath(), (QStringList{"address", "city"}));
}

QTEST_GUILESS_MAIN(TestTreeNode)
#include "tst_treenode.moc"
