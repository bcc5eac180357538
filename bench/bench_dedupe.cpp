// Times the duplicate matching engine: exact matching of 1,000,000 rows on two key
// columns (about 950,000 distinct pairs, as in the peer benchmark's data), and fuzzy
// matching of 20,000 names, a fifth of them misspelt copies of earlier ones, at 90 %
// in the removing and the annotating mode. Prints the best of three times, the rows
// kept and the peak resident memory of the process. "bench_dedupe exact" or
// "bench_dedupe fuzzy" runs one half.
#include "core/dataset.h"
#include "core/options.h"
#include "transforms/row/duplicatefinder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace {

const char *const FirstParts[] = {"Al", "Be", "Ca", "Da", "El", "Fa", "Ga", "Ha", "Io", "Ja",
                                  "Ka", "Le", "Ma", "Na", "Ol", "Pa", "Ra", "Sa", "Ta", "Va"};
const char *const FirstEnds[] = {"na", "ra", "th", "lo", "ne", "ko", "se", "el", "ia", "us"};
const char *const LastParts[] = {"Ab", "Bor", "Cz", "Dun", "Ek", "Fitz", "Gr", "Hal", "Iv", "Jor",
                                 "Kow", "Lund", "Mor", "Nak", "Ost", "Pet", "Quin", "Ros", "Sch", "Tor"};
const char *const LastEnds[] = {"ani", "berg", "czyk", "dottir", "ens", "feld", "gaard", "haus", "ic", "jian",
                                "kov", "lund", "mann", "ner", "opez", "strom", "ton", "ura", "vic", "wood"};

// Joins four random parts into a name such as "Alna Abani". The lists allow 20 x 10 x 20 x 20 =
// 80,000 combinations.
QString randomName(QRandomGenerator &random)
{
    return QStringLiteral("%1%2 %3%4")
        .arg(QLatin1String(FirstParts[random.bounded(20)]), QLatin1String(FirstEnds[random.bounded(10)]),
             QLatin1String(LastParts[random.bounded(20)]), QLatin1String(LastEnds[random.bounded(20)]));
}

// category, name, id: 100 categories and 40,000 names.
Dataset pairsTable(int rows)
{
    QRandomGenerator random(7);
    Dataset data;
    data.setColumnCount(3);
    data.setHeader({"category", "name", "id"});
    for (int r = 0; r < rows; ++r) {
        // The row number makes each id unique, so id must stay out of the key columns, or no two
        // rows would match.
        data.appendRow({QStringLiteral("Dept %1").arg(random.bounded(100)), randomName(random), QString::number(r)},
                       false);
    }
    return data;
}

// name, id: distinct names with a number, and misspelt copies of earlier rows.
Dataset namesTable(int rows)
{
    QRandomGenerator random(11);
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({"name", "id"});
    for (int r = 0; r < rows; ++r) {
        QString name;
        // The first row has no earlier row to copy, hence the test of r before the draw.
        if (r > 0 && random.bounded(5) == 0) {
            // The source is any row already appended, which may itself be a misspelt copy, so
            // changes can add up along a chain.
            name = data.cell(RowIndex(random.bounded(r)), ColumnIndex(0));
            const int at = random.bounded(name.size());
            // Any character can be hit, the spaces and digits too. If the drawn letter equals the
            // old one, the copy is exact.
            name[at] = QChar(u'a' + random.bounded(26));
        } else {
            // The added number spreads the names over 80 million combinations, so chance repeats
            // stay rare beside the deliberate copies.
            name = randomName(random) + QLatin1Char(' ') + QString::number(random.bounded(1000));
        }
        data.appendRow({name, QString::number(r)}, false);
    }
    return data;
}

// Reads the process's high-water mark, which does not fall when memory is freed. A later figure
// therefore includes the peaks of earlier cases. Returns 0 when the file or the line is missing.
double peakMemoryInMiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0.0;
}

void timeCase(const char *name, const Dataset &input, const DuplicateFinder::Matching &matching, int mode)
{
    // -1 stands for no run yet, because 0 ms is a possible time.
    qint64 best = -1;
    int rows = 0;
    for (int run = 0; run < 3; ++run) {
        // A new finder for each run, made before the clock starts, so no run can profit from state
        // left in the object by the one before.
        DuplicateFinder finder;
        QElapsedTimer timer;
        timer.start();
        const Dataset result = finder.findDuplicates(input, matching, mode, false);
        // Taken while the result still exists, so freeing it is not timed.
        const qint64 elapsed = timer.elapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
        rows = result.rowCount();
    }
    QTextStream(stdout) << name << ": " << best << " ms, " << rows << " rows of " << input.rowCount()
                        << ", peak " << int(peakMemoryInMiB()) << " MiB" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // "fuzzy" skips the first half and "exact" returns before the second; no argument, or any
    // other word, runs both.
    const QString only = app.arguments().value(1);

    if (only != QLatin1String("fuzzy")) {
    const Dataset pairs = pairsTable(1000000);
    DuplicateFinder::Matching exact;
    // Column numbers count from 1: category and name here. The names table's key, number 1, is the
    // column that namesTable reads as index 0.
    exact.keyColumns = {ColumnNumber(1), ColumnNumber(2)};
    QTextStream(stdout) << "table of 1,000,000 rows: peak " << int(peakMemoryInMiB()) << " MiB" << Qt::endl;
    timeCase("exact, two keys, remove", pairs, exact, DuplicatesRemove);
    // Copied from the exact case, so the key columns are the same and only the comparison rules
    // differ.
    DuplicateFinder::Matching folded = exact;
    folded.caseSensitive = false;
    folded.ignoreSpaces = true;
    timeCase("exact, two keys, case and whitespace ignored, remove", pairs, folded, DuplicatesRemove);
    timeCase("exact, two keys, annotate", pairs, exact, DuplicatesAddInformation);
    }
    if (only == QLatin1String("exact"))
        return 0;

    // The pairs table is gone by now, but its peak still shows in the figures below. Run "fuzzy"
    // alone for a peak of its own.
    const Dataset names = namesTable(20000);
    DuplicateFinder::Matching fuzzy;
    fuzzy.keyColumns = {ColumnNumber(1)};
    fuzzy.closeness = 90;
    timeCase("fuzzy 90 %, 20,000 names, remove", names, fuzzy, DuplicatesRemove);
    timeCase("fuzzy 90 %, 20,000 names, annotate", names, fuzzy, DuplicatesAddInformation);
    return 0;
}
