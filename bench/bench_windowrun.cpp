// A run of 1,000,000 rows started from the window: a document that reads a CSV
// file of that many rows, sorts it and writes it out is opened in a main window and
// run with the window's Run All. A timer ticking every 10 ms records how long the
// event loop went without a turn, and grabs the window every 100 ms so the time of
// painting it counts too. Then the run is started again and Stop is pressed from
// another thread at several points of it, as a user would press it at any moment,
// and at points into the write of the output: the figure is the time from that
// press until the run has ended and the window takes commands again. With --xlsx
// the output writes an XLSX workbook instead of a CSV file.
// Usage: bench_windowrun [rows] [--no-stop] [--xlsx]
#include "app/mainwindow.h"
#include "core/options.h"
#include "document/batchsettings.h"
#include "document/documentformat.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "settings/settings.h"
#include "tests/app/isolatedapplication.h"
#include "tests/support/scripteddialogs.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool writeRows(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "id,name,city,value,date\n";
    text.reserve(rows * 48);
    static const char *const cities[] = {"Paris", "Rome", "Oslo", "Lima", "Quito", "Accra", "Hanoi"};
    char line[128];
    for (int i = 0; i < rows; ++i) {
        const int size = qsnprintf(line, sizeof line, "%d,name%d,%s,%d.%02d,2024-%02d-%02d\n",
                                   int((i * 7919LL) % 1000003), i % 9973, cities[i % 7], i % 5000, i % 100,
                                   1 + i % 12, 1 + i % 28);
        text.append(line, size);
    }
    return file.write(text) == text.size();
}

// Input, sort by city then value (numbers as numbers), output.
bool writeRunDocument(const QString &path, const QString &inputPath, const QString &outputPath, int outputType)
{
    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, inputPath, QString(), QStringLiteral("in"), 0, QString());
    scene.addItem(input);
    auto *sort = new TransformNode(createTransform(TransformType::Sort));
    sort->setPos(QPointF(250, 0));
    scene.addItem(sort);
    scene.addItem(new Connection(input, sort));
    sort->transform()->createParameters({input}, true);
    for (Parameter *parameter : sort->transform()->parameters()) {
        if (parameter->kind() == ParameterKind::SortColumns)
            parameter->setPendingText(QStringLiteral("3\x1f") + QStringLiteral("4"), documentFormatVersion);
    }
    auto *output = new OutputNode(outputType, outputPath, QString(), QStringLiteral("out"));
    output->setPos(QPointF(500, 0));
    scene.addItem(output);
    scene.addItem(new Connection(sort, output));
    QString error;
    if (!writeDocument(nullptr, scene, QString(), BatchSettings(), path, true, &error)) {
        QTextStream(stderr) << error << '\n';
        return false;
    }
    return true;
}

// The engine's turns of the event loop: how long the engine went between two, and
// how long the window took in one.
struct Turns
{
    Clock::time_point last;
    double longestBetween = 0;
    double longestTurn = 0;
    double totalTurn = 0;
    int count = 0;
};
Turns g_turns;

void timedTurn()
{
    const Clock::time_point start = Clock::now();
    if (g_turns.count > 0)
        g_turns.longestBetween = std::max(g_turns.longestBetween, msSince(g_turns.last, start));
    app()->processEvents();
    g_turns.last = Clock::now();
    const double took = msSince(start, g_turns.last);
    g_turns.longestTurn = std::max(g_turns.longestTurn, took);
    g_turns.totalTurn += took;
    ++g_turns.count;
}

struct RunFigures
{
    double totalMs = 0;
    double longestGapMs = 0;
    QString longestGapDuring;
    int gapsOver100 = 0;
    int ticks = 0;
    int grabs = 0;
    double stopMs = -1; // press to idle, when Stop was pressed
};

// Runs everything from the window; with stopAt >= 0 Stop is pressed from another
// thread that many ms after the run began, or with intoWrite that many ms after
// the output began to write.
RunFigures runOnce(MainWindow *window, double stopAt, bool intoWrite = false)
{
    RunFigures figures;
    QAction *runAll = window->findChild<QAction *>(QStringLiteral("m_runEverythingAction"));
    QAction *stop = window->findChild<QAction *>(QStringLiteral("m_runStopAction"));

    QString during = QStringLiteral("start");
    std::atomic<qint64> writeBegunNs{0};
    std::vector<QMetaObject::Connection> links;
    for (Node *node : window->scene()->nodes(false)) {
        links.push_back(QObject::connect(node, &Node::processingStart, window,
                                         [&during, &writeBegunNs](Node *which) {
                                             during = which->displayName();
                                             if (which->type() == OutputNodeType)
                                                 writeBegunNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                    Clock::now().time_since_epoch())
                                                                    .count();
                                         }));
    }

    Clock::time_point begun;
    Clock::time_point lastTick;
    Clock::time_point lastGrab;
    std::atomic<bool> running{false};
    std::atomic<qint64> pressedNs{0};
    std::thread presser;

    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, window, [&] {
        if (!running)
            return;
        const Clock::time_point now = Clock::now();
        const double gap = msSince(lastTick, now);
        if (gap > figures.longestGapMs) {
            figures.longestGapMs = gap;
            figures.longestGapDuring = during;
        }
        if (gap > 100)
            ++figures.gapsOver100;
        // For matching with a profile recorded with -k CLOCK_MONOTONIC.
        if (gap > 150 && qEnvironmentVariableIsSet("BENCH_GAPS"))
            qInfo("gap %.3f..%.3f s: %.0f ms (%s)", std::chrono::duration<double>(lastTick.time_since_epoch()).count(),
                  std::chrono::duration<double>(now.time_since_epoch()).count(), gap, qPrintable(during));
        ++figures.ticks;
        if (msSince(lastGrab, now) >= 100) {
            window->grab();
            ++figures.grabs;
            lastGrab = Clock::now();
        }
        lastTick = Clock::now();
    });
    links.push_back(QObject::connect(window->scene(), &GraphScene::allowUserInteraction, window, [&](bool allowed) {
        if (allowed) {
            running = false;
            return;
        }
        begun = lastTick = lastGrab = Clock::now();
        running = true;
        if (stopAt >= 0) {
            presser = std::thread([&, stopAt] {
                Clock::time_point from = begun;
                if (intoWrite) {
                    while (running && writeBegunNs == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    from = Clock::time_point(std::chrono::nanoseconds(writeBegunNs.load()));
                }
                std::this_thread::sleep_until(from + std::chrono::microseconds(qint64(stopAt * 1000)));
                if (!running)
                    return;
                pressedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                                .count();
                // Delivered as a user's press is: at the event loop's next turn.
                QMetaObject::invokeMethod(stop, [stop] { stop->trigger(); }, Qt::QueuedConnection);
            });
        }
    }));

    ticker.start();
    runAll->trigger();
    QCoreApplication::processEvents();
    const Clock::time_point idle = Clock::now();
    ticker.stop();
    if (presser.joinable())
        presser.join();
    figures.totalMs = msSince(begun, idle);
    if (pressedNs != 0)
        figures.stopMs = msSince(Clock::time_point(std::chrono::nanoseconds(pressedNs.load())), idle);
    for (const QMetaObject::Connection &link : links)
        QObject::disconnect(link);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    IsolatedApplication application(1, argv);
    QByteArrayList args;
    for (int i = 1; i < argc; ++i)
        args.append(argv[i]);
    const bool xlsx = args.removeAll("--xlsx") > 0;
    const bool stops = args.removeAll("--no-stop") == 0;
    const int rows = args.isEmpty() ? 1000000 : args.first().toInt();
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("rows.csv"));
    const QString document = dir.filePath(QStringLiteral("run.transform"));
    const QString written = dir.filePath(xlsx ? QStringLiteral("sorted.xlsx") : QStringLiteral("sorted.csv"));
    if (!writeRows(data, rows)
        || !writeRunDocument(document, data, written, xlsx ? FileTypeExcelXlsx : FileTypeDelimited))
        return 1;

    app()->settings()->setOpenAutoRun(AutoRunDisable);
    ScriptedDialogs dialogs;
    auto *window = new MainWindow;
    window->resize(1400, 900);
    window->show();
    if (!window->loadDocument(document)) {
        out << "the document did not open\n";
        return 1;
    }
    QCoreApplication::processEvents();

    setEventPump(timedTurn);
    const RunFigures whole = runOnce(window, -1);
    out << QStringLiteral("run of %1 rows: %2 ms; longest event-loop gap %3 ms (during '%4'); %5 gaps over 100 ms; "
                          "%6 ticks, %7 grabs\n")
               .arg(rows)
               .arg(whole.totalMs, 0, 'f', 0)
               .arg(whole.longestGapMs, 0, 'f', 1)
               .arg(whole.longestGapDuring)
               .arg(whole.gapsOver100)
               .arg(whole.ticks)
               .arg(whole.grabs);
    out << QStringLiteral("engine turns: %1; longest between two %2 ms; longest turn %3 ms; all turns %4 ms\n")
               .arg(g_turns.count)
               .arg(g_turns.longestBetween, 0, 'f', 1)
               .arg(g_turns.longestTurn, 0, 'f', 1)
               .arg(g_turns.totalTurn, 0, 'f', 0);
    double worstGap = whole.longestGapMs;
    if (xlsx) {
        // The workbook is there now: the output replaces its sheet, reading the
        // old one first.
        const RunFigures again = runOnce(window, -1);
        worstGap = std::max(worstGap, again.longestGapMs);
        out << QStringLiteral("again, replacing the sheet: %1 ms; longest event-loop gap %2 ms (during '%3')\n")
                   .arg(again.totalMs, 0, 'f', 0)
                   .arg(again.longestGapMs, 0, 'f', 1)
                   .arg(again.longestGapDuring);
    }
    int processed = 0;
    for (Node *node : window->scene()->nodes(false))
        processed += node->status() == Node::UpToDate ? 1 : 0;
    out << QStringLiteral("items up to date: %1 of %2\n").arg(processed).arg(window->scene()->nodes(false).size());
    out.flush();

    double worstStop = 0;
    for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        if (!stops)
            break;
        const RunFigures stopped = runOnce(window, whole.totalMs * share);
        worstStop = std::max(worstStop, stopped.stopMs);
        worstGap = std::max(worstGap, stopped.longestGapMs);
        out << QStringLiteral("Stop pressed at %1 ms (%2% of the run): idle %3 ms later; longest gap %4 ms (during "
                              "'%5')\n")
                   .arg(whole.totalMs * share, 0, 'f', 0)
                   .arg(int(share * 100))
                   .arg(stopped.stopMs, 0, 'f', 1)
                   .arg(stopped.longestGapMs, 0, 'f', 1)
                   .arg(stopped.longestGapDuring);
        out.flush();
    }
    // Pressed while the output is written, which the shares above may miss.
    double worstStopInWrite = 0;
    // A workbook takes longer to write: it is stopped later into the write too.
    const std::vector<double> intoWrite =
        xlsx ? std::vector<double>{10.0, 100.0, 200.0, 500.0, 1000.0} : std::vector<double>{10.0, 100.0, 200.0};
    for (const double after : intoWrite) {
        if (!stops)
            break;
        const RunFigures stopped = runOnce(window, after, true);
        if (stopped.stopMs < 0) {
            out << QStringLiteral("the write ended before %1 ms\n").arg(after, 0, 'f', 0);
            continue;
        }
        worstStopInWrite = std::max(worstStopInWrite, stopped.stopMs);
        worstGap = std::max(worstGap, stopped.longestGapMs);
        out << QStringLiteral("Stop pressed %1 ms into the write: idle %2 ms later; longest gap %3 ms (during '%4')\n")
                   .arg(after, 0, 'f', 0)
                   .arg(stopped.stopMs, 0, 'f', 1)
                   .arg(stopped.longestGapMs, 0, 'f', 1)
                   .arg(stopped.longestGapDuring);
        out.flush();
    }
    out << QStringLiteral("slowest Stop in the write %1 ms\n").arg(worstStopInWrite, 0, 'f', 1);
    out << QStringLiteral("longest gap %1 ms, slowest Stop %2 ms (goal 250 ms each)\n")
               .arg(worstGap, 0, 'f', 1)
               .arg(std::max(worstStop, worstStopInWrite), 0, 'f', 1);
    window->setWindowModified(false);
    delete window;
    return 0;
}
