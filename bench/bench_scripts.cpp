// Fills a new column of a table of 1,000,000 rows (a number and a word) with a
// one-line Javascript expression, typed by contents and all as strings, and with a
// Substitute template, and prints the time of each run. Usage: bench_scripts [rows]
#include "core/dataset.h"
#include "tests/transforms/framework/testnode.h"
#include "transforms/framework/parameter.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformsubstitute.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

void run(Transform &transform, TestNode &node, const QString &label)
{
    QElapsedTimer timer;
    timer.start();
    transform.clearMessages();
    bool failed = false;
    const Dataset result = transform.execute({&node}, &failed);
    QTextStream(stdout) << label << ": " << timer.elapsed() << " ms; " << transform.summary() << "; last cell "
                        << result.cell(result.lastRowIndex(), result.lastColumnIndex()) << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    TestNode node({QStringLiteral("Price"), QStringLiteral("Name")});
    for (int r = 0; r < rows; ++r)
        node.data().appendRow({QString::number(r % 1000 + 0.5), QStringLiteral("item %1").arg(r % 5000)}, false);

    TransformJavascript javascript;
    javascript.createParameters({&node}, true);
    javascript.parameter(QStringLiteral("Script"))->setValue(QStringLiteral("return $(Price) * 2;"));
    run(javascript, node, QStringLiteral("javascript, number typed"));
    javascript.parameter(QStringLiteral("Script"))->setValue(QStringLiteral("return $(Name).toUpperCase();"));
    run(javascript, node, QStringLiteral("javascript, string"));
    javascript.parameter(QStringLiteral("Type_As"))->setValue(QStringLiteral("String"));
    javascript.parameter(QStringLiteral("Script"))->setValue(QStringLiteral("return $(Name) + ' at ' + $(Price);"));
    run(javascript, node, QStringLiteral("javascript, two strings"));

    TransformSubstitute substitute;
    substitute.createParameters({&node}, true);
    substitute.parameter(QStringLiteral("Script"))->setValue(QStringLiteral("$(Name) at $(Price)"));
    run(substitute, node, QStringLiteral("substitute, two references"));
    return 0;
}
