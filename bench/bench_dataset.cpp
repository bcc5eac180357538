// Builds a 1,000,000 x 10 table (five columns with few distinct values, five nearly
// unique) with interning on and off, and prints time and process memory. Each mode
// runs in its own process so that the memory figures do not mix.
//
// "wide [columns] [rows]" builds a table of few rows and many columns (2,000,000 x 1
// by default) as a reader does, row by row, then reads every cell, copies the table
// and writes a cell of each column of the copy: what a column of few rows costs.
#include "core/dataset.h"
#include "core/systeminfo.h"
#include "bench/programallocator.h"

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

void buildWide(int columns, int rows)
{
    const double before = processMemoryInGiB();
    QElapsedTimer timer;
    timer.start();
    Dataset ds;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(QString::number(c + r));
        ds.addParsedRow(cells, false, false, false);
    }
    ds.clearStringPools();
    const qint64 buildMs = timer.restart();
    const double built = processMemoryInGiB();
    qint64 characters = 0;
    for (int r = 0; r < rows; ++r) {
        const RowView row = ds.rowView(RowIndex(r));
        for (int c = 0; c < columns; ++c)
            characters += row.text(c).size();
    }
    const qint64 readMs = timer.restart();
    Dataset copy = ds;
    for (int c = 0; c < columns; ++c)
        copy.setCell(RowIndex(0), ColumnIndex(c), QStringLiteral("x"));
    const qint64 writeMs = timer.elapsed();
    const double written = processMemoryInGiB();
    QTextStream(stdout) << rows << " rows x " << columns << " columns: built in " << buildMs << " ms, "
                        << QString::number((built - before) * 1073741824.0 / columns, 'f', 0)
                        << " bytes a column; read (" << characters << " characters) in " << readMs
                        << " ms; a cell of each column of a copy written in " << writeMs << " ms, "
                        << QString::number((written - built) * 1073741824.0 / columns, 'f', 0)
                        << " bytes a column more\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("wide")) {
        buildWide(args.size() > 2 ? args.at(2).toInt() : 2000000, args.size() > 3 ? args.at(3).toInt() : 1);
        return 0;
    }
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
