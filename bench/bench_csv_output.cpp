// Writes a table of 1,000,000 rows x 10 columns (some values needing quotes) as
// comma-separated UTF-8 text, to a device that only counts bytes and to a file in a
// temporary folder, and prints time and throughput. The counting figure is the
// writer's own cost; the file figure adds the disk. An argument gives another row
// count. The first pass runs right after the table's string pools were freed and
// also pays for the allocator sorting millions of freed blocks; the later passes
// show the writer alone.
#include "countingdevice.h"
#include "core/dataset.h"
#include "io/textwriters.h"
#include "core/options.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
Dataset makeTable(int rows)
{
    QRandomGenerator random(11);
    static const char *const cities[] = {"London", "Paris", "New York", "Berlin", "Tokyo", "Madrid"};
    Dataset ds;
    ds.setColumnCount(10);
    ds.setHeader({"id", "name", "city", "amount", "date", "flag", "code", "comment", "count", "ratio"});
    for (int r = 0; r < rows; ++r) {
        QString comment;
        switch (random.bounded(4)) {
        case 0:
            comment = QStringLiteral("said \"hello\", then left");
            break;
        case 1:
            comment = QStringLiteral("two\r\nlines");
            break;
        default:
            comment = QStringLiteral("plain comment text");
            break;
        }
        ds.appendRow({QString::number(r), QStringLiteral("Customer %1").arg(random.bounded(20000)),
                      QLatin1String(cities[random.bounded(6)]),
                      QStringLiteral("%1.%2").arg(random.bounded(100000)).arg(random.bounded(100)),
                      QStringLiteral("2023-%1-%2")
                          .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                          .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0')),
                      random.bounded(2) ? QStringLiteral("true") : QStringLiteral("false"),
                      QStringLiteral("X%1-%2").arg(random.bounded(1000)).arg(random.bounded(1000)), comment,
                      QString::number(random.bounded(50)), QStringLiteral("0.%1").arg(random.bounded(1000000))},
                     false);
    }
    ds.clearStringPools();
    return ds;
}

void writeTo(QIODevice &device, const QString &name, const Dataset &ds)
{
    QElapsedTimer timer;
    timer.start();
    QTextStream stream(&device);
    writeDelimited(stream, ds, true, QStringLiteral("UTF-8"), DelimiterComma, QLatin1Char('*'),
                   OutputQuotingAsNeeded, LineEndingAutomatic, true, nullptr);
    const bool ok = stream.status() == QTextStream::Ok;
    const qint64 bytes = device.pos();
    device.close();
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    QTextStream(stdout) << name << ": " << (ok ? "" : "WRITE FAILED, ") << ds.rowCount() << " rows, "
                        << QString::number(bytes / 1e6, 'f', 1) << " MB in " << ms << " ms, "
                        << QString::number(bytes / 1e3 / ms, 'f', 1) << " MB/s\n";
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QElapsedTimer timer;
    timer.start();
    const Dataset ds = makeTable(rows);
    QTextStream(stdout) << "table built in " << timer.elapsed() << " ms\n";
    for (int pass = 0; pass < 3; ++pass) {
        CountingDevice counter;
        counter.open(QIODevice::WriteOnly);
        writeTo(counter, QStringLiteral("encoding only"), ds);
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("out.csv")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    writeTo(file, file.fileName(), ds);

    // The same bytes written at once, for the device's own speed.
    QFile written(dir.filePath(QStringLiteral("out.csv")));
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    QFile copy(dir.filePath(QStringLiteral("copy.csv")));
    copy.open(QIODevice::WriteOnly);
    timer.restart();
    copy.write(bytes);
    copy.close();
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    QTextStream(stdout) << "plain write of the same bytes: " << ms << " ms, "
                        << QString::number(bytes.size() / 1e3 / ms, 'f', 1) << " MB/s\n";
    return 0;
}
