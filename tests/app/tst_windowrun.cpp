#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/quarrowprocess.h"
#include "tests/app/testdocuments.h"
#include "tests/support/scripteddialogs.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/insufficientmemorydialog.h"
#include "core/ui/balloontip.h"
#include "app/logpane.h"
#include "app/logtextedit.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "document/documentreader.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodeprogress.h"
#include "graph/nodestatuswidget.h"
#include "graph/undoguard.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/paralleldelimitedreader.h"
#include "io/readreport.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "widgets/labelwithellipsis.h"
#include "settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {
QAction *action(MainWindow *window, const char *name)
{
    auto *found = window->findChild<QAction *>(QLatin1String(name));
    if (!found)
        qWarning("no action %s", name);
    return found;
}

// The object names of the actions, separators as "-".
QStringList names(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *action : actions)
        list << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return list;
}

QStringList logLines(MainWindow *window)
{
    return window->logPane()->textEdit()->toPlainText().split(QLatin1Char('\n'));
}

// A second passes between any two readings: every progress report is shown.
qint64 g_clock = 0;
qint64 fastClock()
{
    return g_clock += 1000;
}

// Rows of "id,name", a few report steps of a reader long. Read with
// ReadInQuarterSteps, the input reports progress well before its end, whether one
// thread reads it or many side by side.
QByteArray rowsOfSteps(int steps)
{
    QByteArray text = "id,name\n";
    for (int i = 0; text.size() < steps * SourceProgressStep; ++i)
        text += QByteArray::number(i) + ",name" + QByteArray::number(i % 97) + "\n";
    return text;
}

// Blocks of a quarter of the report step while it lives: how many threads read a
// file, and so how large its blocks are by default, no longer decides whether a
// report falls before the end.
class ReadInQuarterSteps
{
public:
    ReadInQuarterSteps() : m_saved(parallelReadLimits())
    {
        ParallelReadLimits limits = m_saved;
        limits.blockBytes = int(SourceProgressStep / 4);
        setParallelReadLimits(limits);
    }
    ~ReadInQuarterSteps() { setParallelReadLimits(m_saved); }
    ReadInQuarterSteps(const ReadInQuarterSteps &) = delete;
    ReadInQuarterSteps &operator=(const ReadInQuarterSteps &) = delete;

private:
    const ParallelReadLimits m_saved;
};
}

// Running from the window: the run commands and automatic running, the lock during
// a run, Stop, and what the status bar and the log pane show afterwards.
class TestWindowRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void autoRunReshapesTheRunMenuAndToolbar();
    void runCommandsFollowTheDiagram();
    void aRunLocksTheWindowAndReportsInTheStatusBar();
    void aRunKeepsTheItemPaneAndTheSelectionsCommands();
    void statusCountsFollowChangesWithoutARun();
    void commandLineReadsTheFilesColumnRunOrNot_data();
    void commandLineReadsTheFilesColumnRunOrNot();
    void batchOfADocumentNeverRunWritesEveryOutput();
    void anUndoBeforeTheFirstRunKeepsTheFilesColumn();
    void aRunLeavesTheRecentCommandsToTheirRule();
    void logPaneListsTheRunWithItsWarningAndError();
    void multipleFilesAreConfirmedBeforeWriting_data();
    void multipleFilesAreConfirmedBeforeWriting();
    void stopEndsALongRunQuicklyWhileTheWindowRepaints();
    void stopDuringAnOutputsWriteIsShownAsStopped();
    void keysOfLockedCommandsSayWhy_data();
    void keysOfLockedCommandsSayWhy();
    void closingDuringARunStopsItAndClosesAfter();
    void progressIsDrawnOnTheWindowIcon();
    void rowMilestonesAreCelebratedOnce_data();
    void rowMilestonesAreCelebratedOnce();
    void memoryDialogOffersAHigherLimit_data();
    void memoryDialogOffersAHigherLimit();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void open(const QString &document);
    // weather/weather.transform, saved with automatic running off: the input "m"
    // reads a month of days and their weather and feeds the output "wet" (one file)
    // and the output "byw", which writes each day to the file its weather names
    // (rain.csv, ...) beside the document. Its batch table holds both months.
    void writeWeatherDocument();
    // The files the weather names, with their contents.
    QMap<QString, QString> weatherFiles() const;

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
};

void TestWindowRun::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app()->settings()->setLocale(QLocale(QStringLiteral("en_US")));
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n3,4\r\n");
}

void TestWindowRun::init()
{
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window = new MainWindow;
    m_window->resize(1400, 900);
}

void TestWindowRun::cleanup()
{
    // An edit wrote the auto-recovery file, which the next window would offer.
    m_window->autoRecovery()->remove();
    m_window->setWindowModified(false);
    delete m_window;
    m_window = nullptr;
}

void TestWindowRun::open(const QString &document)
{
    ModalAnswerer answerer;
    QVERIFY(m_window->loadDocument(document));
}

void TestWindowRun::autoRunReshapesTheRunMenuAndToolbar()
{
    QAction *autoRun = action(m_window, "m_runAutoAction");
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("m_menuRun"));
    auto *toolBar = m_window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    const QStringList manualMenu{"m_runAutoAction", "-", "m_runChangedAction", "m_runSelectedAction",
                                 "m_runEverythingAction", "-", "m_runStopAction"};
    const QStringList autoMenu{"m_runAutoAction", "-", "m_runStopAction"};
    const auto toolBarRun = [toolBar] {
        const QStringList all = names(toolBar->actions());
        return all.mid(all.indexOf("m_runAutoAction"), all.indexOf("m_runStopAction") - all.indexOf("m_runAutoAction") + 1);
    };

    QVERIFY(autoRun->isChecked());
    QCOMPARE(toolBarRun(), QStringList({"m_runAutoAction", "m_runStopAction"}));
    // Off, on and off again: each command once, in its place.
    autoRun->trigger();
    QCOMPARE(names(menu->actions()), manualMenu);
    QCOMPARE(toolBarRun(), QStringList({"m_runAutoAction", "m_runChangedAction", "m_runSelectedAction",
                                        "m_runStopAction"}));
    autoRun->trigger();
    QCOMPARE(names(menu->actions()), autoMenu);
    QCOMPARE(toolBarRun(), QStringList({"m_runAutoAction", "m_runStopAction"}));
    QVERIFY(!action(m_window, "m_runChangedAction")->isEnabled());
    autoRun->trigger();
    QCOMPARE(names(menu->actions()), manualMenu);
    QCOMPARE(toolBarRun(), QStringList({"m_runAutoAction", "m_runChangedAction", "m_runSelectedAction",
                                        "m_runStopAction"}));
    // The run commands' menu entries show their tool tips in the status bar.
    QCOMPARE(action(m_window, "m_runEverythingAction")->statusTip(),
             QStringLiteral("Run all items (whether changed or not). You should usually use 'Run changed' or 'Run "
                            "selected'."));
    // Turning automatic running on marks the document changed even with nothing to run.
    m_window->setWindowModified(false);
    autoRun->trigger();
    QVERIFY(m_window->isWindowModified());
}

void TestWindowRun::runCommandsFollowTheDiagram()
{
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("doc.transform"));
    QAction *changed = action(m_window, "m_runChangedAction");
    QAction *selected = action(m_window, "m_runSelectedAction");
    QAction *all = action(m_window, "m_runEverythingAction");
    QVERIFY(!action(m_window, "m_runAutoAction")->isChecked());
    QVERIFY(changed->isEnabled());
    QVERIFY(all->isEnabled());
    QVERIFY(!selected->isEnabled());

    changed->trigger();
    QCOMPARE(m_window->scene()->nodesWithStatus(Node::UpToDate).size(), 2);
    QVERIFY(QFile::exists(path("out.csv")));
    QVERIFY(!changed->isEnabled());
    QVERIFY(all->isEnabled());

    Node *input = m_window->scene()->inputNodes().constFirst();
    input->setSelected(true);
    QVERIFY(selected->isEnabled());
    QVERIFY(action(m_window, "m_viewZoomSelectedAction")->isEnabled());
    QVERIFY(action(m_window, "m_editDeleteAction")->isEnabled());
    QVERIFY(!action(m_window, "m_viewCompareDataAction")->isEnabled());
    m_window->scene()->outputNodes().constFirst()->setSelected(true);
    QVERIFY(action(m_window, "m_viewCompareDataAction")->isEnabled());
    QVERIFY(action(m_window, "m_viewCompareHeadersAction")->isEnabled());

    // An item in error is offered to Run Unprocessed again.
    QFile::remove(path("out.csv"));
    writeFile(path("data.csv"), QByteArray());
    QFile::remove(path("data.csv"));
    all->trigger();
    QVERIFY(!m_window->scene()->nodesWithStatus(Node::Error).isEmpty());
    QVERIFY(changed->isEnabled());
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n3,4\r\n");
}

void TestWindowRun::aRunLocksTheWindowAndReportsInTheStatusBar()
{
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("doc.transform"));

    // What the window offers while the run is under way.
    QStringList enabledDuringRun;
    bool panesEnabled = true;
    connect(m_window->scene(), &GraphScene::showProgress, this, [&](int percent) {
        if (percent != 0)
            return;
        for (const QAction *each : m_window->findChildren<QAction *>()) {
            if (each->isEnabled() && !each->objectName().isEmpty())
                enabledDuringRun << each->objectName();
        }
        panesEnabled = m_window->graphPane()->isEnabled() || m_window->statusBar()->isEnabled();
    });
    action(m_window, "m_runEverythingAction")->trigger();
    QCOMPARE(enabledDuringRun, QStringList{"m_runStopAction"});
    QVERIFY(!panesEnabled);

    QVERIFY(!action(m_window, "m_runStopAction")->isEnabled());
    QVERIFY(action(m_window, "m_runEverythingAction")->isEnabled());
    QVERIFY(action(m_window, "m_fileNewAction")->isEnabled());
    QVERIFY(!action(m_window, "m_editUndoAction")->isEnabled());
    QVERIFY(m_window->statusBar()->isEnabled());
    const QString message = m_window->statusBar()->currentMessage();
    QVERIFY2(message.startsWith(QStringLiteral("2 item(s) processed in ")), qPrintable(message));
    QCOMPARE(m_window->nodeStatusWidget()->toolTip(),
             QStringLiteral("Item status: 2 ok.\nClick an icon to select and zoom to items with that status."));
    auto *progress = m_window->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progress->value(), 100);
    QTRY_VERIFY(progress->isHidden());
    auto *memory = m_window->findChild<QLabel *>(QStringLiteral("memoryUsageLabel"));
    QTRY_VERIFY(memory->isVisible());
    QVERIFY2(memory->text().startsWith(QStringLiteral(" Memory usage: ")) && memory->text().endsWith("of 4GB"),
             qPrintable(memory->text()));
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("heartLabel"))->isHidden());
}

// The end of a run gives every command its state back: with the open document the
// only recent one, there is still nothing to open.
void TestWindowRun::aRunLeavesTheRecentCommandsToTheirRule()
{
    Settings *store = app()->settings();
    store->QSettings::remove(QStringLiteral("recent_docs"));
    store->QSettings::remove(QStringLiteral("recent_docs_window"));
    delete m_window;
    m_window = new MainWindow;
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("doc.transform"));
    QAction *openRecent = action(m_window, "m_fileOpenRecentAction");
    auto *recentMenu = m_window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    QVERIFY(!openRecent->isEnabled());
    QVERIFY(!recentMenu->isEnabled());

    action(m_window, "m_runEverythingAction")->trigger();
    QVERIFY(action(m_window, "m_fileNewAction")->isEnabled());
    QVERIFY(!openRecent->isEnabled());
    QVERIFY(!recentMenu->isEnabled());
}

// The pane shown before a run is the one shown after it, not one built anew; the
// commands that depend on the selection get their state back from it.
void TestWindowRun::aRunKeepsTheItemPaneAndTheSelectionsCommands()
{
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("doc.transform"));
    m_window->scene()->inputNodes().constFirst()->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget());
    QCoreApplication::processEvents();
    QPointer<ItemWidget> shown = m_window->itemPane()->itemWidget();

    action(m_window, "m_runEverythingAction")->trigger();
    QCOMPARE(m_window->scene()->nodesWithStatus(Node::UpToDate).size(), 2);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown);
    QCOMPARE(m_window->itemPane()->itemWidget(), shown.data());
    QVERIFY(action(m_window, "m_editDeleteAction")->isEnabled());
    QVERIFY(!action(m_window, "m_viewCompareDataAction")->isEnabled());

    m_window->scene()->clearSelection();
    action(m_window, "m_runEverythingAction")->trigger();
    QVERIFY(!action(m_window, "m_editDeleteAction")->isEnabled());
    QVERIFY(!action(m_window, "m_viewZoomSelectedAction")->isEnabled());
}

// With automatic running off nothing runs after an edit: the status bar's counts
// follow the items all the same, whoever changed their status.
void TestWindowRun::statusCountsFollowChangesWithoutARun()
{
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("doc.transform"));
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    const auto counts = [this] { return m_window->nodeStatusWidget()->toolTip().section(QLatin1Char('\n'), 0, 0); };
    QCOMPARE(counts(), QStringLiteral("Item status: 2 need update."));
    QTest::keyClick(m_window, Qt::Key_F5);
    QCOMPARE(counts(), QStringLiteral("Item status: 2 ok."));

    // An option of the output, unticked in its pane.
    Node *output = m_window->scene()->outputNodes().constFirst();
    output->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == output);
    QCheckBox *header = nullptr;
    for (QCheckBox *box : m_window->itemPane()->itemWidget()->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("write header"))
            header = box;
    }
    QVERIFY(header && header->isChecked());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, header->height() / 2));
    QVERIFY(!header->isChecked());
    QCOMPARE(output->status(), int(Node::Stale));
    QTRY_COMPARE(counts(), QStringLiteral("Item status: 1 ok, 1 needs update."));

    // The input's file changed on disk: the scene marks it and what it feeds.
    InputNode *input = qobject_cast<InputNode *>(m_window->scene()->inputNodes().constFirst());
    QTest::keyClick(m_window, Qt::Key_F5);
    QCOMPARE(counts(), QStringLiteral("Item status: 2 ok."));
    emit input->sourceChanged(input);
    QCOMPARE(input->status(), int(Node::Stale));
    QTRY_COMPARE(counts(), QStringLiteral("Item status: 2 need update."));
}

void TestWindowRun::commandLineReadsTheFilesColumnRunOrNot_data()
{
    QTest::addColumn<bool>("columnSet");
    QTest::addColumn<QByteArray>("readAtRun"); // the input's file at F5; empty: no run
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<bool>("undoFirst"); // an edit undone before anything runs

    const QString notSet = QStringLiteral(
        "Files column not set for multi-file output with alias 'x'.\nNo outputs that can be used.");
    QTest::newRow("set, before a run") << true << QByteArray() << QString() << false;
    QTest::newRow("set, after a run") << true << QByteArray("city,name\r\nOslo,Ann\r\n") << QString() << false;
    QTest::newRow("not set, before a run") << false << QByteArray() << notSet << false;
    QTest::newRow("its column gone at the run") << true << QByteArray("city\r\nOslo\r\n") << notSet << false;
    QTest::newRow("set, an undo before a run") << true << QByteArray() << QString() << true;
}

// A document whose multiple-files output has its files column, opened with
// automatic running turned off: the command line holds the output as usable before
// a run as after it.
void TestWindowRun::commandLineReadsTheFilesColumnRunOrNot()
{
    QFETCH(bool, columnSet);
    QFETCH(QByteArray, readAtRun);
    QFETCH(QString, warnings);
    QFETCH(bool, undoFirst);

    writeFile(path("people.csv"), "city,name\r\nOslo,Ann\r\nRome,Bob\r\n");
    {
        GraphScene scene;
        auto *input = new InputNode(FileTypeDelimited, path("people.csv"), QString(), QStringLiteral("in"), 0,
                                    QString());
        scene.addItem(input);
        auto *output = new OutputNode(FileTypeDelimited, path("{name}.csv"), QString(), QStringLiteral("x"));
        output->setPos(QPointF(300, 0));
        scene.addItem(output);
        scene.addItem(new Connection(input, output));
        scene.run(0, false);
        output->setOutputType(OutputMultipleFiles);
        output->setConfirmFiles(false);
        if (columnSet)
            output->setFilesColumn(input->dataset()->columnRef(ColumnIndex(1)));
        writeTestDocument(scene, path("multi.transform"));
    }
    app()->settings()->setOpenAutoRun(AutoRunPromptToDisable);
    {
        ModalAnswerer answerer;
        answerer.add(ModalAnswerer::click(QStringLiteral("Disable auto run")));
        QVERIFY(m_window->loadDocument(path("multi.transform")));
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("Disable Auto Run")});
    }
    QVERIFY(!action(m_window, "m_runAutoAction")->isChecked());
    if (undoFirst) {
        {
            UndoGuard guard(QStringLiteral("move item(s)"));
            m_window->scene()->outputNodes().constFirst()->moveBy(0, 50);
        }
        action(m_window, "m_editUndoAction")->trigger();
        QVERIFY(!action(m_window, "m_editUndoAction")->isEnabled());
    }
    if (!readAtRun.isEmpty()) {
        writeFile(path("people.csv"), readAtRun);
        action(m_window, "m_runEverythingAction")->trigger();
        QVERIFY(m_window->scene()->inputNodes().constFirst()->status() == Node::UpToDate);
    }

    QString shown;
    bool warningsShown = false;
    ModalAnswerer answerer;
    answerer.add([&](QDialog *dialog) {
        const auto *edit = dialog->findChild<QPlainTextEdit *>(QStringLiteral("m_warningsPlainTextEdit"));
        shown = edit->toPlainText();
        warningsShown = edit->isVisible();
        dialog->reject();
    });
    action(m_window, "m_fileCommandLineAction")->trigger();
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("Command Line")});
    QCOMPARE(warningsShown, !warnings.isEmpty());
    if (!warnings.isEmpty())
        QCOMPARE(shown, warnings);
}

void TestWindowRun::writeWeatherDocument()
{
    QVERIFY(QDir(m_dir.path()).mkpath("weather"));
    writeFile(path("weather/weather-2012-01.csv"), "day,weather\r\n1,rain.csv\r\n2,snow.csv\r\n3,rain.csv\r\n");
    writeFile(path("weather/weather-2012-02.csv"), "day,weather\r\n4,fog.csv\r\n5,rain.csv\r\n");
    GraphScene scene;
    auto *input = new InputNode(FileTypeDelimited, path("weather/weather-2012-01.csv"), QString(),
                                QStringLiteral("m"), 0, QString());
    scene.addItem(input);
    auto *wet = new OutputNode(FileTypeDelimited, path("weather/wet.csv"), QString(), QStringLiteral("wet"));
    wet->setPos(QPointF(300, 0));
    scene.addItem(wet);
    scene.addItem(new Connection(input, wet));
    auto *byw = new OutputNode(FileTypeDelimited, path("weather/byw.csv"), QString(), QStringLiteral("byw"));
    byw->setPos(QPointF(300, 100));
    scene.addItem(byw);
    scene.addItem(new Connection(input, byw));
    input->process(false, false);
    byw->setOutputType(OutputMultipleFiles);
    byw->setFilesColumn(input->dataset()->columnRef(ColumnIndex(1)));
    BatchSettings batch;
    batch.setValue({0, "m"}, path("weather/weather-2012-01.csv"));
    batch.setValue({0, "wet"}, path("weather/wet_{m}.csv"));
    batch.setValue({1, "m"}, path("weather/weather-2012-02.csv"));
    QString error;
    QVERIFY2(writeDocument(nullptr, scene, QString(), batch, path("weather/weather.transform"), false, &error),
             qPrintable(error));
}

QMap<QString, QString> TestWindowRun::weatherFiles() const
{
    QMap<QString, QString> files;
    for (const QString &name : QDir(path("weather")).entryList({"rain.csv", "snow.csv", "fog.csv", "wet*"})) {
        QFile file(path("weather/" + name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, QString::fromUtf8(file.readAll()));
    }
    return files;
}

// Batch processing from the window before anything ran, automatic running off:
// each combination writes every output, the multiple files beside the document as
// the command-line run of the same document writes them.
void TestWindowRun::batchOfADocumentNeverRunWritesEveryOutput()
{
    writeWeatherDocument();
    open(path("weather/weather.transform"));
    QVERIFY(!action(m_window, "m_runAutoAction")->isChecked());

    QString results;
    {
        ModalAnswerer answerer;
        answerer.add([&](QDialog *dialog) {
            dialog->findChild<QPushButton *>(QStringLiteral("m_processButton"))->click();
            results = dialog->findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText();
            dialog->reject();
        });
        action(m_window, "m_fileBatchProcessAction")->trigger();
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("Batch Process[*]")});
    }
    const QStringList lines = results.split('\n');
    QCOMPARE(lines.count("-Output: alias=byw, location=Multiple files, write mode=Overwrite"), 2);
    QCOMPARE(lines.count("0 error(s)"), 2);
    QCOMPARE(lines.last(), QStringLiteral("Total errors: 0"));
    const QMap<QString, QString> written = weatherFiles();
    QCOMPARE(written.keys(), (QStringList{"fog.csv", "rain.csv", "snow.csv", "wet_weather-2012-01.csv",
                                          "wet_weather-2012-02.csv"}));
    QCOMPARE(written.value("rain.csv"), QStringLiteral("day\r\n5\r\n"));
    // The window's diagram is neither run nor changed.
    for (const Node *node : m_window->scene()->nodes(false))
        QCOMPARE(node->status(), int(Node::Stale));
    QVERIFY(!m_window->isWindowModified());

    // The document run for each month from the command line writes the same.
    for (const QString &name : written.keys())
        QVERIFY(QFile::remove(path("weather/" + name)));
    QuarrowProcess quarrow;
    for (const QString month : {"weather-2012-01", "weather-2012-02"}) {
        QVERIFY(quarrow.run({path("weather/weather.transform"), "-cli", "-file",
                             "m=" + path("weather/" + month + ".csv"), "-file",
                             "wet=" + path("weather/wet_" + month + ".csv")}));
        QCOMPARE(quarrow.exitCode(), 0);
    }
    QCOMPARE(weatherFiles(), written);
}

// An undo step taken before the first run restores a copy of the diagram: its
// multiple-files output still has the document's files column, to save and to run.
void TestWindowRun::anUndoBeforeTheFirstRunKeepsTheFilesColumn()
{
    writeWeatherDocument();
    open(path("weather/weather.transform"));
    Node *input = m_window->scene()->inputNodes().value(0);
    {
        UndoGuard guard(QStringLiteral("move item(s)"));
        input->moveBy(0, 50);
    }
    action(m_window, "m_editUndoAction")->trigger();
    QVERIFY(m_window->scene()->inputNodes().value(0) != input);

    action(m_window, "m_fileSaveAction")->trigger();
    GraphScene saved;
    DocumentProperties properties;
    QString error;
    QVERIFY2(readDocument(&saved, path("weather/weather.transform"), {}, &properties, &error), qPrintable(error));
    OutputNode *byw = nullptr;
    for (Node *node : saved.outputNodes(false)) {
        if (node->alias() == "byw")
            byw = qobject_cast<OutputNode *>(node);
    }
    QVERIFY(byw);
    QCOMPARE(byw->filesColumnText(), QStringLiteral("2"));

    ModalAnswerer answerer;
    answerer.add(ModalAnswerer::accept());
    action(m_window, "m_runEverythingAction")->trigger();
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("Multi file output")});
    QCOMPARE(weatherFiles().value("rain.csv"), QStringLiteral("day\r\n1\r\n3\r\n"));
}

void TestWindowRun::logPaneListsTheRunWithItsWarningAndError()
{
    // One input reads a file whose rows are short of columns (a warning), the
    // other a file that is not there (an error).
    writeFile(path("short.csv"), "a,b,c\r\n1,2\r\n3\r\n");
    GraphScene scene;
    auto *warned = new InputNode(FileTypeDelimited, path("short.csv"), QString(), QStringLiteral("short"), 0, QString());
    scene.addItem(warned);
    auto *missing = new InputNode(FileTypeDelimited, path("gone.csv"), QString(), QStringLiteral("gone"), 0, QString());
    missing->setPos(0, 200);
    scene.addItem(missing);
    writeTestDocument(scene, path("log.transform"));
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    {
        ModalAnswerer answerer; // the missing input is not replaced
        answerer.add(ModalAnswerer::click(QStringLiteral("Cancel")));
        QVERIFY(m_window->loadDocument(path("log.transform")));
    }
    action(m_window, "m_runEverythingAction")->trigger();

    const QStringList lines = logLines(m_window);
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("Started run at: ")), qPrintable(lines.join('\n')));
    const QStringList processed = lines.filter(QStringLiteral("  Processed Input "));
    QCOMPARE(processed.size(), 2);
    QVERIFY2(processed.filter("'short.csv'").value(0).endsWith(QStringLiteral(", Up to date - has warnings")),
             qPrintable(processed.join('\n')));
    // The missing file is a warning of an item in error: said and counted too.
    QVERIFY2(processed.filter("'gone.csv'").value(0).endsWith(QStringLiteral(", Error - has warnings")),
             qPrintable(processed.join('\n')));
    QVERIFY(lines.filter(QRegularExpression("^Ended run at: ")).size() == 1);
    QVERIFY2(lines.contains(QStringLiteral("Up to date: 1, Needs updating: 0, Error: 1")), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("2 item(s) with warnings")), qPrintable(lines.join('\n')));
    QCOMPARE(m_window->nodeStatusWidget()->toolTip(),
             QStringLiteral("Item status: 1 warning, 1 error.\nClick an icon to select and zoom to items with that "
                            "status."));
}

void TestWindowRun::multipleFilesAreConfirmedBeforeWriting_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("written");
    QTest::newRow("OK writes") << "OK" << true;
    QTest::newRow("Cancel writes nothing") << "Cancel" << false;
}

// An output writing one file per value of a column asks first, in the window: the
// files it will write, in a text the user can read but not change.
void TestWindowRun::multipleFilesAreConfirmedBeforeWriting()
{
    QFETCH(QString, button);
    QFETCH(bool, written);
    QDir folder(path("multiple"));
    folder.removeRecursively();
    QVERIFY(folder.mkpath("."));
    writeFile(folder.filePath("files.csv"), "file,v\r\na.csv,1\r\nb.csv,2\r\n");
    writeFile(folder.filePath("b.csv"), "old\r\n");
    writeCsvDocument(folder.filePath("files.transform"), folder.filePath("files.csv"), {folder.filePath("out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(folder.filePath("files.transform"));
    GraphScene *scene = m_window->scene();
    auto *input = qobject_cast<InputNode *>(scene->inputNodes(false).value(0));
    auto *output = qobject_cast<OutputNode *>(scene->outputNodes(false).value(0));
    QVERIFY(input && output);
    input->setHeaderMode(true);
    action(m_window, "m_runEverythingAction")->trigger();
    output->setOutputType(OutputMultipleFiles);
    output->setFilesColumn(input->dataset()->columnRef(ColumnIndex(0)));
    QVERIFY(output->confirmFiles());
    output->setStatus(Node::Stale, false);

    ScriptedDialogs dialogs;
    QString title;
    QString text;
    bool readOnly = false;
    dialogs.handleDialog([&](QDialog *dialog) {
        title = dialog->windowTitle();
        if (auto *edit = dialog->findChild<QPlainTextEdit *>()) {
            text = edit->toPlainText();
            readOnly = edit->isReadOnly();
        }
        return ScriptedDialogs::clickButton(button)(dialog);
    });
    action(m_window, "m_runChangedAction")->trigger();
    QVERIFY(dialogs.scriptUsed());
    QCOMPARE(title, QStringLiteral("Multi file output"));
    QVERIFY(readOnly);
    QCOMPARE(text, QStringLiteral("1 existing file(s) to be overwritten:\n%1\n\n1 new file(s) to be created:\n%2\n\n"
                                  "2 file(s) will be written")
                       .arg(QDir::toNativeSeparators(folder.filePath("b.csv")),
                            QDir::toNativeSeparators(folder.filePath("a.csv"))));
    QCOMPARE(QFile::exists(folder.filePath("a.csv")), written);
    QFile b(folder.filePath("b.csv"));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll().contains("old"), !written);
    QCOMPARE(output->status(), int(written ? Node::UpToDate : Node::Error));
    QCOMPARE(output->warningsText(true).contains(QStringLiteral("Output cancelled by user")), !written);
}

void TestWindowRun::stopEndsALongRunQuicklyWhileTheWindowRepaints()
{
    // 1,000,000 rows read and written: long enough to be stopped midway.
    {
        QFile file(path("big.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = "id,name,value\n";
        text.reserve(30000000);
        char line[64];
        for (int i = 0; i < 1000000; ++i) {
            const int size = qsnprintf(line, sizeof line, "%d,name%d,%d\n", int((i * 7919LL) % 1000003), i % 977,
                                       i % 13);
            text.append(line, size);
        }
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    writeCsvDocument(path("big.transform"), path("big.csv"), {path("big out.csv")});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("big.transform"));

    // Stop is pressed at the input's first progress report, while the table is
    // being read; the window's event loop turns in those reports.
    QElapsedTimer clock;
    qint64 endedAt = -1;
    int beats = 0;
    connect(app(), &Application::heartBeat, this, [&] { ++beats; });
    Node *input = m_window->scene()->inputNodes().constFirst();
    connect(input, &Node::processed, this, [&](Node *, double fraction) {
        if (fraction > 0.0 && fraction < 1.0 && !clock.isValid()) {
            clock.start();
            action(m_window, "m_runStopAction")->trigger();
        }
    });
    connect(m_window->scene(), &GraphScene::allowUserInteraction, this, [&](bool allowed) {
        if (allowed && clock.isValid())
            endedAt = clock.elapsed();
    });
    action(m_window, "m_runEverythingAction")->trigger();
    QVERIFY2(endedAt >= 0, "the input reported no progress");
    QVERIFY(logLines(m_window).contains(QStringLiteral("  Stopped by user")));
    QVERIFY(beats > 0);
    // Printed, not checked: how soon depends on the machine's load; the benchmark
    // measures it on a quiet one. That the read ended midway is checked below.
    qInfo("Stop took effect %lld ms after it was pressed", endedAt);
    // Nothing half-read is kept or written; the next run starts again.
    QCOMPARE(input->status(), int(Node::Stale));
    QCOMPARE(input->dataset()->rowCount(), 0);
    QVERIFY(!QFile::exists(path("big out.csv")));
    QVERIFY(!action(m_window, "m_runAutoAction")->isChecked());
    QVERIFY(action(m_window, "m_runChangedAction")->isEnabled());
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Run stopped by user"));
}

// Run Selected on an XLSX output alone, stopped with Ctrl+\\ in the middle of the
// write: the status bar's progress moves during the write and stays short of 100%,
// the log says it was stopped and ends with the run's summary, and the output's
// pane no longer says it processes.
void TestWindowRun::stopDuringAnOutputsWriteIsShownAsStopped()
{
    {
        QByteArray text = "id,name\n";
        for (int i = 0; i < 20000; ++i)
            text += QByteArray::number(i) + ",name" + QByteArray::number(i % 97) + "\n";
        writeFile(path("rows.csv"), text);
        GraphScene scene;
        auto *input = new InputNode(FileTypeDelimited, path("rows.csv"), QString(), QStringLiteral("in"), 0, QString());
        scene.addItem(input);
        auto *output = new OutputNode(FileTypeExcelXlsx, path("rows.xlsx"), QString(), QStringLiteral("out"));
        output->setPos(300, 0);
        scene.addItem(output);
        scene.addItem(new Connection(input, output));
        writeTestDocument(scene, path("xlsx.transform"));
    }
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("xlsx.transform"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    action(m_window, "m_runEverythingAction")->trigger();
    QFile::remove(path("rows.xlsx"));
    Node *output = m_window->scene()->outputNodes().constFirst();
    m_window->scene()->clearSelection();
    output->setSelected(true);
    QTRY_VERIFY(m_window->itemPane()->itemWidget());

    setProgressClock(fastClock);
    auto *progress = m_window->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    int progressAtStop = -1;
    connect(output, &Node::processed, this, [&](Node *, double fraction) {
        if (fraction <= 0.0 || fraction >= 1.0 || progressAtStop >= 0)
            return;
        progressAtStop = progress->value();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_window, Qt::Key_Backslash, Qt::ControlModifier);
    });
    action(m_window, "m_runSelectedAction")->trigger();
    setProgressClock(nullptr);

    QVERIFY2(progressAtStop > 0 && progressAtStop < 100, qPrintable(QString::number(progressAtStop)));
    QCOMPARE(progress->value(), progressAtStop);
    const QStringList lines = logLines(m_window);
    const int stopped = lines.indexOf(QStringLiteral("  Stopped by user"));
    QVERIFY2(stopped >= 0, qPrintable(lines.join('\n')));
    // The run's summary, as after every stop, although its only item did not finish.
    const QStringList summary = lines.mid(stopped + 2, 4);
    QVERIFY2(summary.value(0).startsWith(QStringLiteral("0 item(s) processed in ")), qPrintable(lines.join('\n')));
    // The output keeps its warning "Stopped by user", and is counted with it.
    QCOMPARE(summary.mid(1), (QStringList{"Up to date: 1, Needs updating: 1, Error: 0", "1 item(s) with warnings", ""}));
    QCOMPARE(output->status(), int(Node::Stale));
    QVERIFY(!QFile::exists(path("rows.xlsx")));
    const auto *status = m_window->itemPane()->itemWidget()->findChild<LabelWithEllipsis *>(QStringLiteral("m_statusLabel"));
    QVERIFY(status);
    QCOMPARE(status->fullText(), QStringLiteral("Run to update"));
    // The pane shows what the stopped write said, as after any run.
    const auto *warnings =
        m_window->itemPane()->itemWidget()->findChild<QPlainTextEdit *>(QStringLiteral("m_warningsView"));
    QVERIFY(warnings);
    QCOMPARE(warnings->toPlainText(), QStringLiteral("Stopped by user"));
}

// A command's key typed during a run does nothing, as the command is locked; the
// status bar says so, and how to end the run. Other keys, and Stop's own, do not.
void TestWindowRun::keysOfLockedCommandsSayWhy_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("locked");
    QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << true;
    QTest::newRow("duplicate, a key without a menu command") << int(Qt::Key_D) << int(Qt::ControlModifier) << true;
    QTest::newRow("zoom in, its symbol typed with Shift")
        << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    QTest::newRow("stop") << int(Qt::Key_Backslash) << int(Qt::ControlModifier) << false;
}

void TestWindowRun::keysOfLockedCommandsSayWhy()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, locked);
    const ReadInQuarterSteps blocks;
    writeFile(path("keys.csv"), rowsOfSteps(3));
    writeCsvDocument(path("keys.transform"), path("keys.csv"), {});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("keys.transform"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    const QString lockedMessage = QStringLiteral("Editing is locked until the run ends: Stop Run (Ctrl+\\) ends it now.");

    setProgressClock(fastClock);
    QString shown;
    bool typed = false;
    Node *input = m_window->scene()->inputNodes().constFirst();
    connect(input, &Node::processed, this, [&](Node *, double fraction) {
        if (fraction <= 0.0 || fraction >= 1.0 || typed)
            return;
        typed = true;
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        shown = m_window->statusBar()->currentMessage();
    });
    action(m_window, "m_runEverythingAction")->trigger();
    setProgressClock(nullptr);

    QVERIFY2(typed, "the input reported no progress");
    if (locked)
        QCOMPARE(shown, lockedMessage);
    else
        QVERIFY2(shown != lockedMessage, qPrintable(shown));
    // The key did nothing: the diagram and its history are as the run left them.
    QCOMPARE(m_window->scene()->nodes().size(), 1);
    QVERIFY(!action(m_window, "m_editUndoAction")->isEnabled());
}

// The window closed (its close button, Alt+F4) while a run is under way: the run is
// on the stack below the close, so the close stops it and the window closes once
// the run has ended.
void TestWindowRun::closingDuringARunStopsItAndClosesAfter()
{
    const ReadInQuarterSteps blocks;
    writeFile(path("close.csv"), rowsOfSteps(3));
    writeCsvDocument(path("close.transform"), path("close.csv"), {});
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    open(path("close.transform"));
    m_window->setWindowModified(false);
    QVERIFY(m_window->isVisible());
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);

    setProgressClock(fastClock);
    int closedDuringRun = -1;
    Node *input = m_window->scene()->inputNodes().constFirst();
    connect(input, &Node::processed, this, [&](Node *, double fraction) {
        if (fraction > 0.0 && fraction < 1.0 && closedDuringRun < 0)
            closedDuringRun = m_window->close() ? 1 : 0;
    });
    action(m_window, "m_runEverythingAction")->trigger();
    setProgressClock(nullptr);

    QCOMPARE(closedDuringRun, 0);
    QVERIFY(logLines(m_window).contains(QStringLiteral("  Stopped by user")));
    QCOMPARE(input->status(), int(Node::Stale));
    QTRY_VERIFY(!m_window->isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
}

void TestWindowRun::progressIsDrawnOnTheWindowIcon()
{
    const auto iconAt = [this](int percent) {
        QVERIFY(QMetaObject::invokeMethod(m_window, "onShowProgress", Q_ARG(int, percent)));
    };
    iconAt(50);
    const QImage half = QApplication::windowIcon().pixmap(128, 128).toImage();
    // Green over the left half, the grey veil over the right.
    const QColor left = half.pixelColor(10, 64);
    const QColor right = half.pixelColor(118, 64);
    QVERIFY2(left.green() > left.red() + 40 && left.green() > left.blue() + 40, qPrintable(left.name()));
    QVERIFY2(qAbs(right.red() - right.green()) < 60, qPrintable(right.name()));
    iconAt(100);
    const QImage plain = QApplication::windowIcon().pixmap(128, 128).toImage();
    QCOMPARE(plain, QIcon(QStringLiteral(":/icons/quarrow.svg")).pixmap(128, 128).toImage());
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("heartLabel"))->isHidden());
}

void TestWindowRun::rowMilestonesAreCelebratedOnce_data()
{
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("balloon");
    QTest::addColumn<int>("nextAfter");
    QTest::newRow("short of a million") << qulonglong(999999) << 6 << false << 6;
    QTest::newRow("a million") << qulonglong(1000000) << 6 << true << 7;
    QTest::newRow("ten million reached") << qulonglong(25000000) << 7 << true << 8;
    QTest::newRow("already celebrated") << qulonglong(25000000) << 8 << false << 8;
    QTest::newRow("several powers at once") << qulonglong(3000000000ULL) << 6 << true << 10;
}

void TestWindowRun::rowMilestonesAreCelebratedOnce()
{
    QFETCH(qulonglong, total);
    QFETCH(int, next);
    QFETCH(bool, balloon);
    QFETCH(int, nextAfter);
    Settings *store = app()->settings();
    store->setTotalRowsProcessed(total);
    store->setTotalNextExpRowsToNotify(next);
    BalloonTip::hideBalloon();
    QVERIFY(QMetaObject::invokeMethod(m_window, "onCompletedTransforms"));
    QCOMPARE(BalloonTip::isShowing(), balloon);
    QCOMPARE(store->totalNextExpRowsToNotify(), nextAfter);
    BalloonTip::hideBalloon();
    store->setTotalRowsProcessed(0);
}

void TestWindowRun::memoryDialogOffersAHigherLimit_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<double>("stored");
    QTest::newRow("raised by half a gigabyte") << 4.0 << false << true << 4.5;
    QTest::newRow("beyond the spin box's range") << 999.5 << false << true << 1000.0;
    QTest::newRow("leave the program") << 4.0 << true << false << 4.0;
}

void TestWindowRun::memoryDialogOffersAHigherLimit()
{
    QFETCH(double, maximum);
    QFETCH(bool, exit);
    QFETCH(bool, goOn);
    QFETCH(double, stored);
    app()->settings()->setMaxMemoryUsage(maximum);
    ModalAnswerer answerer;
    answerer.add([exit](QDialog *dialog) {
        auto *spin = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("m_gbMemorySpinBox"));
        QCOMPARE(spin->value(), spin->minimum());
        if (exit)
            dialog->findChild<QRadioButton *>(QStringLiteral("m_exitNowRadioButton"))->click();
        // Closed by its close button: the choice made counts all the same.
        dialog->reject();
    });
    QCOMPARE(InsufficientMemoryDialog::askToContinue(maximum + 0.2, maximum), goOn);
    QCOMPARE(answerer.titles, QStringList{QStringLiteral("Insufficient Memory")});
    QCOMPARE(app()->settings()->maxMemoryUsage(), stored);
    app()->settings()->setMaxMemoryUsage(4.0);
}

int main(int argc, char *argv[])
{
    // A screen of 1600 by 1200, for the window of a first start (1400 by 900) to lie
    // within it.
    qputenv("QT_SCALE_FACTOR", "0.5");
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    TestWindowRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowrun.moc"
