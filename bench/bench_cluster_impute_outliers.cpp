// Runs Cluster (typed terms, and the search), Impute (all rows, exact and best
// matching rows) and Outliers (interquartile range removing rows, standard
// deviation changing cells with scores) on a table of 1,000,000 rows (a name with
// typing slips, a city, a group, a value with one cell in twenty empty) and prints
// the time of each. Usage: bench_cluster_impute_outliers [rows]
#include "core/columnref.h"
#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/framework/parameter.h"
#include "transforms/other/transformimpute.h"
#include "transforms/other/transformoutliers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Works on a transform that the caller has set up and may pass again, so settings stay from one
// run to the next and main changes just what differs. Clearing the messages of the run before is
// within the measured time.
void run(Transform &transform, TestNode &node, const QString &label)
{
    QElapsedTimer timer;
    timer.start();
    transform.clearMessages();
    bool failed = false;
    const Dataset result = transform.execute({&node}, &failed);
    QTextStream(stdout) << label << ": " << timer.elapsed() << " ms, " << result.rowCount() << " rows; "
                        << transform.summary() << "\n";
}

// The key has to name a parameter that createParameters() has already made, since the result of
// the lookup is used directly.
void set(Transform &transform, const char *key, const QVariant &value)
{
    transform.parameter(QString::fromLatin1(key))->setValue(value);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    TestNode node({QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Group"), QStringLiteral("Value")});
    QRandomGenerator random(7);
    const QStringList cities{"Oslo", "Rome", "Lima", "Kyiv", "Pune", "Graz", "Bern", "Nice"};
    for (int r = 0; r < rows; ++r) {
        // There are 200 different names before the slips. One row in ten loses a single character:
        // "customer 17 ltd" may become "custmer 17 ltd", but also "customer 1 ltd", which is
        // another customer's name.
        QString name = QStringLiteral("customer %1 ltd").arg(random.bounded(200));
        if (random.bounded(10) == 0)
            name.remove(int(random.bounded(name.size())), 1);
        const QString value = random.bounded(20) == 0 ? QString() : QString::number(random.bounded(1000.0), 'f', 2);
        node.data().appendRow({name, cities.at(int(random.bounded(cities.size()))),
                               QString::number(random.bounded(50)), value},
                              false);
    }

    TransformCluster cluster;
    cluster.createParameters({&node}, true);
    set(cluster, "Column", TestNode::ref(1).toVariant());
    QStringList terms;
    // Gives "Customer 0 Ltd" to "Customer 19 Ltd", one a line: 20 of the 200 customers, with
    // capitals that the names in the table don't have.
    for (int t = 0; t < 20; ++t)
        terms.append(QStringLiteral("Customer %1 Ltd").arg(t));
    set(cluster, "Terms", terms.join('\n'));
    set(cluster, "Fuzziness", 80);
    run(cluster, node, QStringLiteral("cluster, 20 typed terms"));
    set(cluster, "Clustering", QStringLiteral("Automatic"));
    set(cluster, "Max_Auto_Clusters", 20);
    set(cluster, "Max_Auto_Time", 30);
    // The typed terms are still set on this object; what changes is the Clustering choice and the
    // limits of the search.
    run(cluster, node, QStringLiteral("cluster, search for 20 terms"));
    // value(0) gives an empty string when the run left no information, where at(0) would need an
    // entry to be there.
    QTextStream(stdout) << "  " << cluster.infos().value(0).trimmed() << "\n";

    TransformImpute impute;
    impute.createParameters({&node}, true);
    set(impute, "Columns", columnRefListToVariant({TestNode::ref(4)}));
    set(impute, "Using", QStringLiteral("Average"));
    run(impute, node, QStringLiteral("impute average, all rows"));
    set(impute, "Using", QStringLiteral("Mode"));
    run(impute, node, QStringLiteral("impute mode, all rows"));
    set(impute, "Using", QStringLiteral("Median"));
    set(impute, "Of", QStringLiteral("Rows with matching values for:"));
    set(impute, "Matching_Columns", columnRefListToVariant({TestNode::ref(2), TestNode::ref(3)}));
    // Eight cities and 50 groups make 400 combinations, so with 1,000,000 rows a median is taken
    // over about 2,500 rows, less the empty cells.
    run(impute, node, QStringLiteral("impute median, exact match on city and group"));
    set(impute, "Match_Type", QStringLiteral("Best match"));
    // Median and the two matching columns stay as set for the exact run, so the two times differ
    // by the way of matching alone.
    run(impute, node, QStringLiteral("impute median, best match on city and group"));

    TransformOutliers outliers;
    outliers.createParameters({&node}, true);
    set(outliers, "Column", TestNode::ref(4).toVariant());
    set(outliers, "Action", QStringLiteral("Remove outlier rows"));
    set(outliers, "Non_Numeric", QStringLiteral("Treat as outlier"));
    // Score_By is not set before this run, so it has the value that createParameters() gave it.
    // About one row in twenty has an empty value, which Non_Numeric covers.
    run(outliers, node, QStringLiteral("outliers by IQR, removing rows"));
    set(outliers, "Score_By", QStringLiteral("Standard Deviation"));
    set(outliers, "Threshold", 1.0);
    set(outliers, "Action", QStringLiteral("Change to threshold"));
    set(outliers, "Add_Scores", true);
    // The values are spread evenly from 0 to 1000, so their mean is near 500 and their standard
    // deviation near 289. About two in five lie further than one deviation from the mean, which
    // gives this run many cells to change. Non_Numeric keeps its setting from the run before.
    run(outliers, node, QStringLiteral("outliers by standard deviation, changing cells, with scores"));
    return 0;
}
