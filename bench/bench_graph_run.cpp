// Runs a diagram of 200 pass-through transform nodes, chained and joined (every
// fifth node also takes the node four back), over one input node holding a
// 100,000-row table, and prints how the run time splits between the transforms
// and the engine. A second diagram whose transforms do no work gives the engine's
// own cost. Usage: bench_graph_run [rows] [nodes]
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "tests/graph/nodestub.h"
#include "transforms/framework/transform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

qint64 g_transformNs = 0;

// Copies the rows of its first input into a new table, reporting progress as
// transforms do; with copyRows false it hands the input on untouched.
class PassThrough : public TransformOf<PassThrough>
{
public:
    PassThrough() : TransformOf(TransformType::Sort) {}
    QString description() const override { return QStringLiteral("Passes its input"); }
    int minInputs() const override { return 1; }
    int maxInputs() const override { return UnlimitedInputs; }

    Dataset execute(const QList<Node *> &inputs, bool *) override
    {
        QElapsedTimer timer;
        timer.start();
        const Dataset *in = inputs.first()->dataset();
        Dataset out;
        if (s_copyRows) {
            out.setColumnCount(in->columnCount());
            out.setHeader(in->header());
            const int rows = in->rowCount();
            for (int r = 0; r < rows; ++r) {
                reportProgress(r, rows);
                out.appendRow(in->rowView(RowIndex(r)).toStringList(), false);
            }
        } else {
            emit processed(0.0);
            out = *in;
        }
        g_transformNs += timer.nsecsElapsed();
        return out;
    }

    static bool s_copyRows;
};
bool PassThrough::s_copyRows = true;

// An input holding its table in memory: processing hands the table on.
class TableNode : public NodeStub<Node>
{
public:
    explicit TableNode(const Dataset &table) : m_table(table) {}

    int maxInputs() const override { return 0; }
    void process(bool processDownstream, bool batch) override
    {
        if (stopProcessingRequested)
            return;
        if (status() != UpToDate) {
            setStatus(Processing, false);
            emit processingStart(this);
            onProcessed(0.0);
            m_dataset = m_table;
            assignColumnRefs();
            setStatus(UpToDate, false);
            emit processingEnd(this);
        }
        if (status() == UpToDate && processDownstream) {
            for (Node *down : downstreamNodes())
                down->process(true, batch);
        }
    }

private:
    Dataset m_table;
};

Dataset makeTable(int rows)
{
    Dataset table;
    table.setColumnCount(5);
    table.setHeader({"id", "name", "city", "amount", "date"});
    for (int r = 0; r < rows; ++r) {
        table.appendRow({QString::number(r), QStringLiteral("name %1").arg(r % 977), QStringLiteral("city %1").arg(r % 31),
                         QString::number(r * 1.25), QStringLiteral("2024-01-%1").arg(r % 28 + 1)},
                        false);
    }
    return table;
}

void buildDiagram(GraphScene &scene, const Dataset &table, int count)
{
    auto *input = new TableNode(table);
    scene.addItem(input);
    input->connectToScene(&scene);
    QList<Node *> chain;
    for (int i = 0; i < count; ++i) {
        auto *node = new TransformNode(new PassThrough);
        node->setPos(240.0 * (i + 1), 120.0 * (i % 3));
        scene.addItem(node);
        node->connectToScene(&scene);
        scene.addItem(new Connection(i == 0 ? static_cast<Node *>(input) : chain.last(), node));
        if (i % 5 == 4)
            scene.addItem(new Connection(chain.at(i - 4), node));
        chain.append(node);
    }
}

struct Timing
{
    qint64 runMs;
    double transformMs;
};

// The tables of the last run are freed first, outside the timing: a node empties
// its table as it starts, which would count the freeing as engine time.
Timing timeRun(GraphScene &scene, int mode)
{
    if (mode == 0) {
        for (Node *node : scene.nodes())
            node->clearDataset();
    }
    g_transformNs = 0;
    QElapsedTimer timer;
    timer.start();
    scene.run(mode, false);
    return {timer.elapsed(), g_transformNs / 1e6};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int count = args.size() > 2 ? args.at(2).toInt() : 200;
    Dataset::optimizeFor = 1;

    QTextStream out(stdout);
    const Dataset table = makeTable(rows);
    GraphScene scene;
    buildDiagram(scene, table, count);
    out << count << " pass-through transforms (" << scene.connections().size() << " connections) over " << rows
        << " rows\n";

    for (int round = 0; round < 5; ++round) {
        const Timing t = timeRun(scene, 0);
        out << "  run everything: " << t.runMs << " ms, of which transforms " << QString::number(t.transformMs, 'f', 1)
            << " ms, engine and nodes " << QString::number(t.runMs - t.transformMs, 'f', 1) << " ms\n";
    }
    const Timing changes = timeRun(scene, 1);
    out << "  run changes with nothing changed: " << changes.runMs << " ms\n";

    PassThrough::s_copyRows = false;
    for (int round = 0; round < 3; ++round) {
        const Timing t = timeRun(scene, 0);
        out << "  run everything, transforms doing no work: " << t.runMs << " ms (transforms "
            << QString::number(t.transformMs, 'f', 1) << " ms)\n";
    }
    out.flush();
    return 0;
}
