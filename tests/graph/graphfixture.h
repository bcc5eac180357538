#pragma once

#include "graph/connection.h"
#include "graph/node.h"
#include "nodestub.h"

#include <QColor>
#include <QGraphicsScene>
#include <QHash>
#include <QStringList>

// A data node of any kind with the input and output limits the test gives; its
// table and status are set by the test. It computes nothing.
class FakeNode : public NodeStub<Node>
{
public:
    explicit FakeNode(int itemType = TransformNodeType, int maxInputs = 0x7fffffff, int maxOutputs = 0x7fffffff)
        : m_type(itemType), m_maxInputs(maxInputs), m_maxOutputs(maxOutputs)
    {
    }

    void setTable(int columns, int rows)
    {
        m_dataset.resize(rows, columns);
        m_dataset.assignColumnRefs(m_id);
    }
    void addWarning(const QString &text) { m_warnings.append(text); }
    void setSummary(const QString &text) { m_summary = text; }

    int maxInputs() const override { return m_maxInputs; }
    int maxOutputs() const override { return m_maxOutputs; }
    // Holds its table already: becomes up to date once its inputs are, then cascades.
    void process(bool processDownstream, bool batch) override
    {
        if (stopProcessingRequested)
            return;
        if (status() != UpToDate && inputsUpToDate()) {
            setStatus(UpToDate, false);
            ++computed;
        }
        if (status() == UpToDate && processDownstream) {
            for (Node *down : downstreamNodes())
                down->process(true, batch);
        }
    }
    void prepareProcessing() override { ++prepared; }
    QString resultSummary() const override { return m_summary; }
    int type() const override { return m_type; }

    int computed = 0;
    int prepared = 0;

private:
    int m_type;
    int m_maxInputs;
    int m_maxOutputs;
    QString m_summary;
};

// A scene of named nodes built from a short description: "A>B A>C B>D C>D" adds
// A, B, C and D and connects them in that order. The scene owns everything.
class Diagram
{
public:
    Diagram() = default;
    explicit Diagram(const QString &edges) { links(edges); }

    // Connects the named nodes ("A>B B>C"), adding the ones that are new.
    void links(const QString &edges)
    {
        for (const QString &edge : edges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList ends = edge.split(QLatin1Char('>'));
            link(node(ends.at(0)), node(ends.at(1)));
        }
    }

    // The node of that name; a FakeNode (stale, at the origin) is added when it is new.
    Node *node(const QString &name)
    {
        if (!m_nodes.contains(name)) {
            auto *n = new FakeNode;
            n->setObjectName(name);
            add(n);
        }
        return m_nodes.value(name);
    }
    FakeNode *fake(const QString &name) { return dynamic_cast<FakeNode *>(node(name)); }
    bool contains(const QString &name) const { return m_nodes.contains(name); }
    template <class N>
    N *add(N *node)
    {
        scene.addItem(node);
        if (!node->objectName().isEmpty())
            m_nodes.insert(node->objectName(), node);
        return node;
    }
    Connection *link(Node *from, Node *to)
    {
        auto *c = new Connection(from, to);
        scene.addItem(c);
        return c;
    }

    // Names of the nodes, in list order.
    static QString names(const QList<Node *> &nodes)
    {
        QStringList list;
        for (const Node *n : nodes)
            list.append(n ? n->objectName() : QStringLiteral("null"));
        return list.join(QLatin1Char(','));
    }
    // "A2 B0 ..." : every node's name and status, by name.
    QString statuses() const
    {
        QStringList list;
        for (auto it = m_nodes.constBegin(); it != m_nodes.constEnd(); ++it)
            list.append(it.key() + QString::number(it.value()->status()));
        list.sort();
        return list.join(QLatin1Char(' '));
    }
    void setAll(int status)
    {
        for (Node *n : qAsConst(m_nodes))
            n->setStatus(status, false);
    }

    QGraphicsScene scene;

private:
    QHash<QString, Node *> m_nodes;
};
