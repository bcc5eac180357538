// Parses about 100 MB of comma-separated text (10 columns, some quoted fields with
// delimiters, quotes and line breaks) into a Dataset, with and without string
// interning, and prints time, throughput and the memory the dataset holds. A file
// path argument parses that file instead.
#include "core/dataset.h"
#include "core/systeminfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
// Adds whole rows until the target is reached, so the text ends a little above it. The size is
// counted in characters, which equals bytes in UTF-8 because everything written is ASCII. The
// spare 1024 is more than one row takes, which spares the text a reallocation at the end.
QString makeText(qint64 targetBytes)
{
    QRandomGenerator random(7);
    QString text;
    text.reserve(int(targetBytes + 1024));
    text += QStringLiteral("id,name,city,amount,date,flag,code,comment,count,ratio\r\n");
    static const char *const cities[] = {"London", "Paris", "New York", "Berlin", "Tokyo", "Madrid"};
    for (qint64 r = 0; text.size() < targetBytes; ++r) {
        text += QString::number(r);
        text += QStringLiteral(",Customer %1,").arg(random.bounded(20000));
        text += QLatin1String(cities[random.bounded(6)]);
        // The upper bounds are exclusive: months run from 1 to 12 and days from 1 to 28, so each
        // date exists in its month. The padding turns 5 into "05".
        text += QStringLiteral(",%1.%2,2023-%3-%4,%5,")
                    .arg(random.bounded(100000))
                    .arg(random.bounded(100), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(2) ? QStringLiteral("true") : QStringLiteral("false"));
        text += QStringLiteral("X%1-%2,").arg(random.bounded(1000)).arg(random.bounded(1000));
        // A quarter of the rows get doubled quotes and a comma within quotes, a quarter a line
        // break within quotes, and half plain text. The text thus has about five lines for every
        // four records.
        switch (random.bounded(4)) {
        case 0:
            text += QStringLiteral("\"said \"\"hello\"\", then left\"");
            break;
        case 1:
            text += QStringLiteral("\"two\r\nlines\"");
            break;
        default:
            text += QStringLiteral("plain comment text");
            break;
        }
        text += QStringLiteral(",%1,0.%2\r\n").arg(random.bounded(50)).arg(random.bounded(1000000));
    }
    return text;
}

void parse(QTextStream &stream, double megabytes, int optimizeFor)
{
    // A static member, so it has to be set before the Dataset below is built.
    Dataset::optimizeFor = optimizeFor;
    const double before = processMemoryInGiB();
    QElapsedTimer timer;
    timer.start();
    Dataset ds(stream, QLatin1Char(','), 0, false, false, true);
    // Comes before both readings: the time includes it, and the memory is read with the pools
    // already cleared.
    ds.clearStringPools();
    // At least 1, as the throughput divides by it. 100 MB in 800 ms print as 125.0 MB/s.
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    QTextStream(stdout) << QString::number(megabytes, 'f', 1) << " MB, "
                        << (optimizeFor == 0 ? "interning on " : "interning off") << ": " << ds.rowCount()
                        << " rows x " << ds.columnCount() << " columns in " << ms << " ms, "
                        << QString::number(megabytes * 1000.0 / ms, 'f', 1) << " MB/s, dataset holds "
                        << QString::number(processMemoryInGiB() - before, 'f', 3) << " GiB\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Each interning mode runs in a process of its own, so that the memory one
    // dataset freed does not hide what the next one takes.
    const int mode = args.indexOf(QStringLiteral("--optimize-for"));
    if (mode < 0) {
        // Each child gets the same arguments plus the option, so it finds a mode and parses
        // instead of starting children again.
        for (const char *optimizeFor : {"1", "0"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(app.applicationFilePath(), QStringList(args) << QStringLiteral("--optimize-for")
                                                                      << QLatin1String(optimizeFor));
            // -1 waits without the usual limit of 30 seconds. The second child starts only when
            // the first has ended, so the two don't compete for the processor.
            child.waitForFinished(-1);
        }
        return 0;
    }
    const int optimizeFor = args.value(mode + 1).toInt();
    // Removes the option and its value, leaving at most the file path. From "data.csv
    // --optimize-for 1", with mode at 1, entries 1 and 2 go. qMin keeps the end within the list
    // when the option comes last without a value.
    args.erase(args.begin() + mode, args.begin() + qMin(args.size(), mode + 2));

    if (!args.isEmpty()) {
        QFile file(args.first());
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "Cannot open " << file.fileName() << "\n";
            return 1;
        }
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        parse(stream, file.size() / 1e6, optimizeFor);
        return 0;
    }

    // Has to outlive the stream, which reads from it through a pointer. It is built before parse()
    // takes its first memory reading, so it is not counted as the dataset's.
    QString text = makeText(100 * 1000 * 1000);
    const double megabytes = text.toUtf8().size() / 1e6;
    QTextStream stream(&text, QIODevice::ReadOnly);
    parse(stream, megabytes, optimizeFor);
    return 0;
}
