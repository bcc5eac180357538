#pragma once

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "nodestub.h"
#include "transforms/framework/transform.h"

#include <QHash>
#include <QSignalSpy>
#include <QStringList>

#include <functional>

// Names of the nodes computed, in order, across every test node and transform.
inline QStringList &computeOrder()
{
    static QStringList order;
    return order;
}

// An input or output held in memory, following the processing contract of every
// node kind: an input "reads" the table the test gives it, an output "writes" its
// upstream table by copying it. work runs in the middle of the computation.
class MemoryNode : public NodeStub<Node>
{
public:
    explicit MemoryNode(int itemType = InputNodeType, uint id = ~0u, const Dataset &table = Dataset())
        : NodeStub(id), m_itemType(itemType), m_table(table)
    {
    }

    Node *clone() const override
    {
        auto *copy = new MemoryNode(m_itemType, uint(m_id), m_table);
        copy->setObjectName(objectName());
        copy->setAlias(alias());
        copy->setComment(comment());
        copy->setPos(pos());
        return copy;
    }
    int maxInputs() const override { return m_itemType == InputNodeType ? 0 : 1; }
    int maxOutputs() const override { return m_itemType == InputNodeType ? 0x7fffffff : 0; }
    int type() const override { return m_itemType; }

    void process(bool processDownstream, bool batch) override
    {
        if (stopProcessingRequested)
            return;
        if (status() != UpToDate && inputsUpToDate())
            compute();
        if (status() == UpToDate && processDownstream) {
            for (Node *down : downstreamNodes())
                down->process(true, batch);
        }
    }

    void setTable(const Dataset &table) { m_table = table; }

    std::function<void(MemoryNode *)> work;
    bool fail = false;
    // Kept as the node's warnings at each computation.
    QStringList warnings;
    // Ends stale without finishing, keeping its warnings: an output whose write
    // the user stopped.
    bool stopped = false;
    int computations = 0;

private:
    void compute()
    {
        m_dataset.clear();
        m_warnings.clear();
        setStatus(Processing, false);
        emit processingStart(this);
        onProcessed(0.0);
        ++computations;
        computeOrder().append(objectName());
        if (work)
            work(this);
        m_warnings = warnings;
        if (stopped) {
            m_dataset.clear();
            setStatus(Stale, false);
            return;
        }
        const QList<Node *> upstream = upstreamNodes();
        m_dataset = upstream.isEmpty() ? m_table : *upstream.first()->dataset();
        assignColumnRefs();
        m_lastProcessed = QDateTime::currentDateTime();
        setStatus(fail ? Error : UpToDate, false);
        emit processingEnd(this);
    }

    int m_itemType;
    Dataset m_table;
};

// Passes its first input through; records its runs. work runs inside execute,
// between two progress reports.
class PassTransform : public TransformOf<PassTransform>
{
public:
    PassTransform() : TransformOf(TransformType::Sort) {}

    QString description() const override { return QStringLiteral("Passes its input"); }
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 0x7fffffff; }

    Dataset execute(const QList<Node *> &inputs, bool *failed) override
    {
        ++executions;
        emit processed(0.0);
        if (work)
            work();
        emit processed(0.5);
        *failed = fail;
        return inputs.isEmpty() ? Dataset() : *inputs.first()->dataset();
    }

    std::function<void()> work;
    bool fail = false;
    int executions = 0;
};

// A pass-through transform node that also records its name when computed.
class PassNode : public TransformNode
{
public:
    PassNode() : TransformNode(new PassTransform)
    {
        connect(this, &Node::processingStart, [this] { computeOrder().append(objectName()); });
    }
    PassTransform *pass() const { return static_cast<PassTransform *>(transform()); }
    QString displayName() const override { return objectName(); }
};

// A graph scene with named nodes: "a>t t>o" adds what is new ("a", "b"... starting
// with a are inputs, "o"... outputs, the rest pass-through transforms) and connects
// them in that order. Nodes are placed in the order they are named, left to right.
class SceneFixture
{
public:
    SceneFixture()
    {
        computeOrder().clear();
        QObject::connect(&scene, &GraphScene::showLogMessage, [this](const QString &line) { log.append(line); });
        QObject::connect(&scene, &GraphScene::showProgress, [this](int percent) { progress.append(percent); });
    }
    explicit SceneFixture(const QString &edges) : SceneFixture() { links(edges); }

    void links(const QString &edges)
    {
        for (const QString &edge : edges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList ends = edge.split(QLatin1Char('>'));
            Node *from = node(ends.at(0));
            if (ends.size() > 1)
                link(from, node(ends.at(1)));
        }
    }

    Node *node(const QString &name)
    {
        if (!m_nodes.contains(name)) {
            Node *n = nullptr;
            if (name.startsWith(QLatin1Char('a')) || name.startsWith(QLatin1Char('b')))
                n = new MemoryNode(InputNodeType, ~0u, table());
            else if (name.startsWith(QLatin1Char('o')))
                n = new MemoryNode(OutputNodeType);
            else
                n = new PassNode;
            n->setPos(200.0 * m_nodes.size(), 0.0);
            add(n, name);
        }
        return m_nodes.value(name);
    }
    MemoryNode *memory(const QString &name) { return dynamic_cast<MemoryNode *>(node(name)); }
    PassTransform *pass(const QString &name) { return dynamic_cast<PassNode *>(node(name))->pass(); }

    Node *add(Node *n, const QString &name)
    {
        n->setObjectName(name);
        scene.addItem(n);
        n->connectToScene(&scene);
        m_nodes.insert(name, n);
        return n;
    }
    Connection *link(Node *from, Node *to)
    {
        auto *c = new Connection(from, to);
        scene.addItem(c);
        return c;
    }

    // Two columns and three rows.
    static Dataset table()
    {
        Dataset d;
        d.resize(3, 2);
        return d;
    }

    // "a2 t0 ..." : every named node's name and status, by name.
    QString statuses() const
    {
        QStringList list;
        for (const Node *n : scene.nodes()) {
            if (!n->objectName().isEmpty())
                list.append(n->objectName() + QString::number(n->status()));
        }
        list.sort();
        return list.join(QLatin1Char(' '));
    }
    // The log without the lines that carry a time.
    QStringList timelessLog() const
    {
        QStringList lines;
        for (const QString &line : log) {
            if (line.startsWith(QLatin1String("Started run at: ")))
                lines.append(QStringLiteral("Started"));
            else if (line.startsWith(QLatin1String("Ended run at: ")))
                lines.append(QStringLiteral("Ended"));
            else if (line.startsWith(QLatin1String("  Processed ")))
                lines.append(QStringLiteral("Processed ") + line.section(QLatin1Char('\''), 1, 1));
            else if (line.contains(QLatin1String(" item(s) processed in ")))
                lines.append(line.section(QLatin1String(" in "), 0, 0));
            else
                lines.append(line);
        }
        return lines;
    }

    GraphScene scene;
    QStringList log;
    QList<int> progress;

private:
    QHash<QString, Node *> m_nodes;
};
