// Writes a table of 200,000 rows x 8 columns (two of them nested by their dotted
// names, one an attribute for XML) as JSON, XML, YAML and vCard to a device that
// only counts bytes, then reads the JSON and XML back from memory, and prints time
// and throughput of each. An argument gives another row count.
#include "countingdevice.h"
#include "core/dataset.h"
#include "io/jsoninput.h"
#include "io/jsonwriter.h"
#include "io/readreport.h"
#include "io/textreadoptions.h"
#include "io/vcardwriter.h"
#include "io/xmlinput.h"
#include "io/xmlwriter.h"
#include "io/yamlwriter.h"
#include "core/options.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {
// Builds the same table on each run with a given row count, because the generator's seed is fixed.
// The cells in the braces are evaluated left to right, so adding, removing or reordering a random
// draw changes the values that follow it and makes timings hard to compare with earlier ones.
Dataset makeTable(int rows)
{
    QRandomGenerator random(7);
    static const char *const cities[] = {"London", "Paris", "New York", "Berlin", "Tokyo", "Madrid"};
    Dataset ds;
    ds.setColumnCount(8);
    ds.setHeader({"_id", "name", "address.city", "address.zip", "amount", "flag", "comment", "count"});
    for (int r = 0; r < rows; ++r) {
        // The upper bound of bounded() is excluded: the zip runs from 10000 to 99998, and the
        // amount's second part from 10 to 99, so it has two decimals. About two comments in three
        // hold characters that XML must escape; the others are null strings.
        ds.appendRow({QString::number(r), QStringLiteral("Customer %1").arg(random.bounded(20000)),
                      QLatin1String(cities[random.bounded(6)]), QString::number(random.bounded(10000, 99999)),
                      QStringLiteral("%1.%2").arg(random.bounded(100000)).arg(random.bounded(10, 100)),
                      random.bounded(2) ? QStringLiteral("true") : QStringLiteral("false"),
                      random.bounded(3) ? QStringLiteral("plain <comment> & text") : QString(),
                      QString::number(random.bounded(50))},
                     false);
    }
    ds.clearStringPools();
    return ds;
}

void report(const char *what, qint64 ms, qint64 bytes, int rows)
{
    // Bytes per millisecond divided by 1000 are MB/s: 50,000,000 bytes and 200,000 rows in 400 ms
    // print 125.0 MB/s and 500000 rows/s. A time of 0 ms prints zero rates instead of dividing by
    // zero.
    std::printf("%-12s %7lld ms  %8.1f MB/s  %9.0f rows/s\n", what, static_cast<long long>(ms),
                ms > 0 ? bytes / 1e3 / ms : 0.0, ms > 0 ? rows * 1e3 / ms : 0.0);
}

// Calls the writer twice, so it must give the same output each time: first timed into the counting
// device, which keeps the cost of growing a buffer out of the figure, then untimed into memory for
// the bytes returned.
QByteArray timedWrite(const char *what, int rows, const std::function<void(QTextStream &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CountingDevice counter;
    counter.open(QIODevice::WriteOnly);
    {
        QTextStream stream(&counter);
        QElapsedTimer timer;
        timer.start();
        write(stream);
        report(what, timer.elapsed(), counter.pos(), rows);
    }
    QTextStream stream(&buffer);
    write(stream);
    return bytes;
}

void timedRead(const char *what, int rows, const QByteArray &bytes,
               const std::function<bool(const QString &, Dataset &, ReadReport &)> &read)
{
    // Decoding happens before the timer starts, so only parsing is timed, while the MB/s refer to
    // the UTF-8 size.
    const QString text = QString::fromUtf8(bytes);
    Dataset dataset;
    ReadReport readReport;
    QElapsedTimer timer;
    timer.start();
    const bool ok = read(text, dataset, readReport);
    report(what, timer.elapsed(), bytes.size(), rows);
    // A failed read or wrong row count only adds a line of output; the run goes on and the exit
    // code stays 0.
    if (!ok || dataset.rowCount() != rows)
        std::printf("  unexpected: %d rows read\n", dataset.rowCount());
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number gives 0 rows.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const Dataset table = makeTable(rows);
    // Keys are column indexes in makeTable's header: _id, amount and flag. Reordering that header
    // means changing them too.
    const QMap<int, int> types{{0, JsonValueNumber}, {4, JsonValueNumber}, {5, JsonValueBoolean}};

    const QByteArray json = timedWrite("write JSON", rows, [&](QTextStream &stream) {
        int issues = 0;
        writeJson(stream, table, types, false, "UTF-8", 2, true, LineEndingUnix, &issues, nullptr, nullptr);
    });
    const QByteArray xml = timedWrite("write XML", rows, [&](QTextStream &stream) {
        writeXml(stream, table, false, "UTF-8", QString(), "root", QString(), "record", 2, QString(), true,
                 LineEndingUnix, nullptr);
    });
    timedWrite("write YAML", rows, [&](QTextStream &stream) {
        writeYaml(stream, table, false, "UTF-8", 2, QString(), LineEndingUnix);
    });
    timedWrite("write vCard", rows, [&](QTextStream &stream) {
        writeVcard(stream, table, false, "UTF-8", LineEndingUnix, nullptr);
    });

    TextReadOptions options;
    timedRead("read JSON", rows, json, [&](const QString &text, Dataset &dataset, ReadReport &readReport) {
        return parseJson(text, options, dataset, readReport);
    });
    timedRead("read XML", rows, xml, [&](const QString &text, Dataset &dataset, ReadReport &readReport) {
        return parseXml(text, options, dataset, readReport);
    });
    return 0;
}
