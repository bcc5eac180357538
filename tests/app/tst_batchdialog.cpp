#include "app/batchprocessdialog.h"
#include "core/filetype.h"
#include "core/options.h"
#include "core/ui/windowfit.h"
#include "document/batchsettings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/writtenfiles.h"
#include "widgets/browsefilewidget.h"
#include "widgets/screenfit.h"
#include "widgets/tablewidget.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <thread>

namespace {

// The CSV input "in" feeding the CSV output "out"; more items on request. Their
// files lie in a temporary folder, or in the folder given (which need not exist).
struct DialogFixture
{
    explicit DialogFixture(const QString &in = QString()) : folder(in.isEmpty() ? dir.path() : in)
    {
        input = new InputNode(FileTypeDelimited, path("doc-input.csv"), QString(), QStringLiteral("in"), 0, QString());
        scene.addItem(input);
        output = addOutput(QStringLiteral("out"), WriteModeOverwrite);
    }

    QString path(const QString &name) const { return QDir(folder).filePath(name); }
    DiagramSource diagram()
    {
        return [this] { return &scene; };
    }

    OutputNode *addOutput(const QString &alias, int writeMode)
    {
        auto *node = new OutputNode(FileTypeDelimited, path("doc-" + alias + ".csv"), QString(), alias);
        node->setWriteMode(writeMode);
        node->setPos(QPointF(300, 100 * scene.outputNodes(false).size()));
        scene.addItem(node);
        scene.addItem(new Connection(input, node));
        return node;
    }

    std::unique_ptr<BatchProcessDialog> open()
    {
        auto dialog = std::make_unique<BatchProcessDialog>(nullptr, diagram(), &batch, path("doc.transform"));
        dialog->show();
        return dialog;
    }

    TestSettings settingsStore;
    QTemporaryDir dir;
    const QString folder;
    GraphScene scene;
    BatchSettings batch;
    InputNode *input = nullptr;
    OutputNode *output = nullptr;
};

// The window's rule that fits every dialog to its screen.
struct FitsDialogs : QObject
{
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow())
            return false;
        if (event->type() == QEvent::Show && !event->spontaneous())
            fitDialogToScreen(window);
        return keepDialogWithinScreen(window, event);
    }
};

template <class T>
T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

TableWidget *tableOf(QWidget *dialog)
{
    return child<TableWidget>(dialog, "m_tableWidget");
}

BrowseFileWidget *cell(QWidget *dialog, int row, int column)
{
    return qobject_cast<BrowseFileWidget *>(tableOf(dialog)->cellWidget(row, column));
}

// The columns the user sees.
QList<int> shownColumns(const QTableWidget *table)
{
    QList<int> columns;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (!table->isColumnHidden(c))
            columns.append(c);
    }
    return columns;
}

// The table as text, a row a line: the location of each cell, or an item's text.
QStringList tableText(QWidget *dialog)
{
    QStringList rows;
    const TableWidget *table = tableOf(dialog);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c : shownColumns(table)) {
            if (const BrowseFileWidget *location = cell(const_cast<QWidget *>(dialog), r, c))
                cells.append(location->path(true));
            else
                cells.append(table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
        }
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

QStringList headerTexts(QWidget *dialog)
{
    QStringList texts;
    const TableWidget *table = tableOf(dialog);
    for (int c : shownColumns(table))
        texts.append(table->horizontalHeaderItem(c)->text());
    return texts;
}

void click(QWidget *dialog, const char *name)
{
    QAbstractButton *button = child<QAbstractButton>(dialog, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeLocation(BrowseFileWidget *location, const QString &text)
{
    auto *edit = location->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Three rows of locations, each with a file to read.
void addThreeRows(DialogFixture &f)
{
    for (int r = 0; r < 3; ++r) {
        const QString name = QStringLiteral("%1.csv").arg(QChar('a' + r));
        writeBytes(f.path(name), "name,n\nA,1\n");
        f.batch.setValue({r, "in"}, f.path(name));
    }
}

// The Qt warnings printed while it lives, of the kinds named.
class WarningsSeen
{
public:
    explicit WarningsSeen(const QString &start)
    {
        s_start = start;
        s_seen.clear();
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.startsWith(s_start))
                s_seen.append(text);
            s_previous(type, context, text);
        });
    }
    ~WarningsSeen() { qInstallMessageHandler(s_previous); }
    QStringList seen() const { return s_seen; }

private:
    static inline QString s_start;
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestBatchDialog : public QObject
{
    Q_OBJECT

private slots:
    void columnsFollowTheDiagram();
    void locationsShowWhole();
    void tableIsStoredIntoTheSettingsAndBack();
    void processRunsTheTable();
    void resultsShowTheNewestLine();
    void stopEndsTheRunBeforeAnyFile();
    void processTakesTheDiagramAsItIsNow_data();
    void processTakesTheDiagramAsItIsNow();
    void theProgressColumnLeavesNoCellGone();
    void callsFromOtherThreadsAreServedDuringARun();
    void buttonsInViewOnAShortScreen_data();
    void buttonsInViewOnAShortScreen();
    void entryPointChecksTheDiagramFirst();
    void reopensAsItWasLeft();
};

void TestBatchDialog::columnsFollowTheDiagram()
{
    DialogFixture f;
    f.output->setWriteMode(WriteModeAppend);
    f.addOutput("off", WriteModeDisabled);
    f.addOutput("multi", WriteModeOverwrite)->setOutputType(OutputMultipleFiles);
    auto *lonely = new InputNode(FileTypeDelimited, f.path("lonely.csv"), QString(), "lonely", 0, QString());
    f.scene.addItem(lonely);

    const auto dialog = f.open();
    QCOMPARE(headerTexts(dialog.get()),
             (QStringList{"Input alias=in", "Output alias=multi (Overwrite)", "Output alias=out (Append)"}));
    // An Append output keeps writing to one file: no alias variables by default.
    QCOMPARE(tableText(dialog.get()),
             QStringList{f.path("doc-input.csv") + " | Multiple files | " + f.path("doc-out.csv")});
    QVERIFY(!(tableOf(dialog.get())->item(0, 1)->flags() & Qt::ItemIsEnabled));
    QVERIFY(child<QCheckBox>(dialog.get(), "m_clearAppendCheckBox")->isVisible());
    const QString notes = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit")->toPlainText();
    QCOMPARE(notes.split('\n'), (QStringList{
                                    "Input with alias 'lonely' is not connected to an output and will be ignored.",
                                    "Output with alias 'off' has 'Write mode'='Disabled' and will be ignored."}));
    QVERIFY(!dialog->isWindowModified());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Batch Process[*]"));
}

// More than four columns are sized to their contents: to their locations shown
// whole, not only to their headers; the dialog widens for them as far as the screen
// allows and the table scrolls beyond.
void TestBatchDialog::locationsShowWhole()
{
    // Locations of a width the test sets, wherever the temporary folder lies: the
    // widest ("doc-result1_{in}.csv") half the screen's width, so that each is wider
    // than its header and narrower than the most a column takes (two thirds of the
    // screen), and five of them are wider than the screen.
    const QFontMetrics metrics(QApplication::font());
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    const int padding = half - metrics.horizontalAdvance(QStringLiteral("/q/doc-result1_{in}.csv"));
    DialogFixture f(QStringLiteral("/q") + QString(padding / metrics.horizontalAdvance(QLatin1Char('x')), 'x'));
    for (int i = 1; i < 4; ++i)
        f.addOutput(QStringLiteral("result%1").arg(i), WriteModeOverwrite);
    const auto dialog = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const TableWidget *table = tableOf(dialog.get());
    QCOMPARE(shownColumns(table).size(), 5);
    const QHeaderView *header = table->horizontalHeader();
    for (int c : shownColumns(table)) {
        QVERIFY2(header->sectionSize(c) > header->sectionSizeHint(c), qPrintable(headerTexts(dialog.get()).at(c)));
        const auto *edit = cell(dialog.get(), 0, c)->findChild<QLineEdit *>();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) + 4 <= room.width(),
                 qPrintable(QStringLiteral("%1 in %2 pixels").arg(edit->text()).arg(room.width())));
    }
    QCOMPARE(dialog->width(), largestWindowSize(dialog.get()).width());
    QVERIFY(header->length() > table->viewport()->width());
    QVERIFY(table->horizontalScrollBar()->maximum() > 0);
}

void TestBatchDialog::tableIsStoredIntoTheSettingsAndBack()
{
    DialogFixture f;
    f.batch.setValue({0, "in"}, f.path("a.csv"));
    f.batch.setValue({2, "in"}, f.path("c.csv"));
    f.batch.setValue({1, "out"}, f.path("one.csv"));
    f.batch.setValue({0, "gone"}, "an alias no item has now");
    const QString defaultOut = f.path("doc-out_{in}.csv");
    {
        const auto dialog = f.open();
        // A row without a location takes the one above; row 0 the item's own.
        QCOMPARE(tableText(dialog.get()), (QStringList{f.path("a.csv") + " | " + defaultOut,
                                                       f.path("a.csv") + " | " + f.path("one.csv"),
                                                       f.path("c.csv") + " | " + f.path("one.csv")}));
        QCOMPARE(child<QLineEdit>(dialog.get(), "m_logLineEdit")->text(), f.path("doc_log_{datetime}.txt"));
        QVERIFY(!child<QLineEdit>(dialog.get(), "m_logLineEdit")->isEnabled());

        click(dialog.get(), "m_addButton");
        QVERIFY(dialog->isWindowModified());
        typeLocation(cell(dialog.get(), 3, 0), f.path("d*.csv"));
        tableOf(dialog.get())->selectRow(0);
        click(dialog.get(), "m_removeButton");
        click(dialog.get(), "m_logCheckBox");
        QVERIFY(child<QLineEdit>(dialog.get(), "m_logLineEdit")->isEnabled());
        child<QComboBox>(dialog.get(), "m_logModeComboBox")->setCurrentIndex(1);
    }
    QCOMPARE(f.batch.rowCount(), 3);
    QCOMPARE(f.batch.keys().size(), 6);
    QCOMPARE(f.batch.value(0, "in"), f.path("a.csv"));
    QCOMPARE(f.batch.value(2, "in"), f.path("d*.csv"));
    QCOMPARE(f.batch.value(2, "out"), f.path("one.csv"));
    QVERIFY(f.batch.value(0, "gone").isEmpty());
    QVERIFY(f.batch.isLoggingEnabled());
    QVERIFY(f.batch.appendToLog());
    QCOMPARE(f.batch.logFile(), f.path("doc_log_{datetime}.txt"));

    const BatchSettings stored = f.batch;
    {
        const auto dialog = f.open();
        QCOMPARE(tableText(dialog.get()), (QStringList{f.path("a.csv") + " | " + f.path("one.csv"),
                                                       f.path("c.csv") + " | " + f.path("one.csv"),
                                                       f.path("d*.csv") + " | " + f.path("one.csv")}));
        QVERIFY(!dialog->isWindowModified());
    }
    QVERIFY(f.batch == stored);

    {
        const auto dialog = f.open();
        click(dialog.get(), "m_clearButton");
        QVERIFY(!child<QPushButton>(dialog.get(), "m_processButton")->isEnabled());
    }
    QVERIFY(f.batch.isEmpty());
}

void TestBatchDialog::processRunsTheTable()
{
    DialogFixture f;
    writeBytes(f.path("a.csv"), "name,n\nA,1\n");
    writeBytes(f.path("b.csv"), "name,n\nB,2\n");
    f.batch.setValue({0, "in"}, f.path("a.csv"));
    f.batch.setValue({1, "in"}, f.path("b.csv"));
    f.batch.setValue({2, "in"}, f.path("missing.csv"));
    f.batch.setLogging(true, f.path("batch.log"), false);

    const auto dialog = f.open();
    const QHeaderView::ResizeMode mode = tableOf(dialog.get())->horizontalHeader()->sectionResizeMode(0);
    click(dialog.get(), "m_processButton");

    QCOMPARE(readWrittenText(f.path("doc-out_a.csv")), QStringLiteral("name,n\nA,1\n"));
    QCOMPARE(readWrittenText(f.path("doc-out_b.csv")), QStringLiteral("name,n\nB,2\n"));
    const QString results = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit")->toPlainText();
    QVERIFY2(results.startsWith("Writing to log file '" + f.path("batch.log") + "'\nStarted at "), qPrintable(results));
    QVERIFY(results.contains("Input file '" + f.path("missing.csv") + "' not found."));
    QVERIFY(results.endsWith("Total errors: 0"));
    // The results pane follows the newest line.
    const QScrollBar *resultsBar = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit")->verticalScrollBar();
    QVERIFY(resultsBar->maximum() > 0);
    QCOMPARE(resultsBar->value(), resultsBar->maximum());
    QCOMPARE(readWrittenText(f.path("batch.log")).count("Processing..."), 2);
    // Back to editing: the Progress column is gone and the buttons are back.
    QCOMPARE(headerTexts(dialog.get()), (QStringList{"Input alias=in", "Output alias=out (Overwrite)"}));
    QCOMPARE(tableOf(dialog.get())->horizontalHeader()->sectionResizeMode(0), mode);
    QVERIFY(child<QPushButton>(dialog.get(), "m_processButton")->isEnabled());
    QVERIFY(child<QPushButton>(dialog.get(), "m_addButton")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog.get(), "m_stopButton")->isEnabled());
    QVERIFY(child<QDialogButtonBox>(dialog.get(), "m_buttonBox")->isEnabled());
    QVERIFY(!dialog->isWindowModified());
}

// The results pane keeps its newest line in view as a run's lines come, wrapped
// onto several lines each.
void TestBatchDialog::resultsShowTheNewestLine()
{
    DialogFixture f;
    const QString name = QStringLiteral("orders_of_the_first_quarter_as_sent_by_the_northern_region_office_after_the_"
                                        "corrections_of_march_%1.csv");
    for (int r = 0; r < 4; ++r) {
        writeBytes(f.path(name.arg(r)), "name,n\nA,1\n");
        f.batch.setValue({r, "in"}, f.path(name.arg(r)));
    }
    const auto dialog = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    click(dialog.get(), "m_processButton");
    auto *results = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit");
    QScrollBar *bar = results->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // A new run starts a new list of results, followed again.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    click(dialog.get(), "m_processButton");
    QTRY_COMPARE(bar->value(), bar->maximum());
}

void TestBatchDialog::stopEndsTheRunBeforeAnyFile()
{
    DialogFixture f;
    writeBytes(f.path("a.csv"), "name,n\nA,1\n");
    f.batch.setValue({0, "in"}, f.path("a.csv"));
    const auto dialog = f.open();
    QPushButton *stop = child<QPushButton>(dialog.get(), "m_stopButton");
    bool wasEnabled = false;
    // Pressed as soon as the run lets the event loop turn.
    QTimer::singleShot(0, stop, [&] {
        wasEnabled = stop->isEnabled();
        QVERIFY(!child<QPushButton>(dialog.get(), "m_processButton")->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    click(dialog.get(), "m_processButton");

    QVERIFY(wasEnabled);
    QVERIFY(!QFile::exists(f.path("doc-out_a.csv")));
    const QStringList results = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit")->toPlainText().split('\n');
    QVERIFY(results.contains("Stopped by user"));
    QVERIFY(!results.contains("Processing..."));
    QVERIFY(!stopProcessingRequested);
}

void TestBatchDialog::processTakesTheDiagramAsItIsNow_data()
{
    QTest::addColumn<QString>("change");
    // The one line Process shows; empty where the run goes.
    QTest::addColumn<QString>("refusal");

    const QString noOutput = QStringLiteral("There must be at least 1 output item for batch processing.");
    const QString changed = QStringLiteral("The diagram's inputs and outputs have changed since this window was "
                                           "opened: close it and open Batch Process again.");
    QTest::newRow("input deleted") << "input deleted"
                                   << "There must be at least 1 file input for batch processing.";
    QTest::newRow("output deleted") << "output deleted" << noOutput;
    QTest::newRow("every item deleted") << "every item deleted" << noOutput;
    QTest::newRow("undone") << "undone" << QString();
    QTest::newRow("undone to another alias") << "undone to another alias" << changed;
    QTest::newRow("new document") << "new document" << noOutput;
}

// Between the dialog's opening and Process the diagram loses items, or the window
// puts another scene in the place of the one the dialog opened with (an undo, a new
// document), its items freed: Process takes the diagram as it is then, or says why
// it cannot, and never reaches an item that is gone.
void TestBatchDialog::processTakesTheDiagramAsItIsNow()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    DialogFixture f;
    writeBytes(f.path("doc-input.csv"), "name,n\nA,1\n");
    std::unique_ptr<GraphScene> replacement;
    const GraphScene *live = &f.scene;
    BatchProcessDialog dialog(nullptr, [&] { return live; }, &f.batch, f.path("doc.transform"));
    dialog.show();

    if (change == "input deleted") {
        f.input->deleteWithConnections();
    } else if (change == "output deleted") {
        f.output->deleteWithConnections();
    } else if (change == "every item deleted") {
        f.scene.deleteAllItems();
    } else {
        replacement.reset(change == "new document" ? new GraphScene : f.scene.clone());
        if (change == "undone to another alias")
            qobject_cast<OutputNode *>(replacement->outputNodes(false).constFirst())->setAlias("result");
        f.scene.deleteAllItems();
        live = replacement.get();
    }
    // A row made after the change is the row above it, as ever.
    click(&dialog, "m_addButton");
    QCOMPARE(tableText(&dialog).size(), 2);
    click(&dialog, "m_processButton");

    const QString results = child<QPlainTextEdit>(&dialog, "m_logTextEdit")->toPlainText();
    if (refusal.isEmpty()) {
        QVERIFY2(results.endsWith("Total errors: 0"), qPrintable(results));
        QCOMPARE(results.count("Processing..."), 2);
        QCOMPARE(readWrittenText(f.path("doc-out_doc-input.csv")), QStringLiteral("name,n\nA,1\n"));
    } else {
        QCOMPARE(results, refusal);
        QVERIFY(QDir(f.dir.path()).entryList({"doc-out*"}).isEmpty());
    }
    QCOMPARE(headerTexts(&dialog).size(), 2);
    QVERIFY(child<QPushButton>(&dialog, "m_processButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "m_stopButton")->isEnabled());
}

// A client of the accessibility interface (a screen reader) reads the table's cells
// by their number, from the count it read last. The Progress column shows while a
// run goes and goes as it ends, and every cell the client counted during the run is
// still there after it: Qt would warn that it has none for the rest.
void TestBatchDialog::theProgressColumnLeavesNoCellGone()
{
    DialogFixture f;
    addThreeRows(f);
    const auto dialog = f.open();
    QTableWidget *table = tableOf(dialog.get());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(table);
    QVERIFY(accessible);
    QStringList columnsDuringTheRun;
    int cellsDuringTheRun = 0;
    // As soon as the run lets the event loop turn.
    QTimer::singleShot(0, table, [&] {
        columnsDuringTheRun = headerTexts(dialog.get());
        cellsDuringTheRun = accessible->childCount();
    });
    const WarningsSeen warnings(QStringLiteral("QAccessibleTable"));
    click(dialog.get(), "m_processButton");

    QCOMPARE(columnsDuringTheRun, (QStringList{"Input alias=in", "Output alias=out (Overwrite)", "Progress"}));
    QCOMPARE(headerTexts(dialog.get()), (QStringList{"Input alias=in", "Output alias=out (Overwrite)"}));
    QVERIFY(cellsDuringTheRun > 0);
    for (int i = 0; i < cellsDuringTheRun; ++i)
        QVERIFY2(accessible->child(i), qPrintable(QString::number(i)));
    QVERIFY2(warnings.seen().isEmpty(), qPrintable(warnings.seen().join('\n')));
}

// Calls from other threads reach the window while a batch runs, between its
// combinations, as clicks do: the accessibility interface's calls come from the
// thread of its bus connection so, and a screen reader is answered during a run.
void TestBatchDialog::callsFromOtherThreadsAreServedDuringARun()
{
    DialogFixture f;
    addThreeRows(f);
    const auto dialog = f.open();
    auto *results = child<QPlainTextEdit>(dialog.get(), "m_logTextEdit");
    bool posted = false;
    bool servedWhileRunning = false;
    connect(results, &QPlainTextEdit::textChanged, results, [&] {
        if (posted || !results->toPlainText().contains("Processing row=1"))
            return;
        posted = true;
        std::thread caller([&] {
            QMetaObject::invokeMethod(results, [&] { servedWhileRunning = dialog->isRunning(); }, Qt::QueuedConnection);
        });
        caller.join();
    });
    click(dialog.get(), "m_processButton");
    QVERIFY(posted);
    QVERIFY(servedWhileRunning);
}

void TestBatchDialog::buttonsInViewOnAShortScreen_data()
{
    QTest::addColumn<QSize>("most"); // a dialog's share of the screen
    QTest::newRow("960 by 540") << QSize(912, 513);
    QTest::newRow("683 by 384") << QSize(649, 364);
}

// Opened for the first time on a screen of 1920 by 1080 or of 1366 by 768 at 200%
// (960 by 540 or 683 by 384 of the dialog's own pixels, a dialog's share of them at
// most): Process, Stop, a few lines of the results and the dialog's buttons show
// without scrolling anything, with the window's rule that fits every dialog to its
// screen in place.
void TestBatchDialog::buttonsInViewOnAShortScreen()
{
    QFETCH(QSize, most);
    FitsDialogs fits;
    qApp->installEventFilter(&fits);
    DialogFixture f;
    for (int i = 1; i < 6; ++i)
        f.addOutput(QStringLiteral("result%1").arg(i), WriteModeOverwrite);
    BatchProcessDialog dialog(nullptr, f.diagram(), &f.batch, f.path("doc.transform"));
    dialog.setMaximumSize(most);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    qApp->removeEventFilter(&fits);

    QVERIFY(dialog.height() <= most.height());
    QList<QAbstractButton *> buttons{child<QAbstractButton>(&dialog, "m_processButton"),
                                     child<QAbstractButton>(&dialog, "m_stopButton")};
    buttons << child<QDialogButtonBox>(&dialog, "m_buttonBox")->buttons();
    QCOMPARE(buttons.size(), 4);
    for (const QAbstractButton *button : qAsConst(buttons)) {
        const QString name = button->text();
        QVERIFY2(button->visibleRegion().boundingRect() == button->rect(), qPrintable(name));
        QVERIFY2(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())), qPrintable(name));
        for (const QWidget *above = button->parentWidget(); above; above = above->parentWidget())
            QVERIFY2(!qobject_cast<const QAbstractScrollArea *>(above), qPrintable(name + " scrolls"));
    }
    const auto *results = child<QPlainTextEdit>(&dialog, "m_logTextEdit");
    QVERIFY(results->viewport()->height() >= 3 * results->fontMetrics().lineSpacing());
}

void TestBatchDialog::entryPointChecksTheDiagramFirst()
{
    DialogFixture f;
    ScriptedDialogs dialogs;
    f.output->setAlias(QString());
    QVERIFY(!runBatchDialog(f.diagram(), QString(), &f.batch, nullptr));
    QCOMPARE(dialogs.texts(), QStringList{"All output items must have an alias for batch processing."});
    QVERIFY(dialogs.dialogs().isEmpty());

    f.output->setAlias("out");
    dialogs.handleDialog([](QDialog *) { return int(QDialog::Rejected); });
    QVERIFY(!runBatchDialog(f.diagram(), QString(), &f.batch, nullptr));
    QCOMPARE(dialogs.dialogs(), QStringList{"BatchProcessDialog"});
    // Closing stores the table even unchanged: one row of the items' locations.
    QCOMPARE(f.batch.rowCount(), 1);

    dialogs.handleDialog([](QDialog *dialog) {
        click(dialog, "m_addButton");
        return int(QDialog::Rejected);
    });
    QVERIFY(runBatchDialog(f.diagram(), QString(), &f.batch, nullptr));
    QCOMPARE(f.batch.rowCount(), 2);
}

// Made narrower than it opened, and moved, the dialog reopens at the place and the
// size it was left, the same at every opening; with more columns than then (another
// diagram), it widens for them.
void TestBatchDialog::reopensAsItWasLeft()
{
    FitsDialogs fits;
    qApp->installEventFilter(&fits);
    DialogFixture f;
    QRect left;
    {
        const auto dialog = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const int narrower = (dialog->width() + dialog->minimumWidth()) / 2;
        QVERIFY(narrower < dialog->width());
        dialog->setGeometry(QRect(dialog->geometry().topLeft() + QPoint(7, 5), QSize(narrower, dialog->height())));
        QCoreApplication::processEvents();
        left = dialog->geometry();
        QCOMPARE(left.width(), narrower);
    }
    for (int opening = 1; opening <= 2; ++opening) {
        const auto dialog = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::processEvents();
        QCOMPARE(dialog->geometry(), left);
    }
    f.addOutput(QStringLiteral("more"), WriteModeOverwrite);
    const auto dialog = f.open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCoreApplication::processEvents();
    QVERIFY(dialog->width() > left.width());
    qApp->removeEventFilter(&fits);
}

QTEST_MAIN(TestBatchDialog)
#include "tst_batchdialog.moc"
