// Sorts a 1,000,000-row table by a numeric and a text column (intelligent
// comparison, case-insensitive), by the text and the number with ranks, and as
// plain text, and prints time and memory.
#include "core/dataset.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// Sorts copies of the table (as a transform sorts a copy of its input) and reports
// the fastest of three runs and the memory the sorted copy holds.
void run(const char *what, const Dataset &table, const QList<int> &keys, bool fillRank, bool caseSensitive,
         bool intelligent)
{
    const QStringList dateFormats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy")};
    qint64 best = -1;
    double memory = 0;
    for (int i = 0; i < 3; ++i) {
        Dataset copy = table;
        const double before = processMemoryInGiB();
        QElapsedTimer timer;
        timer.start();
        copy.sortRows(keys, dateFormats, fillRank, 1, 0, false, caseSensitive, intelligent);
        const qint64 ms = timer.elapsed();
        memory = processMemoryInGiB() - before;
        if (best < 0 || ms < best)
            best = ms;
    }
    QTextStream(stdout) << what << ": " << best << " ms, sorted copy holds +" << QString::number(memory, 'f', 3)
                        << " GiB\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const Dataset table = makeTable(rows);
    QTextStream(stdout) << rows << " rows x 5 columns, process " << QString::number(processMemoryInGiB(), 'f', 3)
                        << " GiB\n";
    run("number then text, intelligent, case-insensitive", table, {1, 2}, false, false, true);
    run("text descending then number, average ranks", table, {-2, 1}, true, false, true);
    run("text then number as text, case-sensitive", table, {2, 1}, false, true, false);
    return 0;
}
