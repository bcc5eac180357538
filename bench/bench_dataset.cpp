// Builds a 1,000,000 x 10 table (five columns with few distinct values, five nearly
// unique) with interning on and off, and prints time and process memory. Each mode
// runs in its own process so that the memory figures do not mix.
#include "core/dataset.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

namespace {
void build(int optimizeFor, int rows)
{
    Dataset::optimizeFor = optimizeFor;
    const double before = processMemoryInGiB();
    QElapsedTimer timer;
    timer.start();
    Dataset ds;
    ds.setColumnCount(10);
    QStringList cells;
    cells.reserve(10);
    const QString category = QStringLiteral("category-");
    const QString unique = QStringLiteral("unique-value-");
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < 5; ++c)
            cells.append(category + QString::number((r * 7 + c) % 50));
        for (int c = 5; c < 10; ++c)
            cells.append(unique + QString::number(r * 10 + c));
        ds.appendRow(cells, false);
    }
    ds.clearStringPools();
    const qint64 ms = timer.elapsed();
    const double after = processMemoryInGiB();
    QTextStream(stdout) << (optimizeFor == 0 ? "interning on:  " : "interning off: ") << ds.rowCount()
                        << " rows x " << ds.columnCount() << " columns in " << ms << " ms, table memory "
                        << QString::number(after - before, 'f', 3) << " GiB\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 2 ? args.at(2).toInt() : 1000000;
    if (args.size() > 1 && (args.at(1) == QLatin1String("on") || args.at(1) == QLatin1String("off"))) {
        build(args.at(1) == QLatin1String("on") ? 0 : 1, rows);
        return 0;
    }
    for (const char *mode : {"off", "on"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QLatin1String(mode), QString::number(rows)});
        child.waitForFinished(-1);
    }
    return 0;
}
