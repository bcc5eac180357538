// Builds a 1,000,000 x 10 table (five columns with few distinct values, five nearly
// unique) with interning on and off, and prints time and process memory.
#include "core/dataset.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {
void build(int optimizeFor, int rows)
{
    Dataset::optimizeFor = optimizeFor;
    const double before = processMemoryInGiB();
    QElapsedTimer timer;
    timer.start();
    {
        Dataset ds;
        ds.setColumnCount(10);
        QStringList cells;
        cells.reserve(10);
        for (int r = 0; r < rows; ++r) {
            cells.clear();
            for (int c = 0; c < 5; ++c)
                cells.append(QStringLiteral("category-%1").arg((r * 7 + c) % 50));
            for (int c = 5; c < 10; ++c)
                cells.append(QStringLiteral("unique-value-%1-%2").arg(r).arg(c));
            ds.appendRow(cells, false);
        }
        ds.clearStringPools();
        const qint64 ms = timer.elapsed();
        const double after = processMemoryInGiB();
        QTextStream(stdout) << (optimizeFor == 0 ? "interning on " : "interning off") << ": " << rows
                            << " rows in " << ms << " ms, memory " << QString::number(after - before, 'f', 3)
                            << " GiB (process " << QString::number(after, 'f', 3) << " GiB)\n";
    }
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    build(1, rows);
    build(0, rows);
    return 0;
}
