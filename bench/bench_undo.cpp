// One undo step of a diagram of 200 items (40 lanes of an input, three transforms
// and an output) whose items all hold the same table of 10,000,000 rows: an item
// is moved inside an undo guard, twenty times, then undone and redone. Prints the
// time of each kind of step and the resident memory before and after, which stays
// flat when no step copies a table.
// Usage: bench_undo [rows]
#include "bench/processstatus.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "graph/undoguard.h"
#include "graph/undohistory.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr double Column = 239.4;
constexpr double Row = 119.7;
constexpr int Lanes = 40;

// An input given its table directly, as if it had been read.
class HeldInput : public InputNode
{
public:
    using InputNode::InputNode;
    void hold(const Dataset &table)
    {
        m_dataset = table;
        m_status = UpToDate;
    }
};

void buildDiagram(GraphScene &scene, const Dataset &table)
{
    const TransformType kinds[] = {TransformType::Sort, TransformType::Dedupe, TransformType::Case};
    for (int lane = 0; lane < Lanes; ++lane) {
        auto *input = new HeldInput(FileTypeDelimited, QStringLiteral("a,b\n1,2\n"), 0, QString());
        input->hold(table);
        input->setCenterPos(QPointF(0, lane * Row));
        scene.addItem(input);
        Node *previous = input;
        for (int step = 1; step <= 3; ++step) {
            auto *node = new TransformNode(createTransform(kinds[step - 1]));
            node->setCenterPos(QPointF(step * Column, lane * Row));
            scene.addItem(node);
            scene.addItem(new Connection(previous, node));
            node->transform()->createParameters({previous}, true);
            node->shareResultOf(*input);
            previous = node;
        }
        auto *output = new OutputNode(FileTypeDelimited, QStringLiteral("/tmp/unused.csv"), QString(), QString());
        output->setWriteMode(0);
        output->setCenterPos(QPointF(4 * Column, lane * Row));
        scene.addItem(output);
        scene.addItem(new Connection(previous, output));
        output->shareResultOf(*input);
    }
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Wall and CPU time of this thread: on a busy machine the second is what the work
// itself costs.
class Timer
{
public:
    Timer() : m_cpu(threadCpuNs()) { m_wall.start(); }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return (threadCpuNs() - m_cpu) / 1e6; }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu;
};

struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Timer &timer)
    {
        wall.push_back(timer.wallMs());
        cpu.push_back(timer.cpuMs());
    }
    static QString median(std::vector<double> &ms)
    {
        std::sort(ms.begin(), ms.end());
        return QString::number(ms[ms.size() / 2], 'f', 2);
    }
    QString text() { return QStringLiteral("median %1 ms CPU, %2 ms wall").arg(median(cpu), median(wall)); }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSettings settings;
    QTextStream out(stdout);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000000;

    Dataset table;
    table.resize(rows, 2);
    auto *scene = new GraphScene;
    buildDiagram(*scene, table);
    table = Dataset();
    out << scene->nodes().size() << " items holding " << rows << " rows\n";

    UndoHistory history(scene);
    settings.store()->setProcessingDelay(3600.0); // no run during the measurement
    setUndoHost(&history);
    const qint64 before = statusKiB("VmRSS:");
    Node *moved = scene->nodes().first();
    Times steps;
    for (int i = 0; i < 20; ++i) {
        const Timer timer;
        {
            UndoGuard guard(QStringLiteral("move item(s)"));
            moved->moveBy(Column, 0);
        }
        steps.add(timer);
    }
    Times undos;
    Times redos;
    for (int i = 0; i < 5; ++i) {
        const Timer timer;
        history.undo();
        undos.add(timer);
    }
    for (int i = 0; i < 5; ++i) {
        const Timer timer;
        history.redo();
        redos.add(timer);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 after = statusKiB("VmRSS:");
    out << "undo step: " << steps.text() << "\n";
    out << "undo: " << undos.text() << "\n";
    out << "redo: " << redos.text() << "\n";
    out << "resident memory: " << before / 1024 << " MiB before the steps, " << after / 1024 << " MiB after\n";
    out << "live scene still holds its table: " << history.liveScene()->nodes().first()->dataset()->rowCount()
        << " rows\n";

    setUndoHost(nullptr);
    GraphScene *live = history.liveScene();
    history.clear();
    delete live;
    return 0;
}
