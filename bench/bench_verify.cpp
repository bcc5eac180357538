// Verifies a table of 1,000,000 rows (an id, a name, a price, a date) against
// typical rules (duplicates and gaps of the ids, name length and case, price range,
// valid dates, no empty rows) and prints the time of the run, then again removing
// every row with a fail. Usage: bench_verify [rows]
#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/framework/verifyrules.h"
#include "transforms/other/transformverify.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// The references 1 to 4 follow the order of the columns main creates: Id, Name, Price, Day.
// Reordering that header would put these rules on the wrong columns.
VerifyRules typicalRules()
{
    VerifyRules rules;
    rules.setDatasetRule(5, QVariant(), VerifyWarning, true);
    rules.setColumnType(TestNode::ref(1), VerifyIntegerColumn);
    rules.addColumnRule(TestNode::ref(1), 47, QVariant(), VerifyError, true);
    rules.addColumnRule(TestNode::ref(1), 5, QVariant(), VerifyWarning, true);
    // The generated names have 10 to 13 characters, from Customer 0 to Customer 1999, so the value
    // 12 lies inside their range.
    rules.addColumnRule(TestNode::ref(2), 16, 12, VerifyWarning, true);
    rules.addColumnRule(TestNode::ref(2), 26, QVariant(), VerifyInformation, true);
    rules.setColumnType(TestNode::ref(3), VerifyRealColumn);
    rules.addColumnRule(TestNode::ref(3), 1, QStringLiteral("NaN"), VerifyWarning, true);
    rules.addColumnRule(TestNode::ref(3), 10, 990.0, VerifyWarning, true);
    rules.setColumnType(TestNode::ref(4), VerifyDateColumn);
    // The pattern matches the Qt::ISODate texts main writes into the Day column.
    rules.addColumnRule(TestNode::ref(4), 3, QStringLiteral("yyyy-MM-dd"), VerifyError, true);
    // The days run from 2023-01-01 to 2023-12-31, so this date splits off the last 31 of 365.
    rules.addColumnRule(TestNode::ref(4), 14, QDate(2023, 12, 1), VerifyWarning, true);
    return rules;
}

// Both runs share one transform, so its messages are cleared before each execute. The clearing is
// inside the timed span.
void run(TransformVerify &transform, TestNode &node, const QString &label)
{
    QElapsedTimer timer;
    timer.start();
    transform.clearMessages();
    bool failed = false;
    const Dataset result = transform.execute({&node}, &failed);
    QTextStream(stdout) << label << ": " << timer.elapsed() << " ms, " << result.rowCount() << " rows kept; "
                        << transform.summary() << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // An argument that is not a number becomes 0 and gives an empty table.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    TestNode node({QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Day")});
    QRandomGenerator random(11);
    const QDate start(2023, 1, 1);
    for (int r = 0; r < rows; ++r) {
        // Ids are drawn with repeats from 0 to rows - 1, so duplicates and gaps arise by
        // themselves: a million draws leave roughly 37 % of the values unused.
        node.data().appendRow({QString::number(random.bounded(rows)),
                               QStringLiteral("Customer %1").arg(random.bounded(2000)),
                               QStringLiteral("%1.%2").arg(random.bounded(1000)).arg(random.bounded(100)),
                               start.addDays(random.bounded(365)).toString(Qt::ISODate)},
                              false);
    }
    TransformVerify transform;
    // Comes before the parameter lookups below, whose results are used without a null check.
    transform.createParameters({&node}, true);
    transform.parameter(QStringLiteral("Rules"))->setValue(verifyRulesToVariant(typicalRules()));
    run(transform, node, QStringLiteral("keep all rows"));
    // Only these four parameters change for the second run. The rules are not set again, so the
    // two times differ by how rows are kept.
    transform.parameter(QStringLiteral("Keep_Remove_rows"))->setValue(QStringLiteral("Keep rows with:"));
    transform.parameter(QStringLiteral("No_Info"))->setValue(false);
    transform.parameter(QStringLiteral("No_Warning"))->setValue(false);
    transform.parameter(QStringLiteral("No_Error"))->setValue(false);
    run(transform, node, QStringLiteral("keep rows without fails"));
    return 0;
}
