/*
 * Runs one transform case in two ways. Both build the same small graph, CSV inputs connected to
 * one transform with the case's options set. The first runs the graph in this process and hands
 * back the table and messages for the caller to compare; the second adds a CSV output, writes the
 * graph as a document, lets a separate quarrow process run it, and compares exit code, report and
 * result file itself. Locale and date formats are not part of the graph, so each way has to set
 * them up before its run.
 */
#include "caserun.h"

#include "tablediff.h"
#include "transformcase.h"

#include "document/batchsettings.h"
#include "document/documentformat.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "tests/app/quarrowprocess.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

#include <algorithm>

// Sets the locale twice, in the settings store and as the process-wide QLocale default. runCase
// sets neither, so this object has to be built before it for the case's locale to apply. Without
// date formats in the case, the store keeps those it has.
CaseEnvironment::CaseEnvironment(const TransformCase &testCase)
{
    const QLocale locale(testCase.locale);
    m_settings.store()->setLocale(locale);
    if (!testCase.dateFormats.isEmpty())
        m_settings.store()->setDateFormats(testCase.dateFormats.join(QLatin1Char('\n')));
    QLocale::setDefault(locale);
}

// The order is fixed: summary, warnings, infos, then the status. The texts are part of the format
// of the expected messages: runCaseOnCommandLine looks for "warning: " and "status: error" in
// exactly this spelling.
QStringList messageLines(const QString &summary, const QStringList &warnings, const QStringList &infos,
                         bool failed)
{
    QStringList lines;
    const auto add = [&lines](const QString &label, const QString &text) {
        // Trimming takes the trailing blank off a label whose text is empty, so such a line reads
        // "warning:".
        lines.append((label + QLatin1Char(' ') + text).trimmed());
    };
    if (!summary.isEmpty())
        add(QStringLiteral("summary:"), summary);
    for (const QString &line : warnings)
        add(QStringLiteral("warning:"), line);
    for (const QString &line : infos)
        add(QStringLiteral("info:"), line);
    if (failed)
        lines.append(QStringLiteral("status: error"));
    return lines;
}

namespace {

// A lone input is called "in"; with two they are "in1" and "in2", counted from one in the order of
// the case's paths.
QString inputAlias(int index, int count)
{
    return count == 1 ? QStringLiteral("in") : QStringLiteral("in%1").arg(index + 1);
}

// Input items reading the case's CSV files exactly as written: comma, quotes, UTF-8,
// nothing trimmed, simplified or skipped.
QList<InputNode *> addInputs(const TransformCase &testCase, GraphScene &scene)
{
    QList<InputNode *> inputs;
    for (int i = 0; i < testCase.inputPaths.size(); ++i) {
        auto *input = new InputNode(MediumFile, ~0u, FileTypeDelimited, QString(), testCase.inputPaths.at(i),
                                    QString(), QString(), testCase.inputHeader, DelimiterComma, QLatin1Char('*'),
                                    false, InputQuotingQuoted, FixedWidthAutomatic, {}, QStringLiteral("UTF-8"),
                                    false, false, false, 0, false, false, false, 0, QString(), Schema(),
                                    inputAlias(i, testCase.inputPaths.size()), 0, false);
        input->setPos(0, 100 * i);
        scene.addItem(input);
        inputs.append(input);
    }
    return inputs;
}

// The transform item fed by inputs, its options given their stored texts as the
// document reader gives them; null with *error set when the case names a kind or
// an option that does not exist.
TransformNode *addTransform(const TransformCase &testCase, GraphScene &scene, const QList<InputNode *> &inputs,
                            QString *error)
{
    Transform *transform = nullptr;
    for (const TransformInfo &info : transformCatalogue()) {
        // Letter case is ignored, so a folder named "dedupe" finds the kind Dedupe.
        if (QString::fromLatin1(info.kind).compare(testCase.kind, Qt::CaseInsensitive) == 0)
            transform = createTransform(info.type);
    }
    if (!transform) {
        *error = QStringLiteral("the folder \"%1\" names no transform class that exists").arg(testCase.kind);
        return nullptr;
    }
    auto *node = new TransformNode(transform);
    node->setPos(300, 0);
    scene.addItem(node);
    QList<Node *> upstream;
    for (InputNode *input : inputs) {
        scene.addItem(new Connection(input, node));
        upstream.append(input);
    }
    // Has to come before the options are set, since they are looked up among the transform's
    // parameters by key. The upstream nodes are passed in the order of the inputs.
    transform->createParameters(upstream, false);
    for (const auto &option : testCase.options) {
        Parameter *parameter = transform->parameter(option.first);
        // A misspelt option stops the case instead of being skipped, and the error lists the keys
        // that do exist. The node is already in the scene by then; both callers give up the scene
        // on null.
        if (!parameter) {
            QStringList keys;
            for (const Parameter *p : transform->parameters())
                keys.append(p->key());
            *error = QStringLiteral("options.txt: %1 has no option \"%2\" (it has %3)")
                         .arg(transform->typeName(), option.first, keys.join(QStringLiteral(", ")));
            return nullptr;
        }
        parameter->setPendingText(option.second, documentFormatVersion);
    }
    return node;
}

QStringList splitMessages(const QString &text)
{
    // Splitting an empty text would give one empty string, and messageLines would turn that into a
    // bare "warning:" line. No text has to mean no lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

// Tells two kinds of failure apart. setupError means that the case could not be run as described,
// and the other fields are then not filled in; failed means that the transform ended in error,
// which a case may well expect.
CaseResult runCase(const TransformCase &testCase)
{
    CaseResult result;
    GraphScene scene;
    scene.setUnattended(true);
    const QList<InputNode *> inputs = addInputs(testCase, scene);
    TransformNode *node = addTransform(testCase, scene, inputs, &result.setupError);
    if (!node)
        return result;
    scene.run(0, false);
    // An unread input is reported as a setup error, before the transform's outcome is looked at.
    // Otherwise a wrong path would look like a fault of the transform.
    for (const InputNode *input : inputs) {
        if (input->status() != Node::UpToDate) {
            result.setupError = QStringLiteral("%1 was not read: %2")
                                    .arg(QDir(testCase.folder).relativeFilePath(input->location(false)),
                                         input->warningsText(true));
            return result;
        }
    }
    // The table is copied because the scene, a local object, is gone once this function returns.
    result.table = *node->dataset();
    result.failed = node->status() == Node::Error;
    result.messages = messageLines(node->resultSummary(), splitMessages(node->warningsText(false)),
                                   splitMessages(node->infoText(false)), result.failed);
    return result;
}

namespace {

// The preferences of the quarrow process: the case's locale and date formats.
void writeProcessSettings(const TransformCase &testCase, const QuarrowProcess &quarrow)
{
    // The format is given explicitly so that the file is in INI form on every platform. QSettings
    // writes its changes at the latest when it is destroyed, here at the end of the function and
    // thus before the process starts.
    QSettings store(quarrow.path(QStringLiteral("home/.config/PellamDigital/Quarrow.conf")), QSettings::IniFormat);
    store.setValue(QStringLiteral("locale"), QLocale(testCase.locale));
    // Joined with line feeds, the same form that CaseEnvironment passes to its store, so both ways
    // of running see the same formats.
    if (!testCase.dateFormats.isEmpty())
        store.setValue(QStringLiteral("date_formats"), testCase.dateFormats.join(QLatin1Char('\n')));
}

// A CSV output as the expected files are written: header, comma, quoting as
// needed, LF, UTF-8 without a byte order mark.
OutputNode *addCsvOutput(GraphScene &scene, Node *upstream, const QString &path)
{
    auto *output = new OutputNode(-1, 0, QString(), false, FileTypeDelimited, QString(), path, QString(),
                                  DelimiterComma, QLatin1Char('*'), QStringLiteral("UTF-8"), false,
                                  WriteModeOverwrite, 1, QString(), QStringLiteral("root"), QString(),
                                  QStringLiteral("record"), true, false, 0, QString(), 0, QString(),
                                  OutputQuotingAsNeeded, LineEndingUnix, true, true, QString(),
                                  QStringLiteral("out"), false, QString());
    output->setPos(600, 0);
    scene.addItem(output);
    scene.addItem(new Connection(upstream, output));
    return output;
}

} // namespace

// Returns an empty string when the case passes. Trouble before or during the run returns at once,
// while mismatches afterwards are collected so that one call shows them all. Summary and info
// lines are not checked here, only warnings and the error status.
QString runCaseOnCommandLine(const TransformCase &testCase)
{
    QuarrowProcess quarrow;
    writeProcessSettings(testCase, quarrow);
    const QString documentPath = quarrow.path(QStringLiteral("case.transform"));
    QString transformName;
    {
        // This scene is only built and written, never run. It ends with the block, so the process
        // works from the document file alone and only the transform's name is kept.
        GraphScene scene;
        QString error;
        const QList<InputNode *> inputs = addInputs(testCase, scene);
        TransformNode *node = addTransform(testCase, scene, inputs, &error);
        if (!node)
            return error;
        transformName = node->displayName();
        addCsvOutput(scene, node, quarrow.path(QStringLiteral("result.csv")));
        if (!writeDocument(nullptr, scene, QString(), BatchSettings(), documentPath, true, &error))
            return QStringLiteral("the document was not written: %1").arg(error);
    }

    if (!quarrow.run({QStringLiteral("-cli"), documentPath, QStringLiteral("-verbose")}))
        return QStringLiteral("quarrow -cli did not end in time");
    const QString report = quarrow.messages().join(QLatin1Char('\n'));
    const QStringList expectedMessages = testCase.expectedMessages();
    // Decides what counts as success: with "status: error" among the expected messages the process
    // must exit with 1, otherwise with 0.
    const bool expectFailure = expectedMessages.contains(QStringLiteral("status: error"));
    QStringList problems;
    if (quarrow.crashed() || quarrow.exitCode() != (expectFailure ? 1 : 0))
        problems.append(QStringLiteral("exit code %1, expected %2").arg(quarrow.exitCode()).arg(expectFailure ? 1 : 0));
    // The report names the transform when it ended with warnings or in error, then
    // every warning.
    const QString prefix = QStringLiteral("warning: ");
    const bool expectWarnings = std::any_of(expectedMessages.cbegin(), expectedMessages.cend(),
                                            [&prefix](const QString &line) { return line.startsWith(prefix); });
    const QString transformLine = QStringLiteral(" Transform: %1, %2")
                                      .arg(transformName, expectFailure ? QStringLiteral("Error") : QStringLiteral("OK"));
    // The whole line has to match, including its leading blank: a transform shown as Sort that
    // only warns needs " Transform: Sort, OK". A case without warnings or error does not ask for
    // the line.
    if ((expectWarnings || expectFailure) && !quarrow.messages().contains(transformLine))
        problems.append(QStringLiteral("the report lacks the line \"%1\"").arg(transformLine));
    for (const QString &line : expectedMessages) {
        // Searches the joined report for the text after the label, so "warning: 3 rows" is found
        // wherever "3 rows" occurs, even in the middle of a line.
        if (line.startsWith(prefix) && !report.contains(line.mid(prefix.size())))
            problems.append(QStringLiteral("the report lacks the warning \"%1\"").arg(line.mid(prefix.size())));
    }
    // A case that expects an error has its result file neither read nor compared. Otherwise both
    // files are read with the same header setting, and the chain stops at the first problem, so a
    // missing file is not also reported as a difference.
    if (!expectFailure) {
        Dataset written;
        Dataset expected;
        if (!readCsvFile(quarrow.path(QStringLiteral("result.csv")), testCase.resultHeader, &written))
            problems.append(QStringLiteral("no result.csv was written"));
        else if (!readCsvFile(testCase.expectedTablePath(), testCase.resultHeader, &expected))
            problems.append(QStringLiteral("expected.csv is missing"));
        else if (const QString diff = lineDiff(csvLines(expected), csvLines(written)); !diff.isEmpty())
            problems.append(QStringLiteral("result.csv differs from expected.csv:\n") + diff);
    }
    // The full report is added only next to a real problem. Adding it unconditionally would make
    // the result non-empty and turn each pass into a failure.
    if (!problems.isEmpty())
        problems.append(QStringLiteral("report:\n") + report);
    return problems.join(QLatin1Char('\n'));
}
