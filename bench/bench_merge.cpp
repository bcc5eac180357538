// Times Join, Intersect and Subtract alone on tables in memory shaped like the peer
// benchmark's O2 inputs: a top table of 1,000,000 rows and 8 columns and a bottom
// table of 100,000 rows and 5 columns, keys "K%07d", 90% of the top keys in the
// bottom table, 1% of the bottom keys repeated. Then the sides swapped (the smaller
// table on top), and a key shared by 2,000 top and 2,000 bottom rows (4,000,000
// joined rows). Prints each execute's time, result size and the process's peak
// memory after it. Usage: bench_merge [topRows] [bottomRows]
#include "core/dataset.h"
#include "tests/graph/nodestub.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformsubtract.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <sys/resource.h>

#include <memory>

namespace {

QTextStream out(stdout);

class TableNode : public NodeStub<Node>
{
public:
    explicit TableNode(Dataset table) { m_dataset = std::move(table); }
};

QString key(int n)
{
    return QStringLiteral("K%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Keys first, then columns of short texts from a small vocabulary and numbers.
Dataset table(const QStringList &keys, int columns, quint32 seed)
{
    static const QStringList words{"alpha", "beta", "gamma", "north", "south", "east", "west", "box", "crate"};
    QRandomGenerator random(seed);
    Dataset data;
    data.setColumnCount(columns);
    QStringList header{QStringLiteral("key")};
    for (int c = 1; c < columns; ++c)
        header.append(QStringLiteral("c%1").arg(c));
    data.setHeader(header);
    for (const QString &k : keys) {
        QStringList row{k};
        for (int c = 1; c < columns; ++c)
            row.append(c % 2 ? QString::number(random.bounded(1000000)) : words.at(random.bounded(words.size())));
        data.appendRow(row, false);
    }
    data.assignColumnRefs(1);
    return data;
}

long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void time(const char *name, Transform &transform, Node *top, Node *bottom, bool includeTop)
{
    transform.createParameters({top, bottom}, false);
    Parameter *topKey = transform.parameter(QStringLiteral("Column_1"));
    Parameter *bottomKey = transform.parameter(QStringLiteral("Column_2"));
    topKey->setValue(topKey->columnNumberToVariant(ColumnNumber(1)));
    bottomKey->setValue(bottomKey->columnNumberToVariant(ColumnNumber(1)));
    if (Parameter *include = transform.parameter(QStringLiteral("Include_Non_Matching_1")))
        include->setValue(includeTop);
    QElapsedTimer timer;
    timer.start();
    bool failed = false;
    const Dataset result = transform.execute({top, bottom}, &failed);
    const double seconds = timer.nsecsElapsed() / 1e9;
    out << QString::asprintf("%-34s %7.3f s  %9d rows x %2d cols  peak %5ld MiB  (%s)\n", name, seconds,
                             result.rowCount(), result.columnCount(), peakMiB(), qPrintable(transform.summary()));
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int topRows = arguments.size() > 1 ? arguments.at(1).toInt() : 1000000;
    const int bottomRows = arguments.size() > 2 ? arguments.at(2).toInt() : 100000;

    QRandomGenerator random(1);
    QStringList bottomKeys;
    for (int i = 0; i < bottomRows - bottomRows / 100; ++i)
        bottomKeys.append(key(2 * i));
    for (int i = 0; i < bottomRows / 100; ++i)
        bottomKeys.append(bottomKeys.at(random.bounded(bottomKeys.size())));
    QStringList topKeys;
    for (int i = 0; i < topRows; ++i) {
        const bool shared = random.bounded(10) != 0;
        topKeys.append(shared ? bottomKeys.at(random.bounded(bottomKeys.size())) : key(2 * random.bounded(5000000) + 1));
    }
    TableNode top(table(topKeys, 8, 2));
    TableNode bottom(table(bottomKeys, 5, 3));
    out << "Tables made, peak " << peakMiB() << " MiB\n";

    for (int i = 0; i < 2; ++i) {
        TransformJoin join;
        time("Join, left", join, &top, &bottom, true);
    }
    {
        TransformJoin join;
        time("Join, inner", join, &top, &bottom, false);
    }
    {
        TransformJoin join;
        time("Join, left, smaller table on top", join, &bottom, &top, true);
    }
    {
        TransformIntersect intersect;
        time("Intersect", intersect, &top, &bottom, false);
    }
    {
        TransformSubtract subtract;
        time("Subtract", subtract, &top, &bottom, false);
    }
    {
        const QStringList same(QVector<QString>(2000, QStringLiteral("same")).toList());
        TableNode manyTop(table(same, 4, 4));
        TableNode manyBottom(table(same, 4, 5));
        TransformJoin join;
        time("Join, 2,000 x 2,000 on one key", join, &manyTop, &manyBottom, false);
    }
    return 0;
}
