// Runs Case, Pad, Whitespace and Replace over a table of 1,000,000 rows (a code, a
// name, a sentence with stray whitespace) and prints the time and CPU time of each
// execute, input table built beforehand. Usage: bench_celledits [rows] [threads]
// (threads for the loops over rows; 0, the default, one per core).
#include "core/dataset.h"
#include "core/orderedwork.h"
#include "tests/transforms/framework/testnode.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/parametervalues.h"
#include "transforms/transformregistry.h"
#include "transforms/framework/transform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <ctime>
#include <functional>
#include <memory>

namespace {

// Mixed capitals and the non-ASCII "délta" give the case runs letters of every sort to convert,
// and "alpha" is the term that the plain text replacement looks for.
const QStringList words{QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("charlie"),
                        QStringLiteral("délta"), QStringLiteral("echo"),  QStringLiteral("FOXTROT"),
                        QStringLiteral("golf"),  QStringLiteral("hotel")};

// Builds a fresh transform for each call, so no setting carries over from one run to the next. The
// parameters have to be created before they can be looked up, and setUp comes after Columns is
// filled in, so it can add to or override what is set here.
void run(TransformType type, TestNode &node, const QString &label, const std::function<void(Transform &)> &setUp)
{
    std::unique_ptr<Transform> transform(createTransform(type));
    transform->createParameters({&node}, true);
    transform->parameter(QStringLiteral("Columns"))
        ->setValue(columnRefListToVariant({TestNode::ref(1), TestNode::ref(2), TestNode::ref(3)}));
    setUp(*transform);
    QElapsedTimer timer;
    timer.start();
    // Counts the processor time of the whole process, not of this thread, so a run on several
    // threads can show more cpu than elapsed time: four threads busy for 100 ms give about 400 ms.
    const std::clock_t cpu = std::clock();
    bool failed = false;
    // The result lives until the function returns, so freeing a table of this size is in neither
    // figure.
    const Dataset result = transform->execute({&node}, &failed);
    const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    QTextStream(stdout) << label << ": " << timer.elapsed() << " ms (cpu " << qRound(cpuMs) << " ms); "
                        << transform->summary() << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // Has to stay a named object: it lives until main returns and so spans every run below, where
    // a temporary would be gone at the end of this line.
    const RowBlockLimitsScope blocks(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0, 0);
    TestNode node({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Note")});
    // The fixed seed gives the same table for the same row count, so figures of separate runs can
    // be compared.
    QRandomGenerator random(5);
    for (int r = 0; r < rows; ++r) {
        QString note;
        // Each word is followed by one space or, one time in eight, by two spaces and a tab. Every
        // note therefore ends in whitespace, and the pattern \s+$ further down finds a match in
        // each row.
        for (int w = 0; w < 6; ++w)
            note += words.at(random.bounded(words.size())) + (random.bounded(8) == 0 ? QStringLiteral("  \t") : QStringLiteral(" "));
        node.data().appendRow({QString::number(random.bounded(100000)),
                               words.at(random.bounded(words.size())) + QLatin1Char(' ')
                                   + words.at(random.bounded(words.size())),
                               note},
                              false);
    }
    // As an item leaves its table after processing.
    node.data().clearStringPools();
    // The returned function keeps the two pointers, not copies of the text, so pass string
    // literals, which last as long as the program.
    const auto select = [](const char *key, const char *value) {
        return [key, value](Transform &t) { t.parameter(QString::fromLatin1(key))->setValue(QString::fromUtf8(value)); };
    };
    run(TransformType::Case, node, QStringLiteral("case upper"), select("Case", "Upper case"));
    run(TransformType::Case, node, QStringLiteral("case title"), select("Case", "Title case"));
    run(TransformType::Whitespace, node, QStringLiteral("whitespace defaults"), [](Transform &) {});
    run(TransformType::Pad, node, QStringLiteral("pad to 12"), [](Transform &t) {
        t.parameter(QStringLiteral("Length"))->setValue(12);
    });
    // Copies the list into the returned function, because the braced list at the call is a
    // temporary.
    const auto terms = [](const QList<ReplaceTerm> &list) {
        return [list](Transform &t) { t.parameter(QStringLiteral("Replace"))->setValue(replaceTermsToVariant(list)); };
    };
    run(TransformType::ReplaceMulti, node, QStringLiteral("replace text"),
        terms({ReplaceTerm{ReplaceText, QStringLiteral("alpha"), QStringLiteral("ALPHA")}}));
    run(TransformType::ReplaceMulti, node, QStringLiteral("replace regex"),
        terms({ReplaceTerm{ReplaceRegex, QStringLiteral("\\s+$"), QString()}}));
    // The pattern differs from row to row. Name is two words out of eight, so there are at most 64
    // different patterns, however many rows there are.
    run(TransformType::ReplaceMulti, node, QStringLiteral("replace regex from a column"),
        terms({ReplaceTerm{ReplaceRegex, QStringLiteral("$(Name)"), QStringLiteral("<$(Code)>")}}));
    run(TransformType::ReplaceMulti, node, QStringLiteral("replace digits"),
        terms({ReplaceTerm{ReplaceDigits, QString(), QStringLiteral("#")}}));
    return 0;
}
