#pragma once

#include "document/batchitems.h"
#include "io/appendclearing.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BatchSettings;
class GraphScene;
class OutputNode;
class QFile;

struct BatchRunOptions
{
    // Start each file that an Append output finds there anew at the run's first
    // append to it.
    bool clearBeforeAppend = false;
    // The batch log file, possibly with the date and time variables; empty: none.
    QString logFile;
    bool appendToLog = false;

    // The log options stored with a document.
    static BatchRunOptions fromSettings(const BatchSettings &settings, bool clearBeforeAppend);
};

// One batch run: for each row, the files its input locations stand for are
// combined one per alias, and for each combination a copy of the diagram is run
// with those inputs and the row's output locations. The diagram given is never
// changed or processed. Every step is reported as a line (lineLogged), also written
// to the batch log file, with CR LF, an error line between "** " and " **".
//
// The event loop turns during the run (before each combination and while a copy
// runs), so that stop() can be called; a stopped run ends before the next file
// action, and the combination it stopped names what its outputs wrote before. An
// Append output's line is logged once its write has done what the line says
// (appended, created, cleared): one that writes nothing claims no action, and a
// file is cleared only by the append that writes it.
class BatchRun : public QObject
{
    Q_OBJECT

public:
    // The run works on a copy of scene taken here: the diagram as it is now, whatever
    // becomes of scene and its items while the run lets the event loop turn.
    explicit BatchRun(const GraphScene *scene, QObject *parent = nullptr);
    ~BatchRun() override;

    // Returns when every row has run or the run was stopped.
    void run(const QList<BatchRow> &rows, const BatchRunOptions &options);

    bool isRunning() const { return m_running; }
    bool wasStopped() const { return m_stopped; }
    int totalErrors() const { return m_totalErrors; }

public slots:
    // Also stops the copy of the diagram that is running.
    void stop();

signals:
    void lineLogged(const QString &text, bool error);
    void rowStarted(int row);
    // 0 to 100: the share of the row's combinations that have run.
    void rowProgress(int row, int percent);

private:
    void openLogFile(const BatchRunOptions &options);
    void log(const QString &text, bool error = false);
    void runRow(int r, const BatchRow &row);
    // False when the run was stopped before or during the combination.
    bool runCombination(const BatchRow &row, const QStringList &aliases, const QStringList &locations);
    // The "-Output" line of an output that writes one file.
    void logOutput(const OutputNode *output, const QString &path, const QString &action, bool error = false);
    static QString appendAction(const OutputNode *output);
    // An output that Stop cut short, with the files it wrote before.
    void logStoppedOutput(const OutputNode *output);
    void finish(qint64 elapsedMs);

    // The copy of the diagram, and its items that take part. Owned, though a child of
    // the original's parent as every copy is: that parent may have deleted it first.
    QPointer<GraphScene> m_scene;
    BatchItems m_items;
    std::unique_ptr<QFile> m_logFile;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_stopped = false;
    int m_totalErrors = 0;
    // Output path to the number of times an existing file was overwritten.
    QMap<QString, int> m_overwriteCounts;
    // The files the run wrote, and those it cleared at its first append to them;
    // told what each append did.
    AppendClearing m_clearing;
    // The combination's Append outputs whose line waits for their write.
    QList<const OutputNode *> m_undecidedOutputs;
};

// Elapsed milliseconds as the batch log shows seconds: 6 significant digits.
QString batchSeconds(qint64 elapsedMs);
