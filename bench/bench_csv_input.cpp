// Reads a generated CSV file of 1,000,000 rows x 10 columns (about 100 MB of UTF-8,
// quoted and unquoted fields, mostly repeated values) through the input's file
// road: encoding, delimiter and quoting guessed, cells trimmed and interned as the
// preference says. Prints wall and CPU time, throughput and peak memory for both
// values of Dataset::optimizeFor, each in a process of its own. A file path
// argument reads that file instead, generating it first when it does not exist.
#include "core/dataset.h"
#include "core/filetype.h"
#include "io/readreport.h"
#include "io/textinput.h"
#include "io/textreadoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {
// The fixed seed gives the same data on each run with the same row count, so timings can be
// compared. Rows gather in a buffer that goes to the file about 1 MiB at a time.
void writeData(const QString &path, int rowCount)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("Cannot write %s", qPrintable(path));
    QRandomGenerator random(7);
    static const char *const cities[] = {"London", "Paris", "New York", "Berlin", "Zürich", "São Paulo",
                                         "Tokyo", "Madrid"};
    // These fields are already quoted and escaped, so they are appended as they stand. The one
    // with a line break inside its quotes makes a record span two physical lines.
    static const char *const comments[] = {"\"said \"\"hello\"\", then left the room\"", "\"two\r\nlines of text\"",
                                           "plain comment text without quotes", "\"Smith, J. and partners\""};
    QByteArray out;
    out.reserve(1 << 20);
    out += "id,name,city,amount,date,flag,code,comment,count,ratio\r\n";
    for (int r = 0; r < rowCount; ++r) {
        out += QByteArray::number(r + 1);
        out += ",Customer ";
        out += QByteArray::number(random.bounded(2000));
        out += ',';
        out += cities[random.bounded(8)];
        out += ',';
        out += QByteArray::number(random.bounded(5000)) + '.' + QByteArray::number(random.bounded(10, 100));
        out += ",2023-";
        out += QByteArray::number(random.bounded(1, 13)).rightJustified(2, '0');
        out += '-';
        // Days stop at 28, so the date is valid in each month.
        out += QByteArray::number(random.bounded(1, 29)).rightJustified(2, '0');
        out += random.bounded(2) ? ",true," : ",false,";
        out += 'X' + QByteArray::number(random.bounded(100, 1000)) + '-' + QByteArray::number(random.bounded(100, 1000));
        out += ',';
        out += comments[random.bounded(4)];
        out += ',';
        out += QByteArray::number(random.bounded(50));
        out += ",0.";
        out += QByteArray::number(random.bounded(100, 1000));
        out += "\r\n";
        // A row is far shorter than 256 bytes, so testing after each one writes the buffer out
        // before it can pass 1 MiB. What remains after the last row is written below the loop.
        if (out.size() > (1 << 20) - 256) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
}

// User and system CPU time of this process so far, in ms.
void cpuTimes(double &userMs, double &systemMs)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // 2 s and 345,678 µs give 2000 + 345.678 = 2345.678 ms.
    userMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
    systemMs = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

// Returns the number behind a key in /proc/self/status. "VmRSS:   5120 kB" loses its key and outer
// blanks, and the text up to the next space gives 5120. The key needs its colon, or the number
// would not parse. A missing key or file gives 0.
qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

int read(const QString &path, int optimizeFor)
{
    Dataset::optimizeFor = optimizeFor;
    const double megabytes = QFileInfo(path).size() / 1e6;
    const qint64 baseKiB = statusKiB("VmRSS:");
    Dataset dataset;
    ReadReport report(path);
    QElapsedTimer timer;
    timer.start();
    double userStart, systemStart, userEnd, systemEnd;
    cpuTimes(userStart, systemStart);
    readTextFile(FileTypeDelimited, TextReadOptions(), dataset, report);
    // Freeing the pools falls inside the timed span, so it counts as part of the read, and before
    // the second VmRSS reading, so that they do not count as table memory.
    dataset.clearStringPools();
    cpuTimes(userEnd, systemEnd);
    const double userMs = userEnd - userStart;
    const double systemMs = systemEnd - systemStart;
    // At least 1 ms, as the throughput divides by it.
    const qint64 wallMs = qMax<qint64>(1, timer.elapsed());
    // The peak covers the whole life of the process, its start included; the held figure is only
    // the growth since baseKiB.
    const qint64 peakKiB = statusKiB("VmHWM:");
    const qint64 heldKiB = statusKiB("VmRSS:") - baseKiB;

    // With a file of 100 MB, 500 ms give 200 MB/s, and a peak of 204,800 KiB is 209.7 MB, printed
    // as 2.10 x file size.
    QTextStream(stdout) << "optimizeFor " << optimizeFor << (optimizeFor == 0 ? " (memory)" : " (speed)") << ": "
                        << QString::number(megabytes, 'f', 1) << " MB, " << dataset.rowCount() << " rows x "
                        << dataset.columnCount() << " columns" << (report.failed ? " FAILED" : "") << "\n"
                        << "  wall " << wallMs << " ms (" << QString::number(megabytes * 1000.0 / wallMs, 'f', 1)
                        << " MB/s); cpu: user " << qRound(userMs) << " ms ("
                        << QString::number(megabytes * 1000.0 / qMax(1.0, userMs), 'f', 1)
                        << " MB/s), system " << qRound(systemMs) << " ms (page faults of new memory)\n"
                        << "  peak memory (VmHWM) " << QString::number(peakKiB / 1024.0, 'f', 0) << " MiB = "
                        << QString::number(peakKiB * 1024.0 / 1e6 / megabytes, 'f', 2)
                        << " x file size; table holds " << QString::number(heldKiB / 1024.0, 'f', 0) << " MiB\n";
    return report.failed ? 1 : 0;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    const int mode = args.indexOf(QStringLiteral("--optimize-for"));
    // A child started below takes this branch, with the mode first and the path after it. It
    // returns before a folder or file is made.
    if (mode >= 0)
        return read(args.value(mode + 2), args.value(mode + 1).toInt());

    // Removes its folder when main ends, which is after both children have read the file.
    QTemporaryDir dir;
    QString path = args.value(0);
    if (path.isEmpty())
        path = dir.filePath(QStringLiteral("input.csv"));
    if (!QFileInfo::exists(path)) {
        QElapsedTimer timer;
        timer.start();
        writeData(path, 1000000);
        QTextStream(stdout) << "Wrote " << QFileInfo(path).size() << " bytes in " << timer.elapsed() << " ms\n";
    }
    // One process per mode, so that neither the generator nor the other table
    // counts in the peak.
    for (const char *optimizeFor : {"0", "1"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--optimize-for"), QLatin1String(optimizeFor), path});
        // No time limit, since a slow read may pass the default of 30 s. Waiting also keeps the
        // two modes from competing for the processor.
        child.waitForFinished(-1);
    }
    return 0;
}
