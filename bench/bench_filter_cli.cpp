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
#include "bench/quarrowcli.h"
#include "core/texthelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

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

// in -> [Filter] -> [Sort] -> out.
bool writeBenchDocument(const QString &path, const QString &filterText, const QString &sortText = QString(),
                        const QString &notes = QString())
{
    QList<BenchStep> steps;
    if (!filterText.isEmpty())
        steps.append({TransformType::Filter, {{QStringLiteral("Columns"), filterText}}});
    if (!sortText.isEmpty())
        steps.append({TransformType::Sort, {{QStringLiteral("Columns"), sortText}}});
    return writeChainDocument(path, steps, out, notes);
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
    const QDir work = benchWorkFolder(QStringLiteral("quarrow-bench-filter"));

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
    const QString output = work.filePath(QStringLiteral("output.csv"));
    for (const auto &[name, document] : {std::pair<const char *, QString>{"pass-through", passDocument},
                                         std::pair<const char *, QString>{"filter", filterDocument},
                                         std::pair<const char *, QString>{"filter + sort", filterSortDocument},
                                         std::pair<const char *, QString>{"sort", sortDocument}}) {
        const CliTiming timing = timeDocument(
            QUARROW_EXECUTABLE, document, {QStringLiteral("in=") + input, QStringLiteral("out=") + output}, work, runs);
        out << QString::asprintf("%-13s %6.2f s  %5ld MiB peak  %8d lines out  exit %d\n", name,
                                 timing.medianSeconds, timing.peakKiB / 1024, lineCount(output), timing.exitCode);
        out.flush();
    }
    return 0;
}
