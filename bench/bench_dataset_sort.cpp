// Sorts a 1,000,000-row table by a numeric and a text column (intelligent
// comparison, case-insensitive), by the text and the number with ranks, and as
// plain text. Each case runs in its own process and prints the best of three
// times, the memory the sorted copy keeps and the peak working memory of the sort.
#include "core/dataset.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
Dataset makeTable(int rows)
{
    QRandomGenerator random(42);
    static const char *const words[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf", "Hotel"};
    Dataset ds;
    ds.setColumnCount(5);
    ds.setHeader({"amount", "name", "code", "note", "rank"});
    QStringList cells;
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        cells << QString::number(random.bounded(100000) / 10.0) // many ties
              << QStringLiteral("%1 %2").arg(QLatin1String(words[random.bounded(8)])).arg(random.bounded(5000))
              << QStringLiteral("C%1").arg(r) << QStringLiteral("row note") << QString();
        ds.appendRow(cells, false);
    }
    ds.clearStringPools();
    return ds;
}

// The peak resident memory of the process in GiB (VmHWM).
double peakMemoryInGiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / (1024.0 * 1024.0);
    }
    return 0.0;
}

struct Case
{
    const char *name;
    QList<int> keys;
    bool fillRank;
    bool caseSensitive;
    bool intelligent;
};

const Case Cases[] = {
    {"number then text, intelligent, case-insensitive", {1, 2}, false, false, true},
    {"text descending then number, average ranks", {-2, 1}, true, false, true},
    {"text then number as text, case-sensitive", {2, 1}, false, true, false},
};

// Sorts copies of the table, as a transform sorts a copy of its input.
void run(const Case &c, int rows)
{
    const QStringList dateFormats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")};
    const Dataset table = makeTable(rows);
    const double before = processMemoryInGiB();
    double kept = 0;
    double peak = 0;
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
        Dataset copy = table;
        QElapsedTimer timer;
        timer.start();
        copy.sortRows(c.keys, dateFormats, c.fillRank, 1, 0, false, c.caseSensitive, c.intelligent);
        const qint64 ms = timer.elapsed();
        if (i == 0) {
            kept = processMemoryInGiB() - before;
            peak = peakMemoryInGiB() - before;
        }
        if (best < 0 || ms < best)
            best = ms;
    }
    QTextStream(stdout) << c.name << ": " << best << " ms (" << rows << " rows), sorted copy keeps +"
                        << QString::number(kept, 'f', 3) << " GiB, peak +" << QString::number(peak, 'f', 3)
                        << " GiB over the table's " << QString::number(before, 'f', 3) << " GiB\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 1000000;
    if (args.size() > 2) {
        run(Cases[qBound(0, args.at(2).toInt(), int(std::size(Cases)) - 1)], rows);
        return 0;
    }
    for (int i = 0; i < int(std::size(Cases)); ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString::number(rows), QString::number(i)});
        child.waitForFinished(-1);
    }
    return 0;
}
