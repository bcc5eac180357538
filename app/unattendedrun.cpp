// The command-line run of a loaded document: process everything, report, end.
#include "app/mainwindow.h"

#include "app/application.h"
#include "core/dataset.h"
#include "core/datetext.h"
#include "core/paths.h"
#include "document/documentreader.h"
#include "graph/graphscene.h"
#include "graph/nodeordering.h"
#include "graph/transformnode.h"
#include "transforms/framework/transform.h"
#include "io/ionode.h"
#include "io/outputnode.h"
#include "core/options.h"

#include <QAction>
#include <QDateTime>
#include <QMap>

#include <cstdio>
#include <vector>

namespace {
QString statusWord(const Node *node)
{
    return node->status() == Node::UpToDate ? QStringLiteral("OK") : QStringLiteral("Error");
}

// The lines under an item: why it failed when it is in error, else its warnings.
// A message of several lines keeps every line under the item, each one below the
// first line's text, so that a script can tell which item a line belongs to.
QString messageLine(const Node *node)
{
    const QString prefix = node->status() == Node::Error ? QStringLiteral("  Error: ") : QStringLiteral("  Warning: ");
    const QStringList lines = node->warningsText(true).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return prefix + lines.join(QLatin1Char('\n') + QString(prefix.size(), QLatin1Char(' ')));
}

// The columns a transform's or an output's options followed to another place of
// their input.
QStringList movedColumnLines(const Node *node)
{
    if (const auto *transformNode = qobject_cast<const TransformNode *>(node))
        return transformNode->transform()->movedColumnInfos();
    if (const auto *output = qobject_cast<const OutputNode *>(node))
        return output->movedColumnInfos();
    return {};
}

// The items that lost an input to a transform the document could not make, and
// everything downstream of them, cannot give what the document describes: they
// stay in error, uncomputed, so that no output writes a partial or empty table.
void holdBackWhatLostAnInput(GraphScene *scene, const QMap<int, QStringList> &inputsLeftOut)
{
    QMap<Node *, QStringList> missing; // held-back node to the transforms it lacks
    for (Node *node : scene->nodes(false)) {
        const QStringList names = inputsLeftOut.value(node->id());
        if (names.isEmpty())
            continue;
        for (Node *down : node->allDownstreamNodes(true)) {
            QStringList &lacked = missing[down];
            for (const QString &name : names) {
                if (!lacked.contains(name))
                    lacked.append(name);
            }
        }
    }
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        QStringList quoted;
        for (const QString &name : it.value())
            quoted.append(QStringLiteral("'%1'").arg(name));
        const QString what = it.key()->type() == OutputNodeType ? QStringLiteral("Not written") : QStringLiteral("Not processed");
        scene->holdBack(it.key(), QStringLiteral("%1: it depends on the %2 %3, which could not be made from the document.")
                                      .arg(what,
                                           quoted.size() == 1 ? QStringLiteral("transform") : QStringLiteral("transforms"),
                                           quoted.join(QStringLiteral(", "))));
    }
}
}

void MainWindow::runUnattended(const QString &path, const DocumentProperties &properties)
{
    if (m_verboseLog) {
        logInfo(QStringLiteral("Start processing '%1' on %2")
                    .arg(path, localeDateTimeString(QDateTime::currentDateTime())));
    }
    const QList<IONode *> outputs = ioNodes(m_scene->outputNodes(false));
    for (IONode *node : outputs) {
        auto *output = qobject_cast<OutputNode *>(node);
        if (!output)
            continue;
        output->setConfirmFiles(false);
        // Variables such as {time} are expanded once, so that the file written and
        // the file reported are the same.
        if (output->outputType() == OutputSingleFile)
            output->fixPathVariables();
    }

    holdBackWhatLostAnInput(m_scene, properties.inputsLeftOut);

    if (m_runAutoAction->isChecked())
        m_scene->autoRun();
    else
        m_runAutoAction->setChecked(true);
    checkSharedOutputFiles();
    if (!properties.warnings.isEmpty())
        logWarning(properties.warnings);
    if (m_verboseLog)
        reportRun(path);

    const int exitCode = runExitCode(properties);
    // The process ends now: its tables are left to the system, which takes the
    // memory back at once, rather than freed a cell at a time as the items go.
    static auto *const kept = new std::vector<Dataset>;
    for (Node *node : m_scene->nodes(false))
        kept->push_back(std::move(*node->dataset()));
    closeLogFile();
    std::fflush(stdout);
    std::fflush(stderr);
    throw RunEnded(exitCode);
}

void MainWindow::reportRun(const QString &path)
{
    const QList<IONode *> inputs = ioNodes(m_scene->inputNodes(false));
    for (const IONode *input : inputs) {
        if (input->isClipboard())
            logInfo(QStringLiteral(" Input clipboard: %1").arg(statusWord(input)));
        else
            logInfo(QStringLiteral(" Input file: %1, %2").arg(input->location(false), statusWord(input)));
        if (input->hasWarnings())
            logInfo(messageLine(input));
    }
    // A run that failed in a transform must say why in a script's log, and one that
    // read a column at another place than the document's, where it found it.
    QList<Node *> transforms;
    for (TransformNode *node : m_scene->transformNodes(false)) {
        if (node->status() == Node::Error || node->hasWarnings() || !movedColumnLines(node).isEmpty())
            transforms.append(node);
    }
    sortNodesByXThenY(transforms);
    for (const Node *node : qAsConst(transforms)) {
        logInfo(QStringLiteral(" Transform: %1, %2").arg(node->displayName(), statusWord(node)));
        if (node->hasWarnings())
            logInfo(messageLine(node));
        for (const QString &line : movedColumnLines(node))
            logInfo(QStringLiteral("  Info: %1").arg(line));
    }
    const QList<IONode *> outputs = ioNodes(m_scene->outputNodes(false));
    for (const IONode *node : outputs) {
        const auto *output = qobject_cast<const OutputNode *>(node);
        if (!output)
            continue;
        const QString file = output->outputType() == OutputMultipleFiles ? QStringLiteral("Multiple files")
                                                                          : output->expandedPath(false);
        logInfo(QStringLiteral(" Output file: %1, %2, %3")
                    .arg(file, writeModeName(output->writeMode()), statusWord(output)));
        if (output->hasWarnings())
            logInfo(messageLine(output));
        for (const QString &line : movedColumnLines(output))
            logInfo(QStringLiteral("  Info: %1").arg(line));
    }
    logInfo(QStringLiteral("Finished processing '%1' on %2")
                .arg(path, localeDateTimeString(QDateTime::currentDateTime())));
}

int MainWindow::runExitCode(const DocumentProperties &properties) const
{
    // An exception that ended the program during the run has its own code.
    if (const int fatal = app()->fatalExitCode())
        return fatal;
    // A script must be able to tell that an item failed, or that the document has
    // items the program could not make.
    const bool failed =
        !m_scene->nodesWithStatus(Node::Error).isEmpty() || m_scene->lastRunFailed() || properties.itemsLeftOut > 0;
    return failed ? 1 : 0;
}
