// Times the quarrow program running Pivot and Stats documents over generated
// 1,000,000-row CSV files, each beside the pass-through document of its file (CSV in
// -> CSV out), whose time is the reading and writing that every document pays:
//
//   keys file (id, region: 12 values, segment: 5, product: 40, qty, amount, price, note)
//     pivot 1 row key       rows by region, columns by product, sum of amount
//     pivot 2 row keys      Concat Cols of region and segment, then rows by that
//                           column, columns by product, sum of amount
//   numbers file (8 columns of numbers with 2 decimals)
//     stats average         the average of each of the 8 columns (one new row)
//     stats median          the median of each column
//     stats both            the average per column and per row
//
// Each document runs once to warm the file cache, then `runs` times (default 3,
// or the first argument); the median wall time and the highest peak resident
// memory are printed. The runs use preferences of their own (a fresh folder as
// XDG_CONFIG_HOME), so the user's settings change nothing.
#include "bench/quarrowcli.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream out(stdout);

constexpr int Rows = 1000000;

// A fixed sequence, so that every run reads the same files.
class Sequence
{
public:
    quint64 next(quint64 bound)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return (m_state >> 33) % bound;
    }

private:
    quint64 m_state = 1;
};

bool writeKeysFile(const QString &path)
{
    const QStringList regions{"Andes", "Baltic", "Cascadia", "Danube", "Eifel", "Fjord",
                              "Gobi", "Hudson", "Iberia", "Jura", "Karoo", "Lapland"};
    const QStringList segments{"Consumer", "Corporate", "Home Office", "Public", "Wholesale"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    stream << "id,region,segment,product,qty,amount,price,note\n";
    Sequence random;
    for (int r = 1; r <= Rows; ++r) {
        stream << r << ',' << regions.at(int(random.next(12))) << ',' << segments.at(int(random.next(5))) << ",P"
               << random.next(40) << ',' << random.next(100) << ',' << random.next(10000000) / 100.0 << ','
               << random.next(100000) / 100.0 << ",note " << random.next(1000) << '\n';
    }
    return true;
}

bool writeNumbersFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    stream << "a,b,c,d,e,f,g,h\n";
    Sequence random;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < 8; ++c)
            stream << (c ? "," : "") << (qint64(random.next(2000000)) - 1000000) / 100.0;
        stream << '\n';
    }
    return true;
}

struct Document
{
    const char *name;
    QString input;
    QList<BenchStep> steps;
};

} // namespace

int main(int argc, char *argv[])
{
    // The documents are made without a display; the runs choose their own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QStringList arguments = QCoreApplication::arguments();
    const int runs = arguments.size() > 1 ? qMax(1, arguments.at(1).toInt()) : 3;
    const QDir work = benchWorkFolder(QStringLiteral("quarrow-bench-analysis"));

    const QString keys = work.filePath(QStringLiteral("keys.csv"));
    const QString numbers = work.filePath(QStringLiteral("numbers.csv"));
    for (const auto &[path, write] : {std::pair<QString, bool (*)(const QString &)>{keys, writeKeysFile},
                                      std::pair<QString, bool (*)(const QString &)>{numbers, writeNumbersFile}}) {
        if (QFile::exists(path))
            continue;
        out << "Writing " << path << " ...\n";
        out.flush();
        if (!write(path))
            return 1;
    }

    const auto option = [](const char *key, const char *text) {
        return QPair<QString, QString>(QString::fromLatin1(key), QString::fromLatin1(text));
    };
    const BenchStep pivotByRegion{TransformType::Pivot,
                                  {option("Columns", "2"), option("Rows", "4"), option("Sum", "6")}};
    const BenchStep concatRegionSegment{TransformType::Concat, {option("Columns", "2\x1f" "3")}};
    const BenchStep pivotByPair{TransformType::Pivot, {option("Columns", "9"), option("Rows", "4"), option("Sum", "6")}};
    const QString allColumns = QStringLiteral("1\x1f" "2\x1f" "3\x1f" "4\x1f" "5\x1f" "6\x1f" "7\x1f" "8");
    const auto stats = [&](const char *calculation, const char *on) {
        return BenchStep{TransformType::Stats,
                         {{QStringLiteral("Columns"), allColumns}, option("Calculation", calculation), option("On", on)}};
    };
    const QList<Document> documents{
        {"keys pass-through", keys, {}},
        {"pivot 1 row key", keys, {pivotByRegion}},
        {"pivot 2 row keys", keys, {concatRegionSegment, pivotByPair}},
        {"numbers pass-through", numbers, {}},
        {"stats average", numbers, {stats("Average", "Columns")}},
        {"stats median", numbers, {stats("Median", "Columns")}},
        {"stats both", numbers, {stats("Average", "Columns and rows")}},
    };

    out << "1,000,000 rows each; median of " << runs << " runs after one\n";
    const QString output = work.filePath(QStringLiteral("output.csv"));
    for (const Document &document : documents) {
        const QString path = work.filePath(QString::fromLatin1(document.name).replace(QLatin1Char(' '), QLatin1Char('_'))
                                           + QStringLiteral(".transform"));
        if (!writeChainDocument(path, document.steps, out))
            return 1;
        const CliTiming timing = timeDocument(QUARROW_EXECUTABLE, path,
                                              {QStringLiteral("in=") + document.input, QStringLiteral("out=") + output},
                                              work, runs);
        out << QString::asprintf("%-21s %6.2f s  %5ld MiB peak  %8d lines out  exit %d\n", document.name,
                                 timing.medianSeconds, timing.peakKiB / 1024, lineCount(output), timing.exitCode);
        out.flush();
    }
    return 0;
}
