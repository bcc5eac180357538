// Times the merge transforms alone on tables in memory shaped like the peer
// benchmark's O2 inputs: a top table of 1,000,000 rows and 8 columns and a bottom
// table of 100,000 rows and 5 columns, keys "K%07d", 90% of the top keys in the
// bottom table, 1% of the bottom keys repeated.
// - Join, Intersect and Subtract; then the sides swapped (the smaller table on top),
//   and a key shared by 2,000 top and 2,000 bottom rows (4,000,000 joined rows).
// - Lookup by exact key of every top row in the bottom table (first and all values);
//   the pairwise matches on parts of them: prefixes, numbers, patterns and close keys.
// - Interpolate of a number column of every top row in 100,000 sample points.
// Prints each execute's time, result size and the process's peak memory after it.
// Usage: bench_merge [topRows] [bottomRows] [transform]  (only the runs whose name
// begins with the transform, as "Lookup")
#include "core/dataset.h"
#include "tests/graph/nodestub.h"
#include "transforms/framework/parameter.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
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

QString g_only;

void setColumn(Parameter *p, int number)
{
    p->setValue(p->columnNumberToVariant(ColumnNumber(number)));
}

// Executes transform, whose options are set, and prints what it took.
void run(const char *name, Transform &transform, Node *top, Node *bottom)
{
    QElapsedTimer timer;
    timer.start();
    bool failed = false;
    const Dataset result = transform.execute({top, bottom}, &failed);
    const double seconds = timer.nsecsElapsed() / 1e9;
    out << QString::asprintf("%-34s %7.3f s  %9d rows x %2d cols  peak %5ld MiB  (%s)\n", name, seconds,
                             result.rowCount(), result.columnCount(), peakMiB(), qPrintable(transform.summary()));
    out.flush();
}

bool wanted(const char *name)
{
    return QString::fromLatin1(name).startsWith(g_only);
}

// Join, Intersect and Subtract on the first columns.
void time(const char *name, Transform &transform, Node *top, Node *bottom, bool includeTop)
{
    if (!wanted(name))
        return;
    transform.createParameters({top, bottom}, false);
    setColumn(transform.parameter(QStringLiteral("Column_1")), 1);
    setColumn(transform.parameter(QStringLiteral("Column_2")), 1);
    if (Parameter *include = transform.parameter(QStringLiteral("Include_Non_Matching_1")))
        include->setValue(includeTop);
    run(name, transform, top, bottom);
}

// Lookup and Interpolate: the top column, bottom column and value column by number,
// and other options by key.
void time(const char *name, Transform &transform, Node *top, Node *bottom, const QVector<int> &columns,
          const QVariantMap &options)
{
    if (!wanted(name))
        return;
    transform.createParameters({top, bottom}, false);
    const QList<Parameter *> list = transform.parameters();
    for (int i = 0; i < 3; ++i)
        setColumn(list.at(2 + i), columns.at(i));
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());
    run(name, transform, top, bottom);
}

// The first count rows of a table.
Dataset head(const Dataset &data, int count)
{
    Dataset part;
    part.setColumnCount(data.columnCount());
    part.setHeader(data.header());
    for (int r = 0; r < count && r < data.rowCount(); ++r)
        part.appendRowOf(data, RowIndex(r));
    part.assignColumnRefs(9);
    return part;
}

// Sample points: x in steps of 10, y a random number.
Dataset samples(int count)
{
    QRandomGenerator random(6);
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({QStringLiteral("x"), QStringLiteral("y")});
    for (int i = 0; i < count; ++i)
        data.appendRow({QString::number(10 * i), QString::number(random.bounded(1000000))}, false);
    data.assignColumnRefs(10);
    return data;
}

// count patterns of a key's leading digits and its last digit.
Dataset patterns(int count)
{
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({QStringLiteral("pattern"), QStringLiteral("kind")});
    for (int i = 0; i < count; ++i)
        data.appendRow({QStringLiteral("^K%1\\d+%2$").arg(i % 10).arg(i % 7), QStringLiteral("kind %1").arg(i)}, false);
    data.assignColumnRefs(11);
    return data;
}

// count prefixes "K" followed by four digits.
Dataset prefixes(int count)
{
    Dataset data;
    data.setColumnCount(2);
    data.setHeader({QStringLiteral("prefix"), QStringLiteral("area")});
    for (int i = 0; i < count; ++i)
        data.appendRow({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("area %1").arg(i)}, false);
    data.assignColumnRefs(12);
    return data;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int topRows = arguments.size() > 1 ? arguments.at(1).toInt() : 1000000;
    const int bottomRows = arguments.size() > 2 ? arguments.at(2).toInt() : 100000;
    g_only = arguments.value(3);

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
    if (wanted("Join")) {
        const QStringList same(QVector<QString>(2000, QStringLiteral("same")).toList());
        TableNode manyTop(table(same, 4, 4));
        TableNode manyBottom(table(same, 4, 5));
        TransformJoin join;
        time("Join, 2,000 x 2,000 on one key", join, &manyTop, &manyBottom, false);
    }

    const QVector<int> keyAndValue{1, 1, 2};
    for (int i = 0; i < 2; ++i) {
        TransformLookup lookup;
        time("Lookup, exact, first", lookup, &top, &bottom, keyAndValue, {});
    }
    {
        TransformLookup lookup;
        time("Lookup, exact, all", lookup, &top, &bottom, keyAndValue, {{"Bottom_Values_Used", "All"}});
    }
    {
        TransformLookup lookup;
        time("Lookup, exact, first, no case", lookup, &top, &bottom, keyAndValue, {{"Case_Sensitive", false}});
    }
    // Pairwise: every distinct top key against every bottom row until a match.
    {
        TableNode topPart(head(*top.dataset(), 100000));
        TableNode areas(prefixes(1000));
        TransformLookup lookup;
        time("Lookup, 100,000 x 1,000 prefixes", lookup, &topPart, &areas, keyAndValue,
             {{"Match_Type", "Top starts with bottom"}});
    }
    {
        TableNode topPart(head(*top.dataset(), 100000));
        TableNode kinds(patterns(50));
        TransformLookup lookup;
        time("Lookup, 100,000 x 50 regexes", lookup, &topPart, &kinds, keyAndValue,
             {{"Match_Type", "Top matches bottom regex"}});
    }
    {
        TableNode topPart(head(*top.dataset(), 2000));
        TableNode bottomPart(head(*bottom.dataset(), 10000));
        TransformLookup lookup;
        time("Lookup, 2,000 x 10,000 numbers equal", lookup, &topPart, &bottomPart, {2, 2, 3},
             {{"Match_Type", "Equal"}});
    }
    {
        TableNode topPart(head(*top.dataset(), 2000));
        TableNode bottomPart(head(*bottom.dataset(), 10000));
        TransformLookup lookup;
        time("Lookup, 2,000 x 10,000 fuzzy 80%", lookup, &topPart, &bottomPart, keyAndValue,
             {{"Match_Type", "Fuzzy"}});
    }
    {
        TableNode points(samples(bottomRows));
        TransformInterpolate interpolate;
        time("Interpolate, linear", interpolate, &top, &points, {2, 1, 2}, {});
        TransformInterpolate piecewise;
        time("Interpolate, piecewise", piecewise, &top, &points, {2, 1, 2}, {{"Interpolation_Type", "Piecewise"}});
    }
    return 0;
}
