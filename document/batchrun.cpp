#include "document/batchrun.h"

#include "core/datetext.h"
#include "core/filetype.h"
#include "core/options.h"
#include "core/paths.h"
#include "document/batchfiles.h"
#include "document/batchsettings.h"
#include "graph/graphscene.h"
#include "graph/nodeprogress.h"
#include "graph/transformnode.h"
#include "io/ionode.h"
#include "io/outputnode.h"
#include "io/pathvariables.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextStream>

namespace {
bool isFinished(const Node *node)
{
    return node->status() == Node::UpToDate || node->status() == Node::Error;
}

// The file type the preferences give the path's extension; FileTypeNone when unknown.
int typeOfExtension(const QString &path, bool output)
{
    Settings *store = settings();
    if (!store)
        return FileTypeNone;
    return output ? store->outputFileTypeForPath(nullptr, path, FileTypeNone, false)
                  : store->inputFileTypeForPath(nullptr, path, FileTypeNone, false);
}
} // namespace

BatchRunOptions BatchRunOptions::fromSettings(const BatchSettings &settings, bool clearBeforeAppend)
{
    BatchRunOptions options;
    options.clearBeforeAppend = clearBeforeAppend;
    if (settings.isLoggingEnabled())
        options.logFile = settings.logFile();
    options.appendToLog = settings.appendToLog();
    return options;
}

QString batchSeconds(qint64 elapsedMs)
{
    return QString::number(double(elapsedMs) / 1000.0, 'g', 6);
}

BatchRun::BatchRun(const GraphScene *scene, QObject *parent)
    : QObject(parent), m_scene(scene->clone()), m_items(batchItems(*m_scene))
{
}

BatchRun::~BatchRun()
{
    delete m_scene.data();
}

void BatchRun::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    stopProcessingRequested = true;
}

void BatchRun::run(const QList<BatchRow> &rows, const BatchRunOptions &options)
{
    if (m_running)
        return;
    const QScopedValueRollback<bool> running(m_running, true);
    // A Stop left over from an earlier run must not end this one.
    m_stopRequested = false;
    stopProcessingRequested = false;
    m_stopped = false;
    m_totalErrors = 0;
    m_overwriteCounts.clear();
    // An Append output says what it did to its file once it has written it: cleared
    // it, appended to it or created it. A Multiple files output, whose line was
    // logged before the copy ran, names only the files it cleared.
    const auto report = [this](const OutputNode *output, const QString &path, AppendClearing::Outcome outcome) {
        if (output->outputType() == OutputMultipleFiles) {
            if (outcome == AppendClearing::Cleared || outcome == AppendClearing::Unable)
                logOutput(output, path, AppendClearing::actionText(outcome));
        } else if (m_undecidedOutputs.removeOne(output)) {
            logOutput(output, output->expandedPath(false),
                      outcome == AppendClearing::Appended ? appendAction(output) : AppendClearing::actionText(outcome));
        }
    };
    m_clearing = AppendClearing(options.clearBeforeAppend, report);

    QElapsedTimer timer;
    timer.start();
    openLogFile(options);
    log(QStringLiteral("Started at %1").arg(localeDateTimeString(QDateTime::currentDateTime())));
    for (int r = 0; r < rows.size() && !m_stopped; ++r) {
        emit rowStarted(r);
        log(QString());
        log(QStringLiteral("Processing row=%1").arg(r + 1));
        runRow(r, rows.at(r));
    }
    finish(timer.elapsed());
}

void BatchRun::openLogFile(const BatchRunOptions &options)
{
    m_logFile.reset();
    if (options.logFile.isEmpty())
        return;
    QString path = options.logFile;
    substituteDateTimeVariables(path);
    path = QDir::toNativeSeparators(path);
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (options.appendToLog ? QIODevice::Append : QIODevice::Truncate);
    // Both lines go to the pane only: the file is attached after them.
    if (file->open(mode)) {
        log(QStringLiteral("Writing to log file '%1'").arg(path));
        m_logFile = std::move(file);
    } else {
        log(QStringLiteral("Unable to write to log file '%1'").arg(path), true);
    }
}

void BatchRun::log(const QString &text, bool error)
{
    emit lineLogged(text, error);
    if (!m_logFile)
        return;
    QTextStream stream(m_logFile.get());
    if (error)
        stream << "** " << text << " **";
    else
        stream << text;
    stream << "\r\n";
    stream.flush();
}

void BatchRun::runRow(int r, const BatchRow &row)
{
    // Inputs sharing an alias share one list of files.
    QHash<QString, QStringList> filesByAlias;
    QStringList gathered;
    for (const IONode *input : qAsConst(m_items.inputs)) {
        const QString alias = input->alias();
        if (gathered.contains(alias))
            continue;
        gathered.append(alias);
        const QString location = row.value(alias);
        const BatchFiles files = batchFiles(pathWithoutSheet(location), sheetNamesFromPath(location), input->fileType());
        if (!files.error.isEmpty())
            log(files.error, true);
        if (!files.locations.isEmpty())
            filesByAlias.insert(alias, files.locations);
    }

    QStringList aliases;
    QList<QStringList> lists;
    for (const QString &alias : qAsConst(m_items.inputAliases)) {
        const auto found = filesByAlias.constFind(alias);
        if (found != filesByAlias.constEnd()) {
            aliases.append(alias);
            lists.append(*found);
        }
    }
    const QList<QStringList> combinations = cartesianProduct(lists);
    for (int i = 0; i < combinations.size(); ++i) {
        if (!runCombination(row, aliases, combinations.at(i))) {
            m_stopped = true;
            return;
        }
        emit rowProgress(r, int((i + 1) * 100.0 / combinations.size()));
    }
}

bool BatchRun::runCombination(const BatchRow &row, const QStringList &aliases, const QStringList &locations)
{
    // The last chance to stop before this combination touches any file: the batch
    // dialog's Stop is seen here. What the run uses are copies (the rows, the
    // diagram), which the dialog's clicks meanwhile cannot change.
    letEventLoopRun();
    if (m_stopRequested)
        return false;

    log(QString());
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<GraphScene> copy(m_scene->clone());
    // Nobody answers during a batch: its outputs write as a command-line run's do,
    // without confirming their files. Confirming in New mode with every file there
    // would leave each file unwritten before the writer says why it was kept.
    for (Node *node : copy->outputNodes(false)) {
        if (auto *output = qobject_cast<OutputNode *>(node)) {
            output->setConfirmFiles(false);
            output->setAppendClearing(&m_clearing);
        }
    }

    QList<IONode *> replacedInputs;
    for (int k = 0; k < aliases.size(); ++k) {
        const QString &location = locations.at(k);
        for (IONode *input : ioNodes(copy->inputNodesWithAlias(aliases.at(k)))) {
            if (!input->isFile())
                continue;
            log(QStringLiteral("-Input: alias=%1, location=%2").arg(aliases.at(k), location));
            input->setLocation(pathWithoutSheet(location), sheetNameFromPath(location));
            replacedInputs.append(input);
        }
    }

    QList<OutputNode *> watchedOutputs;
    m_undecidedOutputs.clear();
    for (const OutputNode *original : qAsConst(m_items.outputs)) {
        auto *output = qobject_cast<OutputNode *>(copy->outputNodeById(original->id()));
        if (!output)
            continue;
        const QString alias = output->alias();
        const int mode = output->writeMode();
        if (output->outputType() == OutputMultipleFiles) {
            // It writes where its files column says; what it failed to write is
            // examined after the run as any other output's.
            log(QStringLiteral("-Output: alias=%1, location=%2, write mode=%3")
                    .arg(alias, outputFilesName(OutputMultipleFiles), writeModeName(mode)));
            watchedOutputs.append(output);
            continue;
        }
        const QString location = row.value(alias);
        output->setLocation(pathWithoutSheet(location), sheetNameFromPath(location));
        output->fixPathVariables();
        if (mode == WriteModeAppend) {
            // What it does is said once it has done it, or after the run, without
            // an action, when it wrote nothing (refused, failed, stopped).
            m_undecidedOutputs.append(output);
            watchedOutputs.append(output);
            continue;
        }
        const QString path = output->expandedPath(false);
        const bool exists = QFileInfo::exists(path);
        QString action = QStringLiteral("doesn't exist, create");
        bool watched = true;
        if (exists && mode == WriteModeOverwrite) {
            if (output->isExcel() && output->excelOverwriteMode() == 1) {
                action = QStringLiteral("already exists, overwrite sheet '%1'")
                    .arg(OutputNode::sheetWritten(output->worksheet()));
            } else {
                action = QStringLiteral("already exists, overwrite");
                ++m_overwriteCounts[path];
            }
        } else if (exists && mode == WriteModeNew) {
            action = QStringLiteral("already exists, don't create");
            watched = false;
        }
        if (watched)
            watchedOutputs.append(output);
        logOutput(output, path, action, !watched);
    }

    log(QStringLiteral("Processing..."));
    copy->run(3, true);
    // Appends that did not come to write their files (refused, failed, stopped): the
    // files are as they were, and no action is claimed for them.
    for (const OutputNode *output : qAsConst(m_undecidedOutputs)) {
        log(QStringLiteral("-Output: alias=%1, location=%2, write mode=%3")
                .arg(output->alias(), output->expandedPath(false), writeModeName(output->writeMode())));
    }
    m_undecidedOutputs.clear();

    int errors = 0;
    for (const IONode *input : qAsConst(replacedInputs)) {
        if (input->status() == Node::Error) {
            log(QStringLiteral("File '%1' not read.").arg(input->location(true)), true);
            ++errors;
            continue;
        }
        const int type = typeOfExtension(input->location(false), false);
        if (type != FileTypeNone && type != input->fileType()) {
            log(QStringLiteral("Input file '%1' extension does not match expected file type: %2.")
                    .arg(input->location(false), fileTypeName(input->fileType())),
                true);
        }
    }
    for (const TransformNode *transform : copy->transformNodes(false)) {
        if (transform->status() == Node::Error) {
            log(QStringLiteral("Transform '%1' (Id=%2) returns an error.").arg(transform->displayName()).arg(transform->id()),
                true);
            ++errors;
        }
    }
    bool interrupted = false;
    for (const OutputNode *output : qAsConst(watchedOutputs)) {
        if (!isFinished(output)) {
            interrupted = true;
            if (m_stopRequested) {
                logStoppedOutput(output);
                continue;
            }
        }
        if (output->outputType() == OutputMultipleFiles) {
            // No path names what it left unwritten: its own messages say what.
            if (output->status() == Node::Error) {
                log(QStringLiteral("Output alias=%1 (%2) returns an error.")
                        .arg(output->alias(), outputFilesName(OutputMultipleFiles)),
                    true);
                for (const QString &line : output->warningsText(true).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    log(line, true);
                ++errors;
            }
            continue;
        }
        if (output->status() == Node::Error) {
            log(QStringLiteral("File '%1' not written.").arg(output->expandedPath(true)), true);
            ++errors;
            continue;
        }
        const QString path = output->expandedPath(false);
        const int type = typeOfExtension(path, true);
        if (type != FileTypeNone && type != output->fileType()) {
            log(QStringLiteral("Output file '%1' extension may not match file type: %2.")
                    .arg(path, fileTypeName(output->fileType())),
                true);
        }
    }
    // A stop that came while the copy ran: what it did not write is no success.
    interrupted = interrupted && m_stopRequested;

    if (interrupted)
        log(QStringLiteral("Stopped after %1 second(s)").arg(batchSeconds(timer.elapsed())), true);
    else
        log(QStringLiteral("Completed in %1 second(s)").arg(batchSeconds(timer.elapsed())));
    log(QStringLiteral("%1 error(s)").arg(errors), errors > 0);
    m_totalErrors += errors;
    return !interrupted;
}

QString BatchRun::appendAction(const OutputNode *output)
{
    if (output->isExcel())
        return QStringLiteral("already exists, append to sheet '%1'")
            .arg(OutputNode::sheetWritten(output->worksheet()));
    return QStringLiteral("already exists, append");
}

void BatchRun::logOutput(const OutputNode *output, const QString &path, const QString &action, bool error)
{
    log(QStringLiteral("-Output: alias=%1, location=%2, write mode=%3, action=%4")
            .arg(output->alias(), path, writeModeName(output->writeMode()), action),
        error);
}

void BatchRun::logStoppedOutput(const OutputNode *output)
{
    // Each file is written whole or left as it was: the files named are whole, and
    // the others this output would have written are not there, or as they were.
    if (output->outputType() == OutputMultipleFiles) {
        const QStringList files = output->filesWritten();
        log(QStringLiteral("Output alias=%1 (%2) stopped before it finished: %3 file(s) written")
                .arg(output->alias(), outputFilesName(OutputMultipleFiles))
                .arg(files.size()),
            true);
        for (const QString &file : files)
            log(QStringLiteral("Written to '%1'").arg(file));
    } else {
        log(QStringLiteral("Output alias=%1 stopped before it finished: '%2' not written")
                .arg(output->alias(), output->expandedPath(true)),
            true);
    }
}

void BatchRun::finish(qint64 elapsedMs)
{
    if (m_stopped) {
        log(QString());
        log(QStringLiteral("Stopped by user"), true);
    }
    log(QString());
    log(QStringLiteral("Finished in %1 second(s)").arg(batchSeconds(elapsedMs)));
    for (auto it = m_overwriteCounts.cbegin(); it != m_overwriteCounts.cend(); ++it) {
        log(QStringLiteral("Attempted to overwrite '%1' %2 %3.")
                .arg(it.key())
                .arg(it.value())
                .arg(it.value() == 1 ? QStringLiteral("time") : QStringLiteral("times")),
            it.value() >= 2);
    }
    log(QStringLiteral("Total errors: %1").arg(m_totalErrors), m_totalErrors > 0);
    m_logFile.reset();
    m_stopRequested = false;
    stopProcessingRequested = false;
}
