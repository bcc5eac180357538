// The diagram on the canvas: a document of 1,000 items (200 lanes of an input,
// three transforms and an output, 800 connections) is opened into a graph pane and
// painted, then run and painted again with every status and size shown, and one
// item is dragged across the canvas, each step repainted. Prints the times: the
// CPU time of the main thread, which is what the work costs however busy the
// machine is, and for the opening the wall time too.
// Usage: bench_canvas [lanes]
#include "document/batchsettings.h"
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "tests/settings/testsettings.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

constexpr double Column = 239.4;
constexpr double Row = 119.7;

// Transforms that take one input and run without options.
const TransformType LaneTransforms[] = {TransformType::Sort, TransformType::Dedupe, TransformType::Case,
                                        TransformType::Whitespace, TransformType::Transpose, TransformType::RowNum};

void buildDiagram(GraphScene &scene, int lanes)
{
    const QString text = QStringLiteral("name,city,amount\nAda,Paris,10\nBob,Rome,20\nCy,Oslo,30\n");
    int kind = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        Node *previous = new InputNode(FileTypeDelimited, text, 0, QString());
        previous->setCenterPos(QPointF(0, lane * Row));
        scene.addItem(previous);
        for (int step = 1; step <= 3; ++step) {
            auto *node = new TransformNode(createTransform(LaneTransforms[kind++ % 6]));
            node->setCenterPos(QPointF(step * Column, lane * Row));
            scene.addItem(node);
            scene.addItem(new Connection(previous, node));
            node->transform()->createParameters({previous}, true);
            previous = node;
        }
        auto *output = new OutputNode(FileTypeDelimited, QStringLiteral("/tmp/unused.csv"), QString(), QString());
        output->setWriteMode(0); // nothing is written
        output->setCenterPos(QPointF(4 * Column, lane * Row));
        scene.addItem(output);
        scene.addItem(new Connection(previous, output));
    }
}

// Wall time, and the CPU time of this thread: on a busy machine the second is what
// the work itself costs.
class Stopwatch
{
public:
    void restart()
    {
        m_wall.restart();
        m_cpu = threadCpuNs();
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return (threadCpuNs() - m_cpu) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSettings settings;
    const int lanes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTextStream out(stdout);
    const QList<Transform *> prototypes = createTransformPrototypes();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("canvas.transform"));
    {
        GraphScene source;
        buildDiagram(source, lanes);
        QString error;
        if (!writeDocument(nullptr, source, QString(), BatchSettings(), path, false, &error)) {
            out << "cannot write the document: " << error << "\n";
            return 1;
        }
    }

    GraphScene scene;
    GraphPane pane;
    pane.resize(1400, 900);
    Stopwatch timer;
    timer.restart();
    DocumentProperties properties;
    QString error;
    if (!readDocument(&scene, path, prototypes, &properties, &error)) {
        out << "cannot read the document: " << error << "\n";
        return 1;
    }
    scene.updateSceneRect();
    const double read = timer.cpuMs();
    pane.setScene(&scene);
    pane.show();
    pane.onZoomToFit();
    const double painting = timer.cpuMs();
    pane.viewport()->grab(); // paints every item, whether the window is on a screen yet or not
    const double opened = timer.cpuMs();
    const double openedWall = timer.wallMs();
    out << scene.nodes().size() << " items, " << scene.connections().size() << " connections\n";
    out << "open and first paint: " << opened << " ms CPU, " << openedWall << " ms wall (reading " << read
        << " ms, painting " << opened - painting << " ms CPU)\n";

    timer.restart();
    scene.run(0, false);
    out << "run: " << timer.cpuMs() << " ms CPU, " << timer.wallMs() << " ms wall\n";
    timer.restart();
    pane.viewport()->grab();
    out << "paint with statuses and sizes, whole diagram: " << timer.cpuMs() << " ms CPU\n";

    // Drag one item of the middle lane, at the fitted zoom and at 100%.
    for (const double zoom : {0.0, 1.0}) {
        // The middle transform of the middle lane.
        const QPointF middle(2 * Column, (lanes / 2) * Row);
        Node *dragged = nullptr;
        for (Node *node : scene.nodes()) {
            if (!dragged || QLineF(node->centerPos(), middle).length() < QLineF(dragged->centerPos(), middle).length())
                dragged = node;
        }
        if (zoom > 0.0) {
            pane.setAutoZoom(false);
            pane.setTransform(QTransform::fromScale(zoom, zoom));
            pane.centerOn(dragged);
        }
        QCoreApplication::processEvents();
        scene.clearSelection();
        QPoint at = pane.mapFromScene(dragged->mapToScene(90, 20));
        QWidget *viewport = pane.viewport();
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QList<double> steps;
        for (int i = 0; i < 60; ++i) {
            timer.restart();
            at += QPoint(i < 30 ? 3 : -3, 2);
            send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
            QCoreApplication::processEvents(); // the repaint of what changed
            steps.append(timer.cpuMs());
        }
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        std::sort(steps.begin(), steps.end());
        double sum = 0.0;
        for (double s : steps)
            sum += s;
        out << "drag, " << (zoom > 0.0 ? "100% zoom" : "whole diagram fitted") << ": mean " << sum / steps.size()
            << " ms, median " << steps.at(steps.size() / 2) << " ms, slowest " << steps.last() << " ms CPU a step"
            << Qt::endl;
    }
    qDeleteAll(prototypes);
    return 0;
}
