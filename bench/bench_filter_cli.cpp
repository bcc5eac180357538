// Times the quarrow program running four documents over a 1,000,000-row CSV file of
// 8 columns: the pass-through document (CSV in -> CSV out), the filter document
// (CSV in -> Filter keeping the rows whose category is one of 10 values -> CSV out),
// the filter and sort document (the same, then Sort by name ascending and amount
// descending, numbers as numbers) and the sort document (CSV in -> that Sort -> CSV
// out). Each runs once to warm the file cache, then `runs` times; the median wall
// time and the highest peak resident memory are printed.
//
//     bench_filter_cli                                    # a generated file, 60 categories
//     bench_filter_cli /tmp/qbench-data/d1-M.csv "Books Accessories,Garden Basics,..."
//
// With --write-o1 it only writes the filter and sort document for a file of that
// layout, as the peer benchmark runs it (aliases in and out, relative paths):
//
//     bench_filter_cli --write-o1 bench/peers/o1.transform /tmp/qbench-data/d1-M.csv "Books Accessories,..."
//
// The run uses preferences of its own (a fresh folder as XDG_CONFIG_HOME), so the
// user's settings change nothing.
#include "core/texthelpers.h"
#include "document/batchsettings.h"
#include "document/documentformat.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "transforms/framework/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

QTextStream out(stdout);

// 1,000,000 rows shaped like the peer benchmark's: id, qty, amount, date,
// category (60 values, evenly spread), name, email, note. Returns the 10 categories
// to keep.
QStringList writeGeneratedFile(const QString &path, int rows)
{
    const QStringList departments{"Books", "Garden", "Grocery", "Health", "Home", "Music",
                                  "Office", "Outdoor", "Sports", "Toys"};
    const QStringList kinds{"Basics", "Classic", "Deluxe", "Kids", "Pro", "Travel"};
    QStringList categories;
    for (const QString &department : departments) {
        for (const QString &kind : kinds)
            categories.append(department + QLatin1Char(' ') + kind);
    }
    const QStringList words{"alpha", "beta", "gamma", "order", "item", "stock", "late", "early", "north",
                            "south", "box", "crate", "pallet", "unit", "paid", "open", "hold", "ship"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "id,qty,amount,date,category,name,email,note\n";
    quint64 state = 1;
    const auto next = [&state](quint64 bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % bound;
    };
    const QDate start(2000, 1, 1);
    for (int r = 1; r <= rows; ++r) {
        const QString first = words.at(int(next(words.size())));
        const QString last = words.at(int(next(words.size())));
        stream << r << ',' << next(100000) << ',' << next(10000000) / 100.0 << ','
               << start.addDays(qint64(next(9000))).toString(Qt::ISODate) << ','
               << categories.at(int(next(categories.size()))) << ',' << first << ' ' << last << ',' << first << '.'
               << last << next(100) << "@example.org" << ',' << words.at(int(next(words.size()))) << ' '
               << words.at(int(next(words.size()))) << '\n';
    }
    // One kind of each department: a sixth of the rows pass.
    QStringList kept;
    for (int i = 0; i < departments.size(); ++i)
        kept.append(categories.at(i * kinds.size() + i % kinds.size()));
    return kept;
}

// The 1-based number of the column named name in the file's header; 0 when absent.
int columnNumber(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
    return int(header.indexOf(name)) + 1;
}

// The filter option keeping the rows whose category equals any of the values.
QString filterText(int categoryColumn, const QStringList &keep)
{
    QStringList fields{QStringLiteral("1"), QStringLiteral("1")};
    for (const QString &value : keep)
        fields << QString::number(categoryColumn) << QString::number(1) << percentEncode(value);
    return fields.join(QChar(0x1f));
}

// The sort option: name ascending, then amount descending.
QString sortText(const QString &path)
{
    return QStringLiteral("%1%2-%3")
        .arg(columnNumber(path, QStringLiteral("name")))
        .arg(QChar(0x1f))
        .arg(columnNumber(path, QStringLiteral("amount")));
}

// in -> [Filter] -> [Sort] -> out, written by the program's own writer; the inputs
// read as the peer documents do (header, comma, quotes, UTF-8, nothing trimmed) and
// the output writes LF without a byte order mark.
bool writeBenchDocument(const QString &path, const QString &filterText, const QString &sortText = QString(),
                        const QString &notes = QString())
{
    GraphScene scene;
    auto *input = new InputNode(MediumFile, ~0u, FileTypeDelimited, QString(), QStringLiteral("input.csv"), QString(),
                                QString(), true, DelimiterComma, QLatin1Char('*'), false, InputQuotingQuoted,
                                FixedWidthAutomatic, {}, QStringLiteral("UTF-8"), false, false, false, 0, false,
                                false, false, 0, QString(), Schema(), QStringLiteral("in"), 0, false);
    scene.addItem(input);
    Node *last = input;
    if (!filterText.isEmpty()) {
        Transform *filter = createTransform(TransformType::Filter);
        auto *node = new TransformNode(filter);
        node->setPos(300, 0);
        scene.addItem(node);
        scene.addItem(new Connection(input, node));
        filter->createParameters({input}, false);
        filter->parameter(QStringLiteral("Columns"))->setPendingText(filterText, documentFormatVersion);
        last = node;
    }
    if (!sortText.isEmpty()) {
        Transform *sort = createTransform(TransformType::Sort);
        auto *node = new TransformNode(sort);
        node->setPos(450, 0);
        scene.addItem(node);
        scene.addItem(new Connection(last, node));
        sort->createParameters({last}, false);
        sort->parameter(QStringLiteral("Columns"))->setPendingText(sortText, documentFormatVersion);
        last = node;
    }
    auto *output = new OutputNode(-1, 0, QString(), false, FileTypeDelimited, QString(), QStringLiteral("output.csv"),
                                  QString(), DelimiterComma, QLatin1Char('*'), QStringLiteral("UTF-8"), false,
                                  WriteModeOverwrite, 1, QString(), QStringLiteral("root"), QString(),
                                  QStringLiteral("record"), true, false, 0, QString(), 0, QString(),
                                  OutputQuotingAsNeeded, LineEndingUnix, true, true, QString(),
                                  QStringLiteral("out"), false, QString());
    output->setPos(600, 0);
    scene.addItem(output);
    scene.addItem(new Connection(last, output));
    QString error;
    if (!writeDocument(nullptr, scene, notes, BatchSettings(), path, true, &error)) {
        out << error << '\n';
        return false;
    }
    return true;
}

struct Run
{
    double seconds = 0.0;
    long peakKiB = 0;
    int exitCode = -1;
};

Run runQuarrow(const QStringList &arguments, const QByteArray &configHome)
{
    QList<QByteArray> storage;
    storage.append(QByteArray(QUARROW_EXECUTABLE));
    for (const QString &argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> environment;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("XDG_CONFIG_HOME=") && !entry.startsWith("QT_QPA_PLATFORM="))
            environment.append(entry);
    }
    environment.append("XDG_CONFIG_HOME=" + configHome);
    std::vector<char *> envp;
    for (QByteArray &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Run run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    QByteArray chunk;
    while (!(chunk = file.read(1 << 20)).isEmpty())
        lines += int(std::count(chunk.cbegin(), chunk.cend(), '\n'));
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    // The documents are made without a display; the runs choose their own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QStringList arguments = QCoreApplication::arguments();
    const int runs = 3;
    const QDir work(QDir::temp().filePath(QStringLiteral("quarrow-bench-filter")));
    work.mkpath(QStringLiteral("config/PellamDigital"));
    {
        // No memory guard in the way of the measurement.
        QFile settings(work.filePath(QStringLiteral("config/PellamDigital/Quarrow.conf")));
        if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
            settings.write("[General]\noptimize_for=0\nmax_memory_usage=16\n");
    }

    if (arguments.value(1) == QLatin1String("--write-o1")) {
        if (arguments.size() < 5 || columnNumber(arguments.at(3), QStringLiteral("category")) == 0) {
            out << "usage: bench_filter_cli --write-o1 document.transform file.csv \"ten,category,values,...\"\n";
            return 2;
        }
        const QString notes = QStringLiteral(
            "Benchmark O1: filter then sort. Keeps the rows whose category is one of ten values, sorts them by "
            "name ascending, then amount descending as a number, and writes them as CSV (LF, no BOM, quoting as "
            "needed).\nquarrow -cli o1.transform -file in=input.csv -file out=output.csv");
        const int category = columnNumber(arguments.at(3), QStringLiteral("category"));
        return writeBenchDocument(arguments.at(2), filterText(category, arguments.at(4).split(QLatin1Char(','))),
                                  sortText(arguments.at(3)), notes)
            ? 0
            : 1;
    }

    QString input;
    QStringList keep;
    if (arguments.size() >= 3) {
        input = QFileInfo(arguments.at(1)).absoluteFilePath();
        keep = arguments.at(2).split(QLatin1Char(','));
    } else {
        input = work.filePath(QStringLiteral("input.csv"));
        out << "Writing " << input << " ...\n";
        out.flush();
        keep = writeGeneratedFile(input, 1000000);
    }
    const int category = columnNumber(input, QStringLiteral("category"));
    if (category == 0 || keep.size() != 10) {
        out << "usage: bench_filter_cli [file.csv \"ten,category,values,...\"] (the file needs a category column)\n";
        return 2;
    }
    const QString passDocument = work.filePath(QStringLiteral("pass.transform"));
    const QString filterDocument = work.filePath(QStringLiteral("filter.transform"));
    const QString filterSortDocument = work.filePath(QStringLiteral("filter-sort.transform"));
    const QString sortDocument = work.filePath(QStringLiteral("sort.transform"));
    if (!writeBenchDocument(passDocument, QString()) || !writeBenchDocument(filterDocument, filterText(category, keep))
        || !writeBenchDocument(filterSortDocument, filterText(category, keep), sortText(input))
        || !writeBenchDocument(sortDocument, QString(), sortText(input)))
        return 1;

    out << "Input " << input << ", " << lineCount(input) << " lines; median of " << runs << " runs after one\n";
    const QByteArray configHome = work.filePath(QStringLiteral("config")).toLocal8Bit();
    const QString output = work.filePath(QStringLiteral("output.csv"));
    for (const auto &[name, document] : {std::pair<const char *, QString>{"pass-through", passDocument},
                                         std::pair<const char *, QString>{"filter", filterDocument},
                                         std::pair<const char *, QString>{"filter + sort", filterSortDocument},
                                         std::pair<const char *, QString>{"sort", sortDocument}}) {
        QList<double> times;
        long peak = 0;
        int exitCode = 0;
        for (int i = 0; i <= runs; ++i) {
            const Run run = runQuarrow({QStringLiteral("-cli"), document, QStringLiteral("-file"),
                                        QStringLiteral("in=") + input, QStringLiteral("-file"),
                                        QStringLiteral("out=") + output},
                                       configHome);
            exitCode = qMax(exitCode, run.exitCode);
            if (i == 0)
                continue;
            times.append(run.seconds);
            peak = qMax(peak, run.peakKiB);
        }
        std::sort(times.begin(), times.end());
        out << QString::asprintf("%-13s %6.2f s  %5ld MiB peak  %8d lines out  exit %d\n", name, times.at(runs / 2),
                                 peak / 1024, lineCount(output), exitCode);
        out.flush();
    }
    return 0;
}
