/*
 * Drives a real main window through opening, running and editing documents, and checks the
 * questions asked, the files written and the state the window is left in. A typical test writes a
 * document into a temporary folder, sets up a ModalAnswerer with answers in the order the boxes
 * will come, calls loadDocument() and compares the recorded titles and texts. The tests share one
 * window, made in initTestCase(); init() resets the locale, the auto run setting and the result
 * files before each test and data row, while the open document and the other settings carry over.
 * main() makes the application with an argument array of its own, which startArguments exposes so
 * that one test can swap the argument a second window reads.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/disabledialogs.h"
#include "app/mainwindow.h"
#include "graph/graphpane.h"
#include "graph/graphpanemenus.h"
#include "graph/graphscene.h"
#include "graph/maxmemoryexception.h"
#include "graph/nodestatuswidget.h"
#include "graph/node.h"
#include "io/excel/excelwriting.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"
#include "core/options.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The arguments the application was made with: the window reads them as it is made.
char **startArguments = nullptr;

// The action is found by its object name, so renaming it in the window makes this return null, and
// openingWithAutoRun() uses the result without a check.
QAction *autoRunAction(MainWindow *window)
{
    return window->findChild<QAction *>(QStringLiteral("m_runAutoAction"));
}

// Not cut off by any of the panes and areas holding it, nor by the window.
bool isWhollyShown(const QWidget *widget)
{
    // Each ancestor is tested in its own coordinates, as a widget can lie inside its direct parent
    // and still be scrolled out of a viewport further up. For example, a widget 30 high at y 500
    // of a viewport 520 high ends at 529, past the last row 519, and counts as cut off.
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        if (!holder->rect().contains(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size())))
            return false;
        // The window is tested before the loop stops, so a widget reaching past the window's edge
        // fails too.
        if (holder->isWindow())
            break;
    }
    return true;
}

// Counts the item panes built in an item pane: each is a new child widget of it.
class PanesBuilt : public QObject
{
public:
    // Counting starts here, so panes built before this object was made are not included. Tests
    // therefore compare the count with one taken just before a step.
    explicit PanesBuilt(QWidget *pane) { pane->installEventFilter(this); }
    int count = 0;

protected:
    // ChildAdded arrives while the child is still being constructed, when Qt vouches for no more
    // than whether it is a widget. That is why the class of the child is not tested here.
    // Returning false passes the event on, so watching the pane does not change what it does.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        return false;
    }
};
}

// Opening documents in the window: the questions it asks and what it does with
// the answers. The window is made but never shown.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the tests in the order declared here, and a slot ending in _data supplies the
    // rows for the test of the same name. The order matters to the extent that the window and most
    // settings are shared.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void missingDocumentIsNeitherOpenedNorCreated();
    void aDocumentNamedAtStartThatCannotBeOpened_data();
    void aDocumentNamedAtStartThatCannotBeOpened();
    void openingWithAutoRun_data();
    void openingWithAutoRun();
    void theQuestionsKeepTheirButtonsOnTheScreen_data();
    void theQuestionsKeepTheirButtonsOnTheScreen();
    void describeOutputsListsAtMostTheLinesAsked();
    void outputsSharingAFileAreReported();
    void missingInputFilesAreOfferedForReplacement();
    void aMissingInputCanBePointedAtAnotherFile();
    void aMissingWorkbookIsReplacedWithASheetOfTheNewOne();
    void anOpenedDocumentIsFittedAgain();
    void documentOfAnotherLocaleAsksToAdoptIt();
    void documentOfALaterVersionIsReported();
    void documentWithAnUnknownTransformOpensWithTheWarning();
    void canvasShowsTheRunAndZoomsByKeys();
    void theSalesExampleOpensAtAReadableScale();
    void dropAndTypingBuildTheDiagram();
    void choosingAnItemOnTheCanvasBuildsItsPaneOnce();
    void itemPaneWaitsForAnItemChosen_data();
    void itemPaneWaitsForAnItemChosen();
    void manyOptionsLeaveTheWindowItsSize_data();
    void manyOptionsLeaveTheWindowItsSize();
    void memoryLimitSavesTheDiagramAndEndsTheProgram();

private:
    // Gives the full path of a name in the temporary folder; the file need not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The folder is deleted with the test object, after cleanupTestCase() has deleted the window
    // that may have a document from it open.
    QTemporaryDir m_dir;
    // Made in initTestCase() rather than with the test object, and owned by this class without a
    // parent.
    MainWindow *m_window = nullptr;
};

void TestMainWindow::initTestCase()
{
    // The input most of the generated documents point at: a header and one row. Tests read it or
    // copy its path but do not change it.
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n");
    m_window = new MainWindow;
    // The argument given in main() must not put the window in command line mode, or messages would
    // not come as the boxes the tests answer.
    QVERIFY(!m_window->isCommandLineMode());
    QVERIFY(!m_window->isVisible() || QGuiApplication::platformName() == QLatin1String("offscreen"));
}

void TestMainWindow::cleanupTestCase()
{
    delete m_window;
}

void TestMainWindow::init()
{
    // One test switches the default locale, and a document opened under another locale than it was
    // saved with raises a question. Starting from en_US keeps that question out of the tests that
    // do not expect it.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // With auto run off, opening a document writes no outputs. Tests that need a run change the
    // setting after this point.
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    // Clears outputs of earlier tests and rows, so that finding a result file proves that the
    // current one wrote it. Outputs whose absence or presence is tested need a name starting with
    // "result" for this to work.
    for (const QString &name : QDir(m_dir.path()).entryList({"result*"}))
        QFile::remove(path(name));
}

void TestMainWindow::missingDocumentIsNeitherOpenedNorCreated()
{
    ModalAnswerer answerer;
    QVERIFY(!m_window->loadDocument(path("nothing here.transform")));
    // No answer was added, yet the message is recorded: comparing the whole list also proves that
    // a single box came up.
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("'%1' not found").arg(path("nothing here.transform"))});
    // Guards against an open mode that would create the file it fails to find.
    QVERIFY(!QFile::exists(path("nothing here.transform")));
}

void TestMainWindow::aDocumentNamedAtStartThatCannotBeOpened_data()
{
    // The message keeps its %1 until the test fills in the full path, since the temporary folder
    // has a different name on each run.
    QTest::addColumn<QString>("named"); // in the test folder
    QTest::addColumn<QString>("message"); // %1 the argument
    QTest::newRow("not there") << "nosuch.transform" << "'%1' not found";
    // This file exists, so the row reaches the check of the suffix instead of failing as not
    // found.
    QTest::newRow("not a document") << "data.csv" << "Unrecognized file suffix 'csv' in '%1'";
}

// Opened from a file manager, or moved since: the window opens without a document
// (not even the previous one) and says why through the dialog service, as File >
// Open does.
void TestMainWindow::aDocumentNamedAtStartThatCannotBeOpened()
{
    QFETCH(QString, named);
    QFETCH(QString, message);
    // A previous document that could be opened is set up on purpose: only then does the empty
    // scene at the end show that the window did not fall back to it.
    writeCsvDocument(path("previous.transform"), path("data.csv"), {});
    app()->settings()->setOpenPreviousAtStart(StartupOpenPrevious);
    app()->settings()->setPreviousPath(path("previous.transform"));
    // A failing QCOMPARE or QVERIFY returns from the function at once; the guard resets the
    // setting on that way out as well, so later windows do not open a document by themselves.
    const auto restore = qScopeGuard([] { app()->settings()->setOpenPreviousAtStart(StartupOpenNothing); });

    // The argument slot takes a bare pointer, so this array has to stay alive and unchanged while
    // the slot points into it.
    QByteArray argument = QFile::encodeName(path(named));
    char *saved = startArguments[1];
    startArguments[1] = argument.data();
    // Confirms that the application reads the array that was just changed; otherwise the window
    // would see the old argument and the test would prove nothing.
    QCOMPARE(QCoreApplication::arguments().value(1), path(named));
    // Declared before the answerer but made after it. The constructor itself raises the message,
    // so the answerer must already be in place, and at the end of the function the answerer is
    // destroyed before the window.
    std::unique_ptr<MainWindow> window;
    ModalAnswerer answerer;
    window = std::make_unique<MainWindow>();
    startArguments[1] = saved;

    QCOMPARE(answerer.texts, QStringList{message.arg(path(named))});
    QVERIFY(!window->isCommandLineMode());
    QVERIFY(window->documentPath().isEmpty());
    QVERIFY(window->scene()->nodes().isEmpty());
}

// The last three columns are what opening has to lead to. In these rows "modified" is the opposite
// of "written": holding back the outputs, by whichever route, changes the document's own settings,
// while letting them be written leaves it as saved.
void TestMainWindow::openingWithAutoRun_data()
{
    QTest::addColumn<int>("openAutoRun");
    QTest::addColumn<QString>("answer"); // the button pressed in the question, if one is asked
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("autoRunOn");
    QTest::addColumn<bool>("modified");

    QTest::newRow("leave on") << int(AutoRunLeaveEnabled) << QString() << true << true << false;
    QTest::newRow("ask, disable") << int(AutoRunPromptToDisable) << "Disable auto run" << false << false << true;
    QTest::newRow("ask, keep") << int(AutoRunPromptToDisable) << "Keep auto run enabled" << true << true << false;
    // Backing out of the question writes nothing.
    QTest::newRow("ask, Escape") << int(AutoRunPromptToDisable) << "Escape" << false << false << true;
    QTest::newRow("ask, closed") << int(AutoRunPromptToDisable) << "close" << false << false << true;
    // Disabling outputs leaves auto run on, unlike disabling auto run: the items upstream may
    // still run, but no file is written.
    QTest::newRow("ask about outputs, disable") << int(AutoRunPromptToDisableOutputs) << "Disable output(s)" << false
                                                << true << true;
    QTest::newRow("ask about outputs, write") << int(AutoRunPromptToDisableOutputs) << "Write to output(s)" << true
                                              << true << false;
    QTest::newRow("ask about outputs, Escape") << int(AutoRunPromptToDisableOutputs) << "Escape" << false << true
                                               << true;
    QTest::newRow("disable outputs") << int(AutoRunDisableOutputs) << QString() << false << true << true;
    QTest::newRow("disable auto run") << int(AutoRunDisable) << QString() << false << false << true;
}

void TestMainWindow::openingWithAutoRun()
{
    QFETCH(int, openAutoRun);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QFETCH(bool, autoRunOn);
    QFETCH(bool, modified);

    // The one output is result.csv, which init() has removed, so its existence after loading tells
    // whether the document ran as far as the output.
    writeCsvDocument(path("auto.transform"), path("data.csv"), {path("result.csv")});
    app()->settings()->setOpenAutoRun(openAutoRun);
    ModalAnswerer answerer;
    // "Escape" and "close" stand for ways of leaving the box without pressing a button; other
    // non-empty answers are button captions. An empty answer adds nothing, as no box is expected.
    if (answer == QLatin1String("Escape"))
        answerer.add([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    else if (answer == QLatin1String("close"))
        answerer.add([](QDialog *dialog) { dialog->close(); });
    else if (!answer.isEmpty())
        answerer.add(ModalAnswerer::click(answer));
    QVERIFY(m_window->loadDocument(path("auto.transform")));
    // Checks both ways: a question must appear where an answer is given, and none where the
    // setting already decides.
    QCOMPARE(answerer.titles.size(), answer.isEmpty() ? 0 : 1);
    // Looked at directly after loadDocument() returns, without waiting, so a run started by
    // opening has to be finished by then.
    QCOMPARE(QFile::exists(path("result.csv")), written);
    QCOMPARE(autoRunAction(m_window)->isChecked(), autoRunOn);
    QCOMPARE(m_window->isWindowModified(), modified);
    QCOMPARE(m_window->documentPath(), path("auto.transform"));
    // The remembered folder ends in a slash, which QTemporaryDir::path() leaves out.
    QCOMPARE(app()->lastDocumentDir(), m_dir.path() + "/");
}

void TestMainWindow::theQuestionsKeepTheirButtonsOnTheScreen_data()
{
    // True builds the question about auto run, false the one about outputs. The depth makes the
    // lines wide and the number of files makes the list long, so that the rows strain the two
    // directions separately.
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<int>("folderDepth");
    QTest::addColumn<int>("files");
    QTest::newRow("auto run, short paths") << true << 0 << 2;
    QTest::newRow("auto run, deep paths") << true << 12 << 2;
    QTest::newRow("outputs, deep paths") << false << 12 << 2;
    QTest::newRow("outputs, many files") << false << 4 << 80;
}

// A deep folder wraps, a long list scrolls up and down: the answers stay in reach.
void TestMainWindow::theQuestionsKeepTheirButtonsOnTheScreen()
{
    QFETCH(bool, autoRun);
    QFETCH(int, folderDepth);
    QFETCH(int, files);
    QString folder = QStringLiteral("/home/user");
    // Each level adds 44 characters, or 45 from the eleventh on. Twelve levels give 10 + 10 * 44 +
    // 2 * 45 = 540 characters of folder before the file name, far wider than a screen.
    for (int i = 0; i < folderDepth; ++i)
        folder += QStringLiteral("/a_rather_long_folder_name_for_the_reports_%1").arg(i);
    QStringList lines;
    for (int i = 0; i < files; ++i)
        lines.append(QStringLiteral("%1/out%2.csv (Write mode=Overwrite, exists)").arg(folder).arg(i));
    const QString document = folder + QStringLiteral("/sales.transform");
    // The dialogs are made directly with made-up lines, so the layout is tested without documents
    // or files that match the paths.
    std::unique_ptr<QDialog> question;
    if (autoRun)
        question = std::make_unique<DisableAutoRunDlg>(nullptr, document, lines);
    else
        question = std::make_unique<DisableOutputsDlg>(nullptr, document, lines);
    // Shown with show() and not exec(), so that the test goes on and can measure the open dialog;
    // the sizes are final only once the window is exposed.
    question->show();
    QVERIFY(QTest::qWaitForWindowExposed(question.get()));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(question->width() <= screen.width() && question->height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(question->width()).arg(question->height())));
    const auto *buttons = question->findChild<QDialogButtonBox *>();
    // Button positions are relative to the button box, so they are mapped to the dialog before
    // being compared with its rectangle.
    for (const QAbstractButton *button : buttons->buttons())
        QVERIFY(question->rect().contains(QRect(button->mapTo(question.get(), QPoint(0, 0)), button->size())));
    // The whole message is there, wrapped to the box where it is wider, never
    // scrolled sideways; a short one shows unwrapped.
    auto *label = question->findChild<QLabel *>(QStringLiteral("m_messageLabel"));
    // The last line stands for the whole list: a text shortened to fit the box would lose it
    // first.
    QVERIFY(label->text().contains(lines.constLast()));
    const auto *area = question->findChild<QScrollArea *>(QStringLiteral("m_messageArea"));
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(label->width() <= area->viewport()->width());
    // Compares two conditions, not two widths. With short paths the label must have its full
    // preferred width, and with deep folders it must be narrower than that, which means the text
    // was wrapped.
    QCOMPARE(label->width() >= label->sizeHint().width(), folderDepth == 0);
}

void TestMainWindow::describeOutputsListsAtMostTheLinesAsked()
{
    QStringList outputs;
    for (int i = 0; i < 25; ++i)
        outputs.append(path(QStringLiteral("result%1.csv").arg(i)));
    // Just the first output exists. Auto run is off, so loading the document does not create the
    // other 24, and both state texts can be tested.
    writeFile(outputs.at(0), "x\r\n");
    writeCsvDocument(path("many.transform"), path("data.csv"), outputs);
    QVERIFY(m_window->loadDocument(path("many.transform")));

    // With 25 outputs and a limit of 20 come 20 output lines and one line for the remaining 5,
    // thus 21 in all: the closing line is not counted in the limit. A limit of 30 is not reached,
    // so that list has 25 lines and no closing line.
    const QStringList lines = m_window->describeOutputs(20);
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines.at(20), QStringLiteral("...+5 more"));
    const QStringList all = m_window->describeOutputs(30);
    QCOMPARE(all.size(), 25);
    // A limit may shorten the list but not reorder or reword it.
    QCOMPARE(lines.mid(0, 20), all.mid(0, 20));
    // Looks each line up anywhere in the list, so the order of the outputs is not fixed by this
    // test.
    for (const QString &output : qAsConst(outputs)) {
        const QString state = output == outputs.at(0) ? QStringLiteral("exists") : QStringLiteral("doesn't exist");
        QVERIFY2(all.contains(QStringLiteral("%1 (Write mode=Overwrite, %2)").arg(output, state)), qPrintable(output));
    }
}

void TestMainWindow::outputsSharingAFileAreReported()
{
    const QString shared = path("result shared.csv");
    // Two of the three outputs share a file. The message has to name that file once with its count
    // and leave out the file used by one output.
    writeCsvDocument(path("shared.transform"), path("data.csv"), {shared, path("result other.csv"), shared});
    ModalAnswerer answerer;
    QVERIFY(m_window->loadDocument(path("shared.transform")));
    QCOMPARE(answerer.texts,
             QStringList{QStringLiteral("The following files are written to by more than one output:\n\n"
                                        "'%1' (2 times)\n\nThis could cause unpredictable results.")
                             .arg(shared)});
}

void TestMainWindow::missingInputFilesAreOfferedForReplacement()
{
    // Seven inputs, seven missing files.
    GraphScene scene;
    // Seven is more than the message lists, so the shortening to five names and "+ 2 more" comes
    // into play.
    for (int i = 0; i < 7; ++i) {
        auto *input = new InputNode(FileTypeDelimited, path(QStringLiteral("gone%1.csv").arg(i)), QString(),
                                    QStringLiteral("in%1").arg(i), 0, QString());
        input->setPos(0, 100 * i);
        scene.addItem(input);
    }
    writeTestDocument(scene, path("gone.transform"));
    // The AutoRunDisable set by init() changes a document on opening, which can mark it as
    // modified. Leaving auto run on keeps that from spoiling the check at the end that Cancel
    // changes nothing.
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    ModalAnswerer answerer;
    answerer.add(ModalAnswerer::click(QStringLiteral("Cancel")));
    QVERIFY(m_window->loadDocument(path("gone.transform")));
    QCOMPARE(answerer.texts.size(), 1);
    const QString prefix = QStringLiteral("The following 7 input files cannot be found:\n\n");
    const QString suffix = QStringLiteral("\n+ 2 more\n\nDo you wish to choose new input files?");
    // The fixed start and end are checked first, since the names are then cut out by their
    // lengths. The suffix begins with the line break after the last name, so splitting the rest
    // gives no empty entry.
    const QString text = answerer.texts.at(0);
    QVERIFY2(text.startsWith(prefix) && text.endsWith(suffix), qPrintable(text));
    // Five different files of the seven are named.
    const QStringList listed = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size()).split('\n');
    QCOMPARE(listed.size(), 5);
    // A set drops duplicates, so a size of five shows that no file is named twice.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()).size(), 5);
    // Which five are named, and in what order, is left open. The folder is escaped because a
    // temporary path may hold characters with a meaning in a regular expression.
    for (const QString &entry : listed)
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(path("gone")) + "[0-6]\\.csv$").match(entry).hasMatch(),
                 qPrintable(entry));
    QVERIFY(!m_window->isWindowModified());
}

void TestMainWindow::aMissingInputCanBePointedAtAnotherFile()
{
    // Two inputs use the same missing file: one question, one choice, both moved.
    GraphScene scene;
    // The inputs differ in alias and position but not in path, so the missing file has to be asked
    // about by path and not by input.
    for (int i = 0; i < 2; ++i) {
        auto *input = new InputNode(FileTypeDelimited, path("lost.csv"), QString(), QStringLiteral("in%1").arg(i), 0,
                                    QString());
        input->setPos(0, 100 * i);
        scene.addItem(input);
    }
    writeTestDocument(scene, path("lost.transform"));
    // Qt's own file dialog is a QDialog that the answerer can operate; a native one belongs to the
    // platform and would leave the test waiting.
    app()->settings()->setUseNativeFileDialogs(false);
    ModalAnswerer answerer;
    // Answers are used up in the order added: the first goes to the question, the second to the
    // file dialog it leads to.
    answerer.add(ModalAnswerer::click(QStringLiteral("OK")));
    answerer.add(ModalAnswerer::chooseFile(path("data.csv")));
    QVERIFY(m_window->loadDocument(path("lost.transform")));
    // One text but two titles are expected: the file dialog is recorded by its title and adds no
    // message text.
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("The following input file cannot be found:\n\n%1\n\n"
                                                        "Do you wish to choose a new input file?")
                                             .arg(path("lost.csv"))});
    QCOMPARE(answerer.titles.size(), 2);
    const QList<IONode *> inputs = ioNodes(m_window->scene()->inputNodes(false));
    QCOMPARE(inputs.size(), 2);
    for (const IONode *input : inputs)
        QCOMPARE(input->location(false), path("data.csv"));
    QVERIFY(m_window->isWindowModified());
}

void TestMainWindow::aMissingWorkbookIsReplacedWithASheetOfTheNewOne()
{
    Dataset table;
    table.setColumnCount(1);
    table.setHeader({"x"});
    table.appendRow({"1"}, true);
    QString error;
    // Both calls write to the same path, the second adding its sheet to the workbook. Beta is the
    // one chosen below, so simply taking the first sheet would fail the test.
    for (const char *sheet : {"Alpha", "Beta"})
        QVERIFY2(writeExcelSheet(FileTypeExcelXlsx, path("book.xlsx"), sheet, true, false, table, {}, {}, true,
                                 &error, nullptr),
                 qPrintable(error));
    GraphScene scene;
    scene.addItem(new InputNode(FileTypeExcelXlsx, path("lost.xlsx"), QStringLiteral("Old"), QStringLiteral("in"), 0,
                                QString()));
    writeTestDocument(scene, path("lost book.transform"));
    app()->settings()->setUseNativeFileDialogs(false);

    // Declared before the answerer because the third answer holds a reference to it. The label's
    // text has to be copied while the dialog is open.
    QString asked;
    ModalAnswerer answerer;
    answerer.add(ModalAnswerer::click(QStringLiteral("OK")));
    answerer.add(ModalAnswerer::chooseFile(path("book.xlsx")));
    answerer.add([&asked](QDialog *dialog) {
        asked = dialog->findChild<QLabel *>(QStringLiteral("m_label"))->text();
        auto *sheets = dialog->findChild<QComboBox *>(QStringLiteral("m_comboBox"));
        // Matches the start of the entry, so the list may show more than the sheet's name after
        // it.
        sheets->setCurrentIndex(sheets->findText(QStringLiteral("Beta"), Qt::MatchStartsWith));
        dialog->accept();
    });
    QVERIFY(m_window->loadDocument(path("lost book.transform")));
    // value(2) gives an empty string when fewer boxes came, so a missing sheet dialog shows as a
    // failed comparison and not as a crash.
    QCOMPARE(answerer.titles.value(2), QStringLiteral("Choose Excel sheets"));
    QCOMPARE(asked, QStringLiteral("Select Excel sheet to input (previously 'Old')"));
    const IONode *input = ioNodes(m_window->scene()->inputNodes(false)).value(0);
    QVERIFY(input);
    // Passing true includes the sheet in brackets after the file, so one comparison covers both
    // choices.
    QCOMPARE(input->location(true), path("book.xlsx") + QStringLiteral("[Beta]"));
}

// Whatever the user chose for the last document, a document opens fitted.
void TestMainWindow::anOpenedDocumentIsFittedAgain()
{
    writeCsvDocument(path("fit.transform"), path("data.csv"), {path("result.csv")});
    QAction *fit = m_window->findChild<QAction *>(QStringLiteral("m_viewZoomFitAction"));
    QVERIFY(fit);
    GraphPane *pane = m_window->findChild<GraphPane *>();
    ModalAnswerer answerer;
    QVERIFY(m_window->loadDocument(path("fit.transform")));
    QVERIFY(fit->isChecked());
    // Fitting is on after opening, so triggering the action turns it off. Zooming in then moves
    // the scale away from the fitted one, leaving the second load something to undo.
    fit->trigger();
    pane->onZoomIn();
    QVERIFY(!fit->isChecked());
    QVERIFY(!pane->isAutoZoom());

    QVERIFY(m_window->loadDocument(path("fit.transform")));
    QVERIFY(fit->isChecked());
    QVERIFY(pane->isAutoZoom());
}

void TestMainWindow::documentOfAnotherLocaleAsksToAdoptIt()
{
    // The document records the locale in force when it is written, so it has to be written before
    // the default is switched.
    writeCsvDocument(path("us.transform"), path("data.csv"), {path("result.csv")}); // under en_US
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    {
        // Each block has an answerer of its own, so its titles start empty. The order of the
        // blocks matters: the first two must leave en_GB in place for the question to come again.
        ModalAnswerer answerer;
        answerer.add(ModalAnswerer::click(QStringLiteral("Keep English/United Kingdom locale")));
        QVERIFY(m_window->loadDocument(path("us.transform")));
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("Locale difference")});
        QCOMPARE(answerer.texts.value(0),
                 QStringLiteral("This file was saved with locale 'English/United States'. The current locale is "
                                "'English/United Kingdom'. A difference in locale could make a difference to "
                                "processing. For example, different locales expect different decimal separators "
                                "for numbers. You can also change the locale in 'Preferences'."));
        QCOMPARE(QLocale().name(), QStringLiteral("en_GB"));
    }
    {
        // Escape keeps the current locale, as every other question closes with it.
        ModalAnswerer answerer;
        bool closed = false;
        // Notes whether the key alone closed the box. If it did not, reject() ends the modal loop,
        // so the test fails at the check below instead of hanging.
        answerer.add([&closed](QDialog *box) {
            QTest::keyClick(box, Qt::Key_Escape);
            closed = !box->isVisible();
            if (!closed)
                box->reject();
        });
        QVERIFY(m_window->loadDocument(path("us.transform")));
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("Locale difference")});
        QVERIFY(closed);
        QCOMPARE(QLocale().name(), QStringLiteral("en_GB"));
    }
    {
        ModalAnswerer answerer;
        answerer.add(ModalAnswerer::click(QStringLiteral("Change locale to English/United States")));
        QVERIFY(m_window->loadDocument(path("us.transform")));
        // Adopting the locale has to reach both the running program's default and the stored
        // setting, or the next start would go back to the old one.
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(app()->settings()->locale().name(), QStringLiteral("en_US"));
    }
    {
        // Nothing is asked under the document's own locale.
        ModalAnswerer answerer;
        // Relies on the block before having changed the locale to en_US; the same document then
        // matches and opens without a question.
        QVERIFY(m_window->loadDocument(path("us.transform")));
        QVERIFY(answerer.titles.isEmpty());
    }
}

void TestMainWindow::documentOfALaterVersionIsReported()
{
    writeCsvDocument(path("later.transform"), path("data.csv"), {path("result.csv")});
    QFile file(path("later.transform"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // replace() does nothing when the text is not found, and the test would then open an ordinary
    // document. This check fails first, and it is the place to adapt, with the lines after it,
    // when the document version goes up.
    QVERIFY(text.contains("<version value=\"72\"/>"));
    text.replace("<version value=\"72\"/>", "<version value=\"73\"/>");
    writeFile(path("later.transform"), text);

    ModalAnswerer answerer;
    answerer.add(ModalAnswerer::click(QStringLiteral("OK")));
    QVERIFY(m_window->loadDocument(path("later.transform")));
    // Takes the last text, so other messages that come before the warning do not matter.
    QCOMPARE(answerer.texts.constLast(),
             QStringLiteral("This document was created with a later version of the software.\n"
                            "Some information may not be readable and information may be lost if you overwrite the "
                            "existing document.\n"
                            "It is recommended that you click 'Save' and save to a new document before continuing."));
}

void TestMainWindow::documentWithAnUnknownTransformOpensWithTheWarning()
{
    // The window opens what could be made, so that the user can put the transform
    // back; the warning says which one is missing.
    writeFile(path("unknown.transform"),
              QStringLiteral("<!DOCTYPE Quarrow>\n<root><inputs><input id='1' alias='in' path='%1'/></inputs>"
                             "<transforms><transform id='2' name='DateTime Format'/></transforms>"
                             "<outputs><output id='3' alias='out' path='%2'/></outputs>"
                             "<connections><connection start_id='1' end_id='2'/>"
                             "<connection start_id='2' end_id='3'/></connections></root>\n")
                  .arg(path("data.csv"), path("result.csv"))
                  .toUtf8());
    ModalAnswerer answerer;
    answerer.add(ModalAnswerer::click(QStringLiteral("OK")));
    QVERIFY(m_window->loadDocument(path("unknown.transform")));
    QCOMPARE(answerer.texts.value(0),
             QStringLiteral("The following unknown transforms were not added:\n'DateTime Format' (1 occurrence) - the "
                            "type name of the 'DateTime Format' transform is 'Date_Format'."));
    QCOMPARE(m_window->documentPath(), path("unknown.transform"));
    // The input and the output remain. Both connections had the missing transform at one end, so
    // nothing feeds the output, and its file must not appear.
    QCOMPARE(m_window->scene()->nodes(false).size(), 2);
    QVERIFY(!QFile::exists(path("result.csv")));
}

void TestMainWindow::theSalesExampleOpensAtAReadableScale()
{
    // The window at its first-start size on a common monitor: the whole diagram is
    // fitted in and its items' names stay readable (near half their size).
    m_window->resize(1400, 900);
    QVERIFY(m_window->loadDocument(QStringLiteral(EXAMPLES_DIR "/sales.transform")));
    // Lets the pending resize and layout work run, as the fitted scale depends on the final size
    // of the canvas.
    QCoreApplication::processEvents();
    GraphPane *pane = m_window->graphPane();
    QVERIFY(pane->isAutoZoom());
    QVERIFY2(pane->currentScale() >= 0.45, qPrintable(QString::number(pane->currentScale())));
    // The scene's rectangle is converted to viewport pixels and has to lie within the viewport.
    // The two pixels of leeway on each side allow for rounding in that conversion.
    const QRect shown = pane->mapFromScene(m_window->scene()->sceneRect()).boundingRect();
    QVERIFY(pane->viewport()->rect().adjusted(-2, -2, 2, 2).contains(shown));
}

void TestMainWindow::canvasShowsTheRunAndZoomsByKeys()
{
    // Auto run stays on here so that both items have run when the status summary is read.
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    writeCsvDocument(path("canvas.transform"), path("data.csv"), {path("result canvas.csv")});
    QVERIFY(m_window->loadDocument(path("canvas.transform")));
    GraphPane *pane = m_window->graphPane();
    QVERIFY(m_window->centralWidget()->isAncestorOf(pane));
    QCOMPARE(pane->scene(), m_window->scene());
    QVERIFY(pane->isAutoZoom());
    // Both items ran: the summary counts them.
    NodeStatusWidget *summary = m_window->nodeStatusWidget();
    QVERIFY(!summary->isHidden());
    QCOMPARE(summary->toolTip(),
             QString("Item status: 2 ok.\nClick an icon to select and zoom to items with that status."));

    // Room for the diagram beside the action and item panes.
    m_window->showNormal();
    m_window->resize(1400, 900);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Taken after the resize, since a fitted scale changes with the window. The comparisons below
    // are relative to it and hold for any starting scale.
    const double fitted = pane->currentScale();
    QTest::keyClick(pane, Qt::Key_Plus, Qt::ControlModifier);
    // One step in multiplies by 1.25 and one step out by 0.8, which cancel out: after one step in
    // and two out the scale is 0.8 of the fitted one. A zoom step also has to end the automatic
    // fitting.
    QCOMPARE(pane->currentScale(), fitted * 1.25);
    QVERIFY(!pane->isAutoZoom());
    QTest::keyClick(pane, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(pane->currentScale(), fitted * 1.25 * 0.8 * 0.8);
    QAction *fit = m_window->findChild<QAction *>(QStringLiteral("m_viewZoomFitAction"));
    QVERIFY(!fit->isChecked());
    // The same key switches fitting on, off and on again. The pane's state and the check mark of
    // the action are compared after each press, as they are kept in different objects.
    QTest::keyClick(pane, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(pane->isAutoZoom());
    QVERIFY(fit->isChecked());
    QCOMPARE(pane->currentScale(), fitted);
    QTest::keyClick(pane, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(!pane->isAutoZoom());
    QVERIFY(!fit->isChecked());
    QTest::keyClick(pane, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(fit->isChecked());
    // In a menu an on command's icon shows its state only by a faint frame: every
    // command that is on or off shows a check mark there instead.
    for (QMenu *menu : m_window->menuBar()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->isCheckable())
                QVERIFY2(!action->isIconVisibleInMenu() || action->icon().isNull(), qPrintable(action->text()));
        }
    }
    QTest::keyClick(pane, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(pane->isMagnifierOn());
    QTest::keyClick(pane, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!pane->isMagnifierOn());
}

void TestMainWindow::dropAndTypingBuildTheDiagram()
{
    writeCsvDocument(path("drop.transform"), path("data.csv"), {path("result drop.csv")});
    QVERIFY(m_window->loadDocument(path("drop.transform")));
    GraphPane *pane = m_window->graphPane();
    GraphScene *scene = m_window->scene();
    // Counts are compared with this starting number, so the test does not depend on how many
    // inputs the document has.
    const int inputs = scene->inputNodes().size();
    // The drag events point to this data without owning it, so it has to outlive both of them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("data.csv"))});
    const QPoint at = pane->viewport()->rect().center();
    // A drop is normally preceded by a drag enter that the receiver accepts, so both are sent in
    // that order. They go to the viewport, which is the widget that gets mouse and drag events in
    // a scroll area.
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &drop);
    QCOMPARE(scene->inputNodes().size(), inputs + 1);
    // The new input has to be the one selected item. That also prepares the typing below, which
    // attaches the transform to the selection.
    const QList<Node *> dropped = scene->nodes(true);
    QCOMPARE(dropped.size(), 1);
    // The file dropped is the one the document already uses, so an alias made from the file alone
    // would clash with the existing one.
    for (const Node *other : scene->nodes())
        QVERIFY(other == dropped.first() || other->alias() != dropped.first()->alias());

    // Typing over the new input picks a transform to follow it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Queued before the key press because the menu that the press opens runs its own event loop
    // and keyClick() does not return until it closes. The timer fires inside that loop and types
    // into the menu. The "S" that opened it and "ort" together pick Sort.
    QTimer::singleShot(0, [] {
        QWidget *menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QTest::keyClicks(menu, QStringLiteral("ort"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(pane->viewport(), Qt::Key_S);
    const QList<Node *> added = scene->nodes(true);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first()->displayName(), QStringLiteral("Sort"));
    // The transform has to be connected to the dropped input, not merely placed beside it.
    QCOMPARE(added.first()->upstreamNodes(), dropped);

    // The context menu's input from the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("x,y\n1,2\n"));
    // Emits the menu's signal directly, which tests the window's handling without opening the
    // menu. The point is in scene coordinates, well below the other items.
    emit pane->menus()->inputFromClipboardRequested(QPointF(0, 1000));
    QCOMPARE(scene->inputNodes().size(), inputs + 2);
    const Node *pasted = scene->nodes(true).value(0);
    QVERIFY(pasted && pasted->type() == InputNodeType);
    QVERIFY(pasted->alias().isEmpty()); // a clipboard input has none
}

void TestMainWindow::memoryLimitSavesTheDiagramAndEndsTheProgram()
{
    writeCsvDocument(path("big.transform"), path("data.csv"), {path("result.csv")});
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    QVERIFY(m_window->loadDocument(path("big.transform")));
    // Both items must be up to date first, so that there are tables to let go of; otherwise the
    // stale state checked below would prove nothing.
    QCOMPARE(m_window->scene()->nodesWithStatus(Node::UpToDate).size(), 2);
    m_window->setWindowModified(true);
    // With any earlier recovery file gone, the one read at the end must have been written during
    // this exit.
    QFile::remove(m_window->autoRecovery()->filePath());

    // What processing throws when the user chose to leave at the memory limit.
    class Thrower : public QObject
    {
    public:
        bool event(QEvent *) override { throw MaxMemoryException(); }
    } thrower;
    ModalAnswerer answerer;
    // The event is sent once exec() is running, so the exception is thrown out of an event handler
    // inside the loop, as it would be during processing. The loop has to end with the exit code 1
    // instead of letting the exception out of exec().
    QTimer::singleShot(0, [&thrower] {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
    });
    QCOMPARE(QCoreApplication::exec(), 1);
    QCOMPARE(answerer.texts,
             QStringList{"Quarrow has exceeded the memory allocation set in 'Preferences' and will close."});
    // The tables were let go before the message, and the diagram was kept.
    for (const Node *node : m_window->scene()->nodes(false)) {
        // status() is an int, so the enumerator is converted for both sides of the comparison to
        // have one type.
        QCOMPARE(node->status(), int(Node::Stale));
        QCOMPARE(node->dataset()->rowCount(), 0);
    }
    QFile recovery(m_window->autoRecovery()->filePath());
    QVERIFY(recovery.open(QIODevice::ReadOnly));
    const QByteArray text = recovery.readAll();
    // Auto run was on when the document was opened but is saved as off, so opening the recovered
    // diagram does not start the same run again.
    QVERIFY(text.contains("<auto_run_on value=\"0\"/>"));
    QVERIFY(text.contains("alias=\"in\""));
}

void TestMainWindow::choosingAnItemOnTheCanvasBuildsItsPaneOnce()
{
    writeCsvDocument(path("choose.transform"), path("data.csv"), {path("result choose.csv")});
    QVERIFY(m_window->loadDocument(path("choose.transform")));
    m_window->showNormal();
    m_window->resize(1400, 900);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    ItemPane *pane = m_window->itemPane();
    // Installed after the document is loaded, so panes built while loading are not counted.
    PanesBuilt built(pane);
    // Each step shows the pane of the one item then selected, built once, or none.
    auto expectShown = [&](int before) {
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() here, so deferred deletions are sent
        // explicitly. Without this a replaced pane would still be found among the children and be
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Node *> selected = m_window->scene()->nodes(true);
        const bool one = selected.size() == 1;
        QCOMPARE(built.count, before + (one ? 1 : 0));
        QCOMPARE(pane->findChildren<ItemWidget *>().size(), one ? 1 : 0);
        QCOMPARE(pane->itemWidget() ? pane->itemWidget()->node() : nullptr, one ? selected.first() : nullptr);
    };
    // Clicks through the viewport like a user, so the canvas's own handling of the mouse makes the
    // selection and not a call to setSelected().
    auto clickAt = [this](const QPointF &scenePoint) {
        GraphPane *canvas = m_window->graphPane();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->mapFromScene(scenePoint));
    };

    Node *input = m_window->scene()->inputNodes().value(0);
    Node *output = m_window->scene()->outputNodes().value(0);
    QVERIFY(input && output);
    int before = built.count;
    clickAt(input->centerPos());
    QCOMPARE(m_window->scene()->nodes(true), QList<Node *>{input});
    expectShown(before);

    before = built.count;
    clickAt(output->centerPos());
    QCOMPARE(m_window->scene()->nodes(true), QList<Node *>{output});
    expectShown(before);

    before = built.count;
    // A point 40 units beyond the corner of all items is empty canvas, and clicking there clears
    // the selection.
    const QRectF items = m_window->scene()->itemsBoundingRect();
    clickAt(QPointF(items.right() + 40, items.bottom() + 40));
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    expectShown(before);

    // Select All from nothing builds no pane for the first item on its way.
    before = built.count;
    // Two items end up selected, so expectShown() wants the count unchanged. A pane built for the
    // first item and dropped at the second would raise it.
    m_window->findChild<QAction *>(QStringLiteral("m_editSelectAllAction"))->trigger();
    QCOMPARE(m_window->scene()->nodes(true).size(), 2);
    expectShown(before);
    QVERIFY(m_window->deleteAction()->isEnabled());

    // Undo and redo install another scene and show what it has selected.
    clickAt(input->centerPos());
    before = built.count;
    // Adds a note below the diagram, giving undo and redo something to take back and restore. The
    // count is taken after the click above, so a pane built at once for the input is not put down
    // to the note.
    emit m_window->graphPane()->menus()->noteRequested(items.bottomLeft() + QPointF(0, 120));
    expectShown(before);
    QAction *undo = m_window->findChild<QAction *>(QStringLiteral("m_editUndoAction"));
    QAction *redo = m_window->findChild<QAction *>(QStringLiteral("m_editRedoAction"));
    before = built.count;
    undo->trigger();
    expectShown(before);
    before = built.count;
    redo->trigger();
    expectShown(before);
    m_window->setWindowModified(false);
}

int main(int argc, char *argv[])
{
    // A screen of 1600 by 1200, for the window of a first start (1400 by 900) and that
    // of a 1920 by 1080 screen at 200% (960 by 540) to lie within it.
    qputenv("QT_SCALE_FACTOR", "0.5");
    // The window reads the program's arguments: it is to open nothing by itself.
    char newWindow[] = "-new_window";
    // Arguments are passed as writable strings with a null at the end, as for main(). Slot 1 is
    // the one a test replaces for a while, and the array lives as long as the application does.
    char *arguments[] = {argv[0], newWindow, nullptr};
    startArguments = arguments;
    // The application gets the private arguments and qExec() the real ones, so Qt Test options on
    // the command line reach the test runner without the window taking them for its own.
    IsolatedApplication application(2, arguments);
    // Declared after the application, so it is destroyed first, while Qt is still there for what
    // it holds.
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

// A document opens with the diagram in all the room: the item pane shows when an
// item is chosen, never wider than half the window then, however wide it was left,
// unless its own least width takes more (its least width gives way to half the
// screen, not to half the window: tst_windowsettle shows it at 200%).
void TestMainWindow::itemPaneWaitsForAnItemChosen_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("paneLeftAt"); // the pane's width in the previous document
    // Half the window is 700 for a width of 1400 and 480 for 960. The 1100 of the second row is
    // above that limit, so the pane has to be narrowed; 300 is below it.
    QTest::newRow("common window") << 1400 << 300;
    QTest::newRow("common window, pane left wide") << 1400 << 1100;
    QTest::newRow("narrow window") << 960 << 300;
}

void TestMainWindow::itemPaneWaitsForAnItemChosen()
{
    QFETCH(int, windowWidth);
    QFETCH(int, paneLeftAt);
    m_window->showNormal();
    m_window->resize(windowWidth, 540);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    ItemPane *pane = m_window->itemPane();
    auto *splitter = m_window->findChild<QSplitter *>(QStringLiteral("m_mainSplitter"));
    // The pane's place in the splitter is looked up, as sizes() lists the widths by position.
    const int paneIndex = splitter->indexOf(pane);

    // The previous document, its pane left at some width.
    writeCsvDocument(path("previous.transform"), path("data.csv"), {});
    QVERIFY(m_window->loadDocument(path("previous.transform")));
    // Selecting an item shows the pane, which has to happen before the widths are read: a splitter
    // reports 0 for a hidden widget.
    m_window->scene()->inputNodes().value(0)->setSelected(true);
    QVERIFY(pane->isVisible());
    QList<int> sizes = splitter->sizes();
    // The difference goes to the widget at index 1, so the total stays the same and the splitter
    // has no reason to rescale. A pane of 400 set to 1100, for example, takes 700 from that
    // widget.
    sizes[1] += sizes.at(paneIndex) - paneLeftAt;
    sizes[paneIndex] = paneLeftAt;
    splitter->setSizes(sizes);

    writeCsvDocument(path("wait.transform"), path("data.csv"), {path("result wait.csv")});
    QVERIFY(m_window->loadDocument(path("wait.transform")));
    QCoreApplication::processEvents();
    // Opening another document hides the pane again, although it was showing for the previous one.
    QVERIFY(pane->isHidden());
    QVERIFY(m_window->graphPane()->width() > windowWidth / 2);

    m_window->scene()->outputNodes().value(0)->setSelected(true);
    QCoreApplication::processEvents();
    QVERIFY(pane->isVisible());
    QVERIFY(pane->itemWidget());
    // For a window of 1400 the upper limit is 700, or the pane's least width if that is larger.
    // The lower limit is the smaller of the two, less one pixel for rounding.
    QVERIFY2(pane->width() <= qMax(int(ItemPane::MinimumWidth), windowWidth / 2)
                 && pane->width() >= qMin(ItemPane::MinimumWidth, windowWidth / 2) - 1,
             qPrintable(QString::number(pane->width())));
    // Chosen once, the pane stays, also with nothing chosen; an empty diagram hides it.
    m_window->scene()->clearSelection();
    QVERIFY(pane->isVisible());
    // With the flag cleared there are no unsaved changes to ask about when New is triggered.
    m_window->setWindowModified(false);
    m_window->findChild<QAction *>(QStringLiteral("m_fileNewAction"))->trigger();
    QVERIFY(pane->isHidden());
}

// A 1920x1080 screen at 200% scaling offers 960x540: choosing an item with many
// options leaves the window that size, also with the log pane shown, and each
// option can still be brought into view, as the keyboard focus does. In a window
// only just tall enough for the item pane the log pane gives up height.
void TestMainWindow::manyOptionsLeaveTheWindowItsSize_data()
{
    // The name the item displays, by which it is found in the sales example.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QSize>("size");
    QTest::newRow("lookup") << "Lookup" << false << QSize(960, 540);
    QTest::newRow("output") << "orders.csv" << false << QSize(960, 540);
    QTest::newRow("output, log shown") << "orders.csv" << true << QSize(960, 540);
    // The lower height leaves the item pane and the log pane competing for space, which the 540
    // rows do not do to the same degree.
    QTest::newRow("output, log shown, short window") << "orders.csv" << true << QSize(960, 380);
}

void TestMainWindow::manyOptionsLeaveTheWindowItsSize()
{
    QFETCH(QString, item);
    QFETCH(bool, log);
    QFETCH(QSize, size);
    // A copy: the outputs are written where the document is.
    const QDir examples(QStringLiteral(EXAMPLES_DIR));
    for (const char *name : {"sales.transform", "sales.csv", "products.csv", "regions.csv"}) {
        // QFile::copy() does not overwrite, and each row copies the same files again, so the old
        // copies go first.
        QFile::remove(path(name));
        QVERIFY(QFile::copy(examples.filePath(QLatin1String(name)), path(name)));
    }
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    m_window->showNormal();
    m_window->resize(size);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    ModalAnswerer answerer;
    QVERIFY(m_window->loadDocument(path("sales.transform")));
    // Set in each row, shown or not, so the result does not depend on how the log pane was left.
    m_window->findChild<QAction *>(QStringLiteral("m_viewLogAction"))->setChecked(log);
    Node *chosen = nullptr;
    for (Node *node : m_window->scene()->nodes(false)) {
        if (node->displayName() == item)
            chosen = node;
    }
    QVERIFY(chosen);
    chosen->setSelected(true);
    QCoreApplication::processEvents();
    // Layout requests posted while the pane was built are carried out now. A window that grows to
    // fit its contents would do so here, before its size is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ItemWidget *shown = m_window->itemPane()->itemWidget();
    QVERIFY(shown && shown->node() == chosen);
    QCOMPARE(m_window->size(), size);

    auto *form = shown->findChild<QFormLayout *>(QStringLiteral("m_optionsForm"));
    // Makes sure the pane really has many options; with a handful of rows everything would fit and
    // the loop would prove little.
    QVERIFY(form && form->rowCount() >= 10);
    for (int row = 0; row < form->rowCount(); ++row) {
        // A row either has a field beside its label or one item across both columns, and itemAt()
        // gives null for the role that is not used.
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (!field)
            field = form->itemAt(row, QFormLayout::SpanningRole);
        // A field that holds a layout has no widget of its own, and its row is skipped, as are
        // editors that cannot take the keyboard focus.
        QWidget *editor = field ? field->widget() : nullptr;
        if (!editor || !editor->isEnabled() || !editor->isVisible() || editor->focusPolicy() == Qt::NoFocus)
            continue;
        // Moving the focus is all the test does: the pane itself has to scroll the editor into
        // view, as when a user goes through the options with the Tab key.
        editor->setFocus(Qt::TabFocusReason);
        QVERIFY2(isWhollyShown(editor), qPrintable(QStringLiteral("row %1").arg(row)));
    }
    // The window is shared, so the log pane is hidden again for whatever runs next.
    m_window->findChild<QAction *>(QStringLiteral("m_viewLogAction"))->setChecked(false);
    m_window->setWindowModified(false);
}

#include "tst_mainwindow.moc"
