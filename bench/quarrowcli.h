#pragma once

// Helpers of the benchmarks that time the quarrow program itself: writing a document
// that chains transforms between one CSV input and one CSV output, running the
// program on it with preferences of its own, and counting the lines written.

#include "document/batchsettings.h"
#include "document/documentformat.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "core/options.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/transformregistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPair>
#include <QTextStream>

#include <algorithm>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

// One transform of a benchmark document and its options as stored texts (columns by
// their 1-based number in the table reaching the transform).
struct BenchStep
{
    TransformType type;
    QList<QPair<QString, QString>> options;
};

// in -> steps -> out, written by the program's own writer; the input reads as the
// peer documents do (header, comma, quotes, UTF-8, nothing trimmed) and the output
// writes LF without a byte order mark; notes are the document's notes. Errors go to
// log.
inline bool writeChainDocument(const QString &path, const QList<BenchStep> &steps, QTextStream &log,
                               const QString &notes = QString())
{
    GraphScene scene;
    auto *input = new InputNode(MediumFile, ~0u, FileTypeDelimited, QString(), QStringLiteral("input.csv"), QString(),
                                QString(), true, DelimiterComma, QLatin1Char('*'), false, InputQuotingQuoted,
                                FixedWidthAutomatic, {}, QStringLiteral("UTF-8"), false, false, false, 0, false,
                                false, false, 0, QString(), Schema(), QStringLiteral("in"), 0, false);
    scene.addItem(input);
    Node *last = input;
    qreal x = 0;
    for (const BenchStep &step : steps) {
        Transform *transform = createTransform(step.type);
        auto *node = new TransformNode(transform);
        node->setPos(x += 300, 0);
        scene.addItem(node);
        scene.addItem(new Connection(last, node));
        transform->createParameters({last}, false);
        for (const auto &option : step.options)
            transform->parameter(option.first)->setPendingText(option.second, documentFormatVersion);
        last = node;
    }
    auto *output = new OutputNode(-1, 0, QString(), false, FileTypeDelimited, QString(), QStringLiteral("output.csv"),
                                  QString(), DelimiterComma, QLatin1Char('*'), QStringLiteral("UTF-8"), false,
                                  WriteModeOverwrite, 1, QString(), QStringLiteral("root"), QString(),
                                  QStringLiteral("record"), true, false, 0, QString(), 0, QString(),
                                  OutputQuotingAsNeeded, LineEndingUnix, true, true, QString(),
                                  QStringLiteral("out"), false, QString());
    output->setPos(x + 300, 0);
    scene.addItem(output);
    scene.addItem(new Connection(last, output));
    QString error;
    if (!writeDocument(nullptr, scene, notes, BatchSettings(), path, true, &error)) {
        log << error << '\n';
        return false;
    }
    return true;
}

struct CliRun
{
    double seconds = 0.0;
    long peakKiB = 0;
    int exitCode = -1;
};

// Runs executable with arguments, its preferences read from configHome.
inline CliRun runQuarrow(const char *executable, const QStringList &arguments, const QByteArray &configHome)
{
    QList<QByteArray> storage;
    storage.append(QByteArray(executable));
    for (const QString &argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> environment;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("XDG_CONFIG_HOME=") && !entry.startsWith("QT_QPA_PLATFORM="))
            environment.append(entry);
    }
    environment.append("XDG_CONFIG_HOME=" + configHome);
    std::vector<char *> envp;
    for (QByteArray &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    CliRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline int lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    QByteArray chunk;
    while (!(chunk = file.read(1 << 20)).isEmpty())
        lines += int(std::count(chunk.cbegin(), chunk.cend(), '\n'));
    return lines;
}

// The folder name below the temporary folder, made with preferences of its own that
// put no memory guard in the way of a measurement; their folder is configHome().
inline QDir benchWorkFolder(const QString &name)
{
    const QDir work(QDir::temp().filePath(name));
    work.mkpath(QStringLiteral("config/PellamDigital"));
    QFile settings(work.filePath(QStringLiteral("config/PellamDigital/Quarrow.conf")));
    if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        settings.write("[General]\noptimize_for=0\nmax_memory_usage=16\n");
    return work;
}

inline QByteArray configHome(const QDir &work)
{
    return work.filePath(QStringLiteral("config")).toLocal8Bit();
}

struct CliTiming
{
    double medianSeconds = 0.0;
    long peakKiB = 0;
    int exitCode = 0;
};

// Runs `quarrow -cli document -file alias=path ...` once to warm the file cache, then
// runs times: the median wall time, the highest peak memory and exit code.
inline CliTiming timeDocument(const char *executable, const QString &document, const QStringList &files,
                              const QDir &work, int runs)
{
    QStringList arguments{QStringLiteral("-cli"), document};
    for (const QString &file : files)
        arguments << QStringLiteral("-file") << file;
    CliTiming timing;
    QList<double> times;
    for (int i = 0; i <= runs; ++i) {
        const CliRun run = runQuarrow(executable, arguments, configHome(work));
        timing.exitCode = qMax(timing.exitCode, run.exitCode);
        if (i == 0)
            continue;
        times.append(run.seconds);
        timing.peakKiB = qMax(timing.peakKiB, run.peakKiB);
    }
    std::sort(times.begin(), times.end());
    timing.medianSeconds = times.value(runs / 2);
    return timing;
}
