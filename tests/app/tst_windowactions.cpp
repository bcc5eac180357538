/*
 * Runs a Qt Test suite against real main windows and log panes, checking commands, menus, stored
 * view options, theming, undo and window geometry. The entry point builds an isolated application
 * first, then hands the test object to Qt, which calls its slots in declared order. Tests share
 * one temporary directory, written to at the start, and the application's settings store; at most
 * one main window is held at a time. A typical test writes settings or a document, builds a window
 * that picks them up, drives it through actions, keys or clicks, and reads the result back from
 * widgets or from the store.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"

#include "analysis/datatableview.h"
#include "app/application.h"
#include "app/logpane.h"
#include "app/logtextedit.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/systeminfo.h"
#include "tests/support/recordedundo.h"
#include "tests/support/urlrecorder.h"
#include "core/ui/uihelpers.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/connection.h"
#include "graph/node.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVersionNumber>
#include <QSplitter>
#include <QTabWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {
// Searches all descendants of the window by object name and gives null when none matches. The
// table-driven test verifies the pointer; the other callers use it at once, so a renamed action
// crashes them instead of failing a check.
QAction *action(QWidget *window, const QString &name)
{
    return window->findChild<QAction *>(name);
}

// The main window's size each time it is shown.
class ShownSizes : public QObject
{
public:
    // Installed on the application, the filter sees the events of objects that do not exist yet.
    // That is needed because the main window shows itself while it is being constructed, before a
    // caller could install anything on it.
    ShownSizes() { qApp->installEventFilter(this); }
    ~ShownSizes() override { qApp->removeEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter runs before the receiver handles the event, so the size read here is the one
        // the window had on being shown, before its own show handling can change it. Show events
        // of other widgets are passed over.
        if (event->type() == QEvent::Show && qobject_cast<MainWindow *>(watched))
            sizes.append(static_cast<QWidget *>(watched)->size());
        // False lets the event go on to the window; returning true would swallow the show event
        // and change what is being measured.
        return false;
    }
};

// Turns a list of actions into strings that can be compared in one step. A separator becomes "-",
// and an action without an object name, such as that of a submenu, becomes an empty string, so
// both keep their place in the order.
QStringList names(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *each : actions)
        list << (each->isSeparator() ? QStringLiteral("-") : each->objectName());
    return list;
}
}

// The window's commands as the user meets them (texts, keys, tips, pictures and
// when they can be used), the menus and toolbar, the view options that outlive a
// session, and the log pane.
class TestWindowActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs the test once
    // for each row, so the two names have to change together.
    void actionsOfAnEmptyAndALoadedDocument_data();
    void actionsOfAnEmptyAndALoadedDocument();
    void menusAndToolbarHoldTheirCommandsInOrder();
    void statusTipsOfOtherWidgetsShowInTheStatusBar();
    void selectionStatisticsGoWithTheTableShown_data();
    void selectionStatisticsGoWithTheTableShown();
    void viewOptionsAreStoredAndRestoredAtStartUp();
    void themeToggleSwitchesStyleSheetAndIcons();
    void logPaneShowsAndStoresItsState();
    void logPaneButtonsFollowItsText();
    void logPaneKeepsTheNewest5000Lines();
    void snapToGridIsOneUndoStepPerChange();
    void turningSnapOnKeepsEveryItemInView();
    void theWindowShowsAtItsStoredSizeAndKeepsIt();
    void aStoredWindowTooLargeForTheScreenIsFitted();
    void aWindowThatWouldNotFitOpensAtTheScreensSize_data();
    void aWindowThatWouldNotFitOpensAtTheScreensSize();
    void theFirstSessionOfAVersionEndsWithItsInstallPage();

private:
    // Gives a path inside the temporary directory. The directory lasts as long as the test object,
    // so a file written by one test is still there for the ones after it.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    MainWindow *newWindow();

    QTemporaryDir m_dir;
    // Owns the one window under test. Being declared after the directory, it is destroyed before
    // it, so a window still open never outlives its files.
    std::unique_ptr<MainWindow> m_window;
};

// Runs once, before the other tests. The locale is fixed both as Qt's default and in the settings,
// so texts do not depend on the machine. The document written here reads a table of a header and
// two data rows and writes to out.csv, which gives it two nodes, one input and one output; the
// tests that load it rely on that number.
void TestWindowActions::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app()->settings()->setLocale(QLocale(QStringLiteral("en_US")));
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n3,4\r\n");
    writeCsvDocument(path("doc.transform"), path("data.csv"), {path("out.csv")});
}

// Qt Test calls this after each test function, and after each row of a table-driven one, also when
// a check failed halfway. The modified flag is cleared first, so that a window left with changes,
// as by the snap test, does not go into its destruction marked as unsaved.
void TestWindowActions::cleanup()
{
    if (m_window)
        m_window->setWindowModified(false);
    m_window.reset();
}

// Replaces the window under test. The pointer returned is only borrowed: it dangles after the next
// call, after a reset of m_window and after cleanup.
MainWindow *TestWindowActions::newWindow()
{
    // The old window has to be gone before the new one is constructed. Assigning alone would build
    // the second while the first still lives, and both would then work on the same settings, style
    // sheet and event filters of the application.
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    return m_window.get();
}

// One row for each action: its object name, what the user sees of it, and whether it is enabled
// before and after the test document is loaded. Keys are written in portable form, and an empty
// icon name means that the action must have no icon.
void TestWindowActions::actionsOfAnEmptyAndALoadedDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    // As shown: a toolbar command's tip ends with its keys.
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("enabledEmpty");
    QTest::addColumn<bool>("enabledLoaded");

    // The values are streamed in the order in which the columns were added. Qt checks only their
    // types, so two strings swapped here would go unnoticed until a comparison fails in the test.
    const auto row = [](const char *name, const char *text, const char *keys, const char *tip, const char *icon,
                        bool empty, bool loaded) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text) << QString::fromLatin1(keys)
                            << QString::fromLatin1(tip) << QString::fromLatin1(icon) << empty << loaded;
    };
    row("m_fileNewAction", "&New", "Ctrl+N", "Create a new transform template document. (Ctrl+N)",
        "document-corner@2x.png", true, true);
    row("m_fileOpenAction", "&Open...", "Ctrl+O", "Open an existing transform template document. (Ctrl+O)",
        "folder-open@2x.png", true, true);
    // The loaded document is the only recent one: nothing else to open.
    row("m_fileOpenRecentAction", "Open &Recent...", "Ctrl+Shift+O",
        "Open a recent transform template document. (Ctrl+Shift+O)", "folder-open-time@2x.png", true, false);
    // This command has keys but is not on the toolbar, so its tip does not end with them; Select
    // All and Compare Headers are further examples. Putting such a command on the toolbar means
    // changing its tip here too.
    row("m_fileNewWindowAction", "New &Window", "Ctrl+Shift+N", "Start a new Quarrow instance in a new window.", "",
        true, true);
    row("m_fileNotesAction", "No&tes...", "", "Notes for this .transform file.", "", true, true);
    row("m_fileSaveAction", "&Save", "Ctrl+S", "Save the current transform template document. (Ctrl+S)",
        "save@2x.png", true, true);
    row("m_fileSaveAsAction", "Save &As...", "",
        "Save the current transform template document to a different name/location.", "", true, true);
    row("m_fileBatchProcessAction", "&Batch Process...", "Ctrl+B",
        "Perform the current transform template document on multiple files. (Ctrl+B)", "pages-stack@2x.png", false,
        true);
    row("m_fileCommandLineAction", "&Command Line...", "", "Get text to use on the command line.", "", false, true);
    row("m_fileExitAction", "E&xit", "", "Exit.", "", true, true);
    // Undo stays disabled after the load: opening a document is not a step that can be taken back.
    row("m_editUndoAction", "&Undo", "Ctrl+Z", "Undo change (Ctrl+Z)", "command-undo@2x.png", false, false);
    row("m_editRedoAction", "&Redo", "Ctrl+Y", "Redo undone change (Ctrl+Y)", "command-redo@2x.png", false, false);
    row("m_editSnapToGridAction", "Snap To &Grid", "", "Snap items to a grid.", "grid@2x.png", true, true);
    row("m_editSelectAllAction", "Select &All", "Ctrl+A", "Select All items in the center pane.", "", true, true);
    // The rows whose tips speak of selected items expect false in both states, because the test
    // selects nothing, neither in the empty window nor after loading.
    row("m_editDeleteAction", "&Delete", "Del", "Delete the items selected in the center pane. (Del)",
        "remove-button@2x.png", false, false);
    row("m_editPreferencesAction", "&Preferences...", "Ctrl+,", "Show the 'Preferences' window.", "settings@2x.png",
        true, true);
    row("m_runAutoAction", "&Auto Run", "", "Automatically run changes.", "run-auto@2x.png", true, true);
    // Disabled after loading as well, since the test finds both nodes up to date by then and
    // nothing is left to process.
    row("m_runChangedAction", "Run &Unprocessed", "Ctrl+R", "Run items that need processing.", "run-all@2x.png", false,
        false);
    row("m_runSelectedAction", "Run &Selected", "Ctrl+Shift+R", "Run selected items (whether changed or not).",
        "run-selected@2x.png", false, false);
    row("m_runEverythingAction", "Run &All", "F5",
        "Run all items (whether changed or not). You should usually use 'Run changed' or 'Run selected'.", "", false,
        false);
    row("m_runStopAction", "S&top Run", "Ctrl+\\", "Stop current run. (Ctrl+\\)", "run-stop@2x.png", false, false);
    row("m_viewZoomFitAction", "Zoom &Fit", "Ctrl+=",
        "Toggle on to automatically zoom so all items in the center pane fit on screen. (Ctrl+=)", "zoom@2x.png", true,
        true);
    row("m_viewZoomSelectedAction", "Zoom S&elected", "Ctrl+/", "Zoom in to selected items on the center pane.",
        "zoom-selected@2x.png", false, false);
    row("m_viewZoomMagnifyAction", "&Magnify Cursor", "Ctrl+M",
        "Toggle cursor magnification for the Center pane. (Ctrl+M)", "zoom-cursor@2x.png", true, true);
    row("m_viewFindAction", "Fin&d Items", "Ctrl+F", "Find items that match search terms. (Ctrl+F)",
        "zoom-item@2x.png", true, true);
    row("m_viewCompareHeadersAction", "Compare &Headers...", "Ctrl+H",
        "Compare the headers of 2 or more selected items.", "", false, false);
    row("m_viewCompareDataAction", "Compare &Data...", "Alt+D",
        "Compare the data side-by-side of 2 selected items, row by row.", "", false, false);
    row("m_viewTimingProfileAction", "Timing &Profile", "Ctrl+.", "Show timing profile in Center pane. (Ctrl+.)",
        "time@2x.png", true, true);
    row("m_viewCommentsAction", "Show &Comments", "", "Show comments in the Center pane.", "", true, true);
    row("m_viewChangesAction", "Show &Row/Col Changes", "",
        "Show changes to the number of rows and columns by transforms in the Center pane.", "", true, true);
    row("m_viewWarningsAction", "Show &Warnings", "", "Show warnings in the Center pane.", "", true, true);
    row("m_viewToolTipsOff", "Off", "", "Turn Center pane tool tips off.", "", true, true);
    row("m_viewToolTipsBrief", "Brief", "", "Show brief Center pane tool tips.", "", true, true);
    row("m_viewToolTipsDetailed", "Detailed", "", "Show detailed Center pane tool tips.", "", true, true);
    row("m_viewToolBarAction", "&Tool bar", "", "Show/hide toolbar.", "", true, true);
    row("m_viewLogAction", "&Log", "Ctrl+L", "Show/hide the Log pane.", "note@2x.png", true, true);
    row("m_viewToggleThemeAction", "Toggle &UI Theme", "Ctrl+U",
        "Toggle the user interface between light and dark themes.", "theme@2x.png", true, true);
    // One screen offscreen: nowhere to put the item pane.
    row("m_viewTwoScreensAction", "Two &Screen Mode", "Ctrl+T", "Display the Right pane on a second screen, if available.",
        "screens@2x.png", false, false);
    row("m_helpAction", "Quarrow &Help", "F1", "View the help documentation. (F1)", "question-mark-button@2x.png", true,
        true);
    row("m_helpIntroVideoAction", "Short Introduction &Video", "", "Show a short introduction video.", "movie@2x.png",
        true, true);
    row("m_helpQuickStartAction", "&Quick Start Guide", "", "View the 'Quick start' guide.", "execute@2x.png", true,
        true);
    row("m_helpExpertTipsAction", "&Expert Tips", "", "View 'Expert tips' in the help.", "", true, true);
    row("m_helpKeyboardShortcutsAction", "&Keyboard shortcuts", "", "View 'Keyboard shortcuts' in the help.", "", true,
        true);
    row("m_helpFAQAction", "&FAQ Page", "", "View the 'Frequently Asked Questions' page.", "", true, true);
    row("m_helpForumAction", "Foru&m", "", "Go to the Quarrow forum.", "", true, true);
    row("m_helpSupportAction", "Technical &Support", "", "Find out how to contact technical support.", "", true, true);
    row("m_helpCheckForUpdatesAction", "Check For &Updates", "", "Check online for updates.", "cloud-download@2x.png",
        true, true);
    row("m_helpSubscribeToNewsletterAction", "Subscribe to &Newsletter", "", "Subscribe to our email newsletter.", "",
        true, true);
    row("m_helpAboutAction", "&About", "", "Show the 'About' window.", "", true, true);
}

// Takes one action through both states in the same window: the texts, icon and empty state are
// compared first, then the document is loaded and only the enabled state is looked at again. Each
// row gets a fresh window, so no row depends on what another left behind.
void TestWindowActions::actionsOfAnEmptyAndALoadedDocument()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    QFETCH(bool, enabledEmpty);
    QFETCH(bool, enabledLoaded);

    MainWindow *window = newWindow();
    QAction *each = action(window, name);
    QVERIFY(each);
    QCOMPARE(each->text(), text);
    // Parsing the portable form makes the expected keys independent of platform and language. An
    // empty string parses to an empty sequence, which equals the shortcut of an action that has
    // none.
    QCOMPARE(each->shortcut(), QKeySequence::fromString(keys, QKeySequence::PortableText));
    QCOMPARE(each->toolTip(), toolTip);
    // A command in a menu says in the status bar what its tip says.
    QCOMPARE(each->statusTip(), toolTip);
    QCOMPARE(each->icon().isNull(), icon.isEmpty());
    // QIcon has no comparison of its own, so both icons are drawn at 24 pixels, the toolbar's icon
    // size, and their images compared.
    if (!icon.isEmpty())
        QCOMPARE(each->icon().pixmap(24).toImage(), themedIcon(icon).pixmap(24).toImage());
    QCOMPARE(each->isEnabled(), enabledEmpty);

    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("doc.transform")));
    }
    // Input and output must both be up to date as soon as the load returns. Otherwise the enabled
    // states of the run commands would depend on how far a run had come when they were read.
    QCOMPARE(window->scene()->nodesWithStatus(Node::UpToDate).size(), 2);
    QCOMPARE(each->isEnabled(), enabledLoaded);
}

void TestWindowActions::menusAndToolbarHoldTheirCommandsInOrder()
{
    MainWindow *window = newWindow();
    QStringList titles;
    for (QAction *menu : window->menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Run", "&View", "&Help"}));
    // Looks a menu up by object name and reduces its actions to strings. The pointer is used
    // unchecked, so the name has to exist in the window.
    const auto menu = [window](const char *name) { return names(window->findChild<QMenu *>(name)->actions()); };
    // The empty string after the Open Recent action stands for a submenu, whose action has no
    // object name. Its place is checked here, its texts further down through the menu itself.
    QCOMPARE(menu("m_menuFile"),
             QStringList({"m_fileNewAction", "m_fileOpenAction", "m_fileOpenRecentAction", "", "-",
                          "m_fileNewWindowAction", "-", "m_fileNotesAction", "-", "m_fileSaveAction",
                          "m_fileSaveAsAction", "-", "m_fileBatchProcessAction", "m_fileCommandLineAction", "-",
                          "m_fileExitAction"}));
    QCOMPARE(menu("m_menuEdit"),
             QStringList({"m_editUndoAction", "m_editRedoAction", "-", "m_editSnapToGridAction",
                          "m_editSelectAllAction", "-", "m_editDeleteAction", "-", "m_editPreferencesAction", "-"}));
    QCOMPARE(menu("m_menuView"),
             QStringList({"m_viewZoomFitAction", "m_viewZoomInAction", "m_viewZoomOutAction",
                          "m_viewZoomSelectedAction", "m_viewZoomMagnifyAction", "m_viewFindAction", "-",
                          "m_viewCompareHeadersAction", "m_viewCompareDataAction", "-", "m_viewTimingProfileAction",
                          "-", "m_viewCommentsAction", "m_viewChangesAction", "m_viewWarningsAction", "", "-",
                          "m_viewToolBarAction", "m_viewLogAction", "-", "m_viewToggleThemeAction", "-",
                          "m_viewTwoScreensAction"}));
    QCOMPARE(window->findChild<QMenu *>("m_fileRecentDocsMenu")->menuAction()->statusTip(),
             QStringLiteral("Open recent transform template documents."));
    QCOMPARE(window->findChild<QMenu *>("menuShowTooLTips")->menuAction()->text(), QStringLiteral("Show Too&l Tips"));

    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("m_mainToolBar"));
    // The How Do I? button is a widget on the bar, its action without a name.
    QCOMPARE(names(toolBar->actions()),
             QStringList({"m_fileNewAction", "m_fileOpenAction", "m_fileOpenRecentAction", "m_fileSaveAction", "-",
                          "m_runAutoAction", "m_runStopAction", "m_viewTimingProfileAction", "-", "m_editUndoAction",
                          "m_editRedoAction", "-", "m_fileBatchProcessAction", "-", "m_viewZoomFitAction",
                          "m_viewZoomInAction", "m_viewZoomOutAction", "m_viewZoomMagnifyAction", "m_viewFindAction",
                          "m_editSnapToGridAction", "-", "m_editDeleteAction", "-", "", "m_helpAction"}));
    // Counting the list above from 0, separators included, the unnamed entry is number 23, between
    // the last separator at 22 and the help command at 24. A command added before it shifts this
    // index as well as the list.
    QCOMPARE(toolBar->widgetForAction(toolBar->actions().at(23))->objectName(), QStringLiteral("howDoIButton"));
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));
    QVERIFY(!toolBar->isFloatable());

    // The status bar: the buttons of three view commands and the feedback button.
    for (const char *name : {"m_viewLogActionButton", "m_viewTwoScreensActionButton", "m_viewToggleThemeActionButton"})
        QVERIFY2(window->statusBar()->findChild<QToolButton *>(name), name);
    QCOMPARE(window->findChild<QLabel *>("cellStatisticsLabel")->toolTip(),
             QStringLiteral("Simple statistics on up to 100,000 selected cells in the data table."));
    // The [*] is Qt's placeholder for the mark of a modified window, and windowTitle() returns it
    // unreplaced, so it belongs in the expected text. Without a document the title is just the
    // application's name and version; after loading, the file name goes in front.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quarrow %1[*]").arg(versionString()));
    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("doc.transform")));
    }
    QCOMPARE(window->windowTitle(), QStringLiteral("doc.transform - Quarrow %1[*]").arg(versionString()));
}

void TestWindowActions::statusTipsOfOtherWidgetsShowInTheStatusBar()
{
    MainWindow *window = newWindow();
    // A top-level widget without a parent. Qt passes an unhandled tip event up the chain of
    // parents, which here never reaches the main window, so the message can arrive only if the
    // application sends it there itself.
    QWidget other;
    other.setStatusTip(QStringLiteral("A tip from another window"));
    other.show();
    QStatusTipEvent tip(other.statusTip());
    QCoreApplication::sendEvent(&other, &tip);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("A tip from another window"));
}

// The one column tells the test how to make the statistics go away: "two items" and "no item"
// change the selection, a value starting with "m_" is the object name of a button to click, and
// anything else is the title of a tab to switch to.
void TestWindowActions::selectionStatisticsGoWithTheTableShown_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("two items selected") << "two items";
    QTest::newRow("no item selected") << "no item";
    QTest::newRow("another tab") << "Characters";
    QTest::newRow("options only") << "m_optionsButton";
}

// The statistics of the cells selected in a table show in the status bar while
// that table does, and go with it.
void TestWindowActions::selectionStatisticsGoWithTheTableShown()
{
    QFETCH(QString, then);

    MainWindow *window = newWindow();
    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("doc.transform")));
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // value(0) yields null on an empty list, where an index would assert, so a document without an
    // input fails at the check below.
    Node *input = window->scene()->inputNodes(false).value(0);
    QVERIFY(input);
    input->setSelected(true);
    // The pane may switch to the selected node only after events have run, hence the repeated
    // check. The widget is tested before its node is read, because there may be none yet.
    QTRY_VERIFY(window->itemPane()->itemWidget() && window->itemPane()->itemWidget()->node() == input);
    ItemWidget *pane = window->itemPane()->itemWidget();
    auto *statistics = window->findChild<QLabel *>(QStringLiteral("cellStatisticsLabel"));
    auto *memory = window->findChild<QLabel *>(QStringLiteral("memoryUsageLabel"));
    pane->dataView()->selectAll();
    QTRY_VERIFY(statistics->isVisible());
    QVERIFY(statistics->text().startsWith(QLatin1String("Selected: ")));
    // The two labels take turns in the status bar: memory use gives way while the statistics show
    // and has to be back once they are gone, as checked at the end.
    QVERIFY(!memory->isVisible());

    if (then == QLatin1String("two items")) {
        // The input is selected already; setting the rest as well selects the output beside it,
        // which makes two.
        for (Node *node : window->scene()->nodes(false))
            node->setSelected(true);
    } else if (then == QLatin1String("no item")) {
        window->scene()->clearSelection();
    } else if (then.startsWith(QLatin1String("m_"))) {
        auto *button = pane->findChild<QAbstractButton *>(then);
        QVERIFY(button);
        button->click();
    } else {
        auto *tabs = pane->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == then)
                tabs->setCurrentIndex(i);
        }
        // The loop leaves the current tab alone when no title matches, so this catches a renamed
        // tab before the test goes on to wait for nothing.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), then);
    }
    // A status message hides the label too, for a while: its text tells.
    QTRY_COMPARE(statistics->text(), QString());
    QVERIFY(!statistics->isVisible());
    QVERIFY(memory->isVisible());
}

// Plays two sessions over one store. The first starts from known values and flips each of them, so
// the second can pass only if it reads what the first left: comments and changes go from off to
// on, warnings from on to off, tips from 2 (detailed) to 1 (brief).
void TestWindowActions::viewOptionsAreStoredAndRestoredAtStartUp()
{
    Settings *store = app()->settings();
    store->setShowComments(false);
    store->setShowChanges(false);
    store->setShowWarnings(true);
    store->setShowCenterPaneTips(2);
    {
        MainWindow *window = newWindow();
        QVERIFY(!action(window, "m_viewCommentsAction")->isChecked());
        QVERIFY(action(window, "m_viewWarningsAction")->isChecked());
        QVERIFY(action(window, "m_viewToolTipsDetailed")->isChecked());
        action(window, "m_viewCommentsAction")->trigger();
        action(window, "m_viewChangesAction")->trigger();
        action(window, "m_viewWarningsAction")->trigger();
        action(window, "m_viewToolTipsBrief")->trigger();
        // The tip levels exclude one another: choosing brief has to uncheck detailed without a
        // second click. The store already holds the new level while the window is still open.
        QVERIFY(!action(window, "m_viewToolTipsDetailed")->isChecked());
        QCOMPARE(store->showCenterPaneTips(), 1);
        // The theme toggled away from following the system is a choice of its own.
        store->setUiTheme(AppearanceAutomatic);
        action(window, "m_viewToggleThemeAction")->trigger();
        QCOMPARE(store->uiTheme(), int(AppearanceDark));
        // Ends the first session inside the block that holds its pointer, so the store is read
        // below with no window open and the dangling pointer is out of scope.
        m_window.reset();
    }
    QVERIFY(store->showComments());
    QVERIFY(store->showChanges());
    QVERIFY(!store->showWarnings());
    MainWindow *window = newWindow();
    QVERIFY(action(window, "m_viewCommentsAction")->isChecked());
    QVERIFY(action(window, "m_viewChangesAction")->isChecked());
    QVERIFY(!action(window, "m_viewWarningsAction")->isChecked());
    QVERIFY(action(window, "m_viewToolTipsBrief")->isChecked());
    // Nothing has been toggled in this window: it is dark from the start because the first session
    // stored that theme.
    QCOMPARE(window->appliedUiTheme(), int(AppearanceDark));
    QVERIFY(!qApp->styleSheet().isEmpty());
    // The style sheet belongs to the application and would outlast the window, so going back to
    // light here also keeps the dark theme out of the tests that follow. Writing the setting is
    // followed by an explicit call to apply it.
    store->setUiTheme(AppearanceLight);
    window->applyUiTheme();
    QVERIFY(qApp->styleSheet().isEmpty());
}

// Goes from light to dark and back with the keyboard. The icon and the link colour are recorded
// before the first switch and compared exactly after the second, which shows that the way back
// leaves nothing of the dark theme in the application-wide style sheet and palette.
void TestWindowActions::themeToggleSwitchesStyleSheetAndIcons()
{
    app()->settings()->setUiTheme(AppearanceLight);
    MainWindow *window = newWindow();
    QAction *save = action(window, "m_fileSaveAction");
    const QImage light = save->icon().pixmap(24).toImage();
    const QColor lightLink = QApplication::palette().color(QPalette::Link);
    QCOMPARE(window->appliedUiTheme(), int(AppearanceLight));
    QTest::keyClick(window, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(window->appliedUiTheme(), int(AppearanceDark));
    QCOMPARE(app()->settings()->uiTheme(), int(AppearanceDark));
    // The style sheet compiled from the dark style package.
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("qss_icons/dark/rc/")));
    QVERIFY(save->icon().pixmap(24).toImage() != light);
    // Links in texts (the about box's) stay readable on the dark background.
    QVERIFY(QApplication::palette().color(QPalette::Link).lightness() > 150);
    QTest::keyClick(window, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(window->appliedUiTheme(), int(AppearanceLight));
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(save->icon().pixmap(24).toImage(), light);
    QCOMPARE(QApplication::palette().color(QPalette::Link), lightLink);
}

void TestWindowActions::logPaneShowsAndStoresItsState()
{
    app()->settings()->setLogPaneShown(true);
    MainWindow *window = newWindow();
    // A window on a small screen can open maximised, so it is put into its normal state before it
    // gets a size of its own. The 800 pixels of height leave room for both diagram and log.
    window->showNormal();
    window->resize(1200, 800);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    LogPane *log = window->logPane();
    QAction *logAction = action(window, "m_viewLogAction");
    QVERIFY(logAction->isChecked());
    QTRY_VERIFY(log->isVisible());
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!logAction->isChecked());
    // isHidden() tells that the pane itself was hidden, and does so at once, with no need to wait
    // as for a change on screen.
    QVERIFY(log->isHidden());
    // Shown again: it takes 200 pixels from the diagram.
    auto *splitter = window->findChild<QSplitter *>(QStringLiteral("m_centerSplitter"));
    // Leaves the hidden pane a share of 0, so the 200 pixels expected on its return cannot come
    // from a height the splitter remembered.
    splitter->setSizes({700, 0});
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(logAction->isChecked());
    QTRY_COMPARE(log->height(), 200);
    // Dragged shut by its handle: the command follows.
    splitter->setSizes({splitter->height(), 0});
    QTRY_VERIFY(!logAction->isChecked());
    logAction->setChecked(true);
    // The store is read only after the window is gone, so the value checked is the one a next
    // session would find.
    m_window.reset();
    QVERIFY(app()->settings()->logPaneShown());
}

// Works on a log pane of its own, without a main window. Clear and Select All need text, Copy
// needs a selection: all three start disabled, messages enable the first two, selecting enables
// the third, and clearing disables them all again.
void TestWindowActions::logPaneButtonsFollowItsText()
{
    LogPane pane;
    pane.show();
    auto *clear = pane.findChild<QToolButton *>(QStringLiteral("clearButton"));
    auto *selectAll = pane.findChild<QToolButton *>(QStringLiteral("selectAllButton"));
    auto *copy = pane.findChild<QToolButton *>(QStringLiteral("copyButton"));
    QCOMPARE(clear->toolTip(), QStringLiteral("Clear all text in the log."));
    QCOMPARE(selectAll->toolTip(), QStringLiteral("Select all text in the log"));
    QCOMPARE(copy->toolTip(), QStringLiteral("Copy selected text in the log to the clipboard."));
    QVERIFY(!clear->isEnabled() && !selectAll->isEnabled() && !copy->isEnabled());

    pane.appendMessage(QStringLiteral("Started run at: now"));
    pane.appendMessage(QStringLiteral("Ended run at: later"));
    QVERIFY(clear->isEnabled() && selectAll->isEnabled() && !copy->isEnabled());
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QVERIFY(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    // The two messages come back as two lines with a single newline between them and none at the
    // end, although neither message contained one.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Started run at: now\nEnded run at: later"));
    // The user can neither type into the log nor take a clear back.
    QPlainTextEdit *edit = pane.textEdit();
    QTest::keyClicks(edit, QStringLiteral("typed"));
    QVERIFY(!edit->toPlainText().contains(QStringLiteral("typed")));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(edit->toPlainText().isEmpty());
    // The undo key is tried after the clear, when a text edit that kept its history would bring
    // the messages back.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(edit->toPlainText().isEmpty());
    QVERIFY(!clear->isEnabled() && !selectAll->isEnabled() && !copy->isEnabled());
}

void TestWindowActions::logPaneKeepsTheNewest5000Lines()
{
    LogPane pane;
    pane.resize(400, 200);
    pane.show();
    for (int i = 1; i <= 5003; ++i)
        pane.appendMessage(QStringLiteral("line %1").arg(i));
    QPlainTextEdit *edit = pane.textEdit();
    QCOMPARE(edit->document()->blockCount(), 5000);
    QCOMPARE(edit->document()->firstBlock().text(), QStringLiteral("line 4"));
    QCOMPARE(edit->document()->lastBlock().text(), QStringLiteral("line 5003"));
    QCOMPARE(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
}

void TestWindowActions::snapToGridIsOneUndoStepPerChange()
{
    MainWindow *window = newWindow();
    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("doc.transform")));
    }
    // Declared after the load, so that the steps compared below are only those made from here on.
    RecordedUndo undo;
    QAction *snap = action(window, "m_editSnapToGridAction");
    QVERIFY(snap->isChecked());
    Node *output = window->scene()->outputNodes().constFirst();
    // Moves the item directly, not by way of a command: the expected list holds no step for it.
    // This takes the output off the grid so that the second trigger has something to snap.
    output->setPos(output->pos() + QPointF(13, 7));
    // Snapping is on at first, so the first trigger turns it off and the second on again. Each
    // must leave exactly one finished step, also the second, which moves an item besides changing
    // the option.
    snap->trigger();
    snap->trigger();
    QCOMPARE(undo.steps(), QStringList({"snap off", "snap on"}));
    QCOMPARE(undo.finished(), 2);
    QVERIFY(window->scene()->snapToGrid());
    // Snapping on put the item back onto the grid: snapping it again moves nothing.
    const QPointF snapped = output->pos();
    // Whether a position is on the grid is tested without knowing the grid's size: snapping an
    // item that is already there must not move it.
    window->scene()->snapNodeToGrid(output);
    QCOMPARE(output->pos(), snapped);
    QVERIFY(window->isWindowModified());
}

// Snapping moves items off the grid by up to half a grid cell, out of the scene's
// rectangle of before: the scene and the fit follow them.
void TestWindowActions::turningSnapOnKeepsEveryItemInView()
{
    {
        GraphScene scene;
        // Turned off before the items are placed, or they might be snapped on the way in. The
        // option is stored with the document, since the window that loads it is expected to come
        // up with snapping off.
        scene.setSnapToGrid(false);
        auto *input = new InputNode(FileTypeDelimited, path("data.csv"), QString(), QStringLiteral("in"), 0, QString());
        scene.addItem(input);
        input->setCenterPos(QPointF(0, 0));
        auto *output = new OutputNode(FileTypeDelimited, path("out.csv"), QString(), QStringLiteral("out"));
        scene.addItem(output);
        // That is 108.8 to the right and 50.3 up. With a margin of 45 round the nodes, a scene
        // rectangle left as it was would end 63.8 short of the item's new right edge, so the test
        // notices if it is not recomputed.
        output->setCenterPos(QPointF(370, 170)); // goes to (478.8, 119.7)
        scene.addItem(new Connection(input, output));
        writeTestDocument(scene, path("off grid.transform"));
    }
    MainWindow *window = newWindow();
    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("off grid.transform")));
    }
    QAction *snap = action(window, "m_editSnapToGridAction");
    QVERIFY(!snap->isChecked());
    snap->trigger();

    GraphScene *scene = window->scene();
    QCOMPARE(scene->outputNodes().constFirst()->centerPos().x(), 478.8);
    // The scene's rectangle is the nodes' own with 45 added on each side, and has to be so again
    // as soon as snapping has moved them.
    QCOMPARE(scene->sceneRect(), scene->nodesBoundingRect().adjusted(-45, -45, 45, 45));
    GraphPane *pane = window->graphPane();
    // Maps the visible part of the view back into scene coordinates, so each node can be tested
    // for lying wholly within what the user sees. A changed scene rectangle without a new fit
    // would fail here.
    const QRectF shown = pane->mapToScene(pane->viewport()->rect()).boundingRect();
    for (const Node *node : scene->nodes(false))
        QVERIFY(shown.contains(node->sceneBoundingRect()));
}

// A window manager places the window at the size it has when it is first shown,
// and may answer a resize that comes later with that size: the stored size is the
// one first shown, and opening a document and laying out the panes keep it. The
// window comes back where it was stored, also close to the screen's top.
void TestWindowActions::theWindowShowsAtItsStoredSizeAndKeepsIt()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // With the offset below, the stored window fits the screen: 40 narrower and placed 10 in, it
    // leaves 30 pixels on the right; 50 shorter and placed 4 down, it leaves 46 at the bottom.
    // Nothing therefore gives the main window cause to adjust it.
    const QSize stored = available.size() - QSize(40, 50);
    const QPoint place = available.topLeft() + QPoint(10, 4);
    {
        // A plain QMainWindow that is never shown serves to produce the saved geometry in Qt's own
        // format.
        QMainWindow window;
        window.setGeometry(QRect(place, stored));
        // Calls the function of QSettings by its full name, past anything the derived class
        // declares under that name, so the value lands under the plain key.
        app()->settings()->QSettings::setValue(QStringLiteral("geometry"), window.saveGeometry());
    }
    // Has to exist before the window is made, as the first show happens within newWindow().
    ShownSizes shown;
    MainWindow *window = newWindow();
    QCOMPARE(shown.sizes, QList<QSize>{stored});
    QCOMPARE(window->geometry().topLeft(), place);
    // The screen is too narrow for the item pane beside the canvas: a document
    // without items keeps the pane hidden.
    writeEmptyDocument(path("empty.transform"));
    {
        ModalAnswerer answerer;
        QVERIFY(window->loadDocument(path("empty.transform")));
    }
    // Asks for a new layout and delivers the posted requests at once. If the panes needed more
    // room than the window has, this is where it would grow; the checks below find it unchanged
    // and not shown a second time.
    window->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), stored);
    QCOMPARE(shown.sizes.size(), 1);
    // The settings outlast this test, so the key is removed for those that follow.
    app()->settings()->QSettings::remove(QStringLiteral("geometry"));
}

void TestWindowActions::aStoredWindowTooLargeForTheScreenIsFitted()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QMainWindow stored;
        // Twice the available size in both directions, so the window cannot fit whatever the
        // screen is.
        stored.setGeometry(10, 10, available.width() * 2, available.height() * 2);
        app()->settings()->QSettings::setValue(QStringLiteral("geometry"), stored.saveGeometry());
    }
    MainWindow *window = newWindow();
    // As large as the screen allows, or as small as its panes allow.
    QVERIFY2(window->frameGeometry().height() <= available.height(), qPrintable(QString::number(window->height())));
    QVERIFY2(window->frameGeometry().width() <= available.width(), qPrintable(QString::number(window->width())));
    QVERIFY(window->x() >= available.x() && window->y() >= available.y());
    app()->settings()->QSettings::remove(QStringLiteral("geometry"));
}

void TestWindowActions::aWindowThatWouldNotFitOpensAtTheScreensSize_data()
{
    // The value picks the geometry stored before the window is made; for a first start the key
    // stays removed.
    QTest::addColumn<QString>("stored");
    // The screen is smaller than the 1400 x 900 of a first start.
    QTest::newRow("first start") << QString();
    // A geometry stored on a screen half as wide (as at twice the scale) is not restored.
    QTest::newRow("stored at another scale") << QStringLiteral("another scale");
    // Nor one that no desktop can hold (a damaged settings file), which would
    // overflow where it is fitted.
    QTest::newRow("damaged") << QStringLiteral("damaged");
}

namespace {

// Where a window is as it first shows, and whether it was placed there.
class FirstShow : public QObject
{
public:
    // Sees only the events of the object it is given. The test passes the application, which
    // covers the window made afterwards.
    explicit FirstShow(QObject *watched) { watched->installEventFilter(this); }
    QRect geometry;
    bool placed = false;
    // Makes the filter keep the first show alone. Later ones, as when the test changes the
    // window's state, leave the recorded geometry untouched.
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<MainWindow *>(watched);
        if (window && event->type() == QEvent::Show && !shown) {
            shown = true;
            geometry = window->geometry();
            // Qt sets this attribute when a widget is given a position explicitly. Unset, it would
            // mean that the place is left to the window manager.
            placed = window->testAttribute(Qt::WA_Moved);
        }
        return false;
    }
};

} // namespace

void TestWindowActions::aWindowThatWouldNotFitOpensAtTheScreensSize()
{
    QFETCH(QString, stored);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // States what the test presupposes: the screen must be too small for the first-start size in
    // at least one direction, or the window would have no reason to open maximised.
    QVERIFY(available.width() <= 1400 || available.height() <= 900);
    app()->settings()->QSettings::remove(QStringLiteral("geometry"));
    if (stored == QLatin1String("another scale")) {
        QMainWindow window;
        window.setGeometry(available.x() + 10, available.y() + 10, available.width() / 2, available.height() / 2);
        QByteArray geometry = window.saveGeometry();
        // Reading and writing share the buffer's position. Once the fields below are read, the
        // stream stands right behind them, at byte 46 (4 + 2 + 2 + 16 + 16 + 4 + 1 + 1), so the
        // next write replaces the stored screen width in place and leaves the rest of the geometry
        // as Qt wrote it.
        QBuffer buffer(&geometry);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QDataStream stream(&buffer);
        quint32 magic;
        quint16 major, minor;
        QRect frame, normal;
        qint32 screenNumber;
        quint8 maximized, fullScreen;
        stream >> magic >> major >> minor >> frame >> normal >> screenNumber >> maximized >> fullScreen;
        // The layout read above is that of format 3. Should Qt move to another, this fails instead
        // of letting the next line overwrite some other field.
        QCOMPARE(major, quint16(3));
        stream << qint32(QGuiApplication::primaryScreen()->geometry().width() / 2);
        app()->settings()->QSettings::setValue(QStringLiteral("geometry"), geometry);
    } else if (stored == QLatin1String("damaged")) {
        QByteArray geometry;
        QDataStream stream(&geometry, QIODevice::WriteOnly);
        // Fixes how the values are encoded, so the bytes written by hand have the form that Qt
        // reads back.
        stream.setVersion(QDataStream::Qt_4_0);
        // The size is ordinary, 1001 by 701 pixels, since a QRect includes both corners. Only the
        // position is extreme: adding anything to the right or bottom edge exceeds the range of
        // int.
        const QRect far(QPoint(INT_MAX - 1000, INT_MAX - 700), QPoint(INT_MAX, INT_MAX));
        // The same fields in the same order as the other case reads them, followed by the screen
        // width and the window's geometry. The width is the real one, so the geometry is not
        // turned down for its scale and its position has to be dealt with.
        stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << far << far << qint32(0) << quint8(0) << quint8(0)
               << qint32(QGuiApplication::primaryScreen()->geometry().width()) << far;
        app()->settings()->QSettings::setValue(QStringLiteral("geometry"), geometry);
    }
    // Placed on the primary screen before it shows: a window manager opens a window
    // not placed on a screen of its own choosing, and maximises it there.
    FirstShow firstShow(qApp);
    MainWindow *window = newWindow();
    QVERIFY(window->isMaximized());
    QVERIFY(firstShow.shown);
    QVERIFY(firstShow.placed);
    QCOMPARE(firstShow.geometry, available);
    // Also where no window manager maximises it, and when it leaves the maximised state.
    QVERIFY2(available.contains(window->normalGeometry()),
             qPrintable(QStringLiteral("%1 x %2").arg(window->normalGeometry().width()).arg(window->normalGeometry().height())));
    // Fitting the normal geometry may cost up to 10 pixels of width; a window shrunk further than
    // that would also lie within the screen but fail here.
    QVERIFY(window->normalGeometry().width() >= available.width() - 10);

    // A window manager that maximised the window before it framed it returns it to
    // the whole screen with the frame left out: the window comes back within the
    // screen, frame included.
    window->showNormal();
    // Sets up the state described above: the contents fill the available area, so a frame round
    // them sticks out. Maximising next makes this the geometry to return to, and the window's own
    // handle then brings it back behind the widget's back.
    window->setGeometry(available);
    window->showMaximized();
    window->windowHandle()->showNormal(); // as the manager does, not through the widget
    const auto shown = [window] {
        const QRect frame = window->frameGeometry();
        return QStringLiteral("%1,%2 %3 x %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    };
    // The correction follows the change of state through the event loop, so the test waits for it.
    // The text built above shows where the frame ended up if it never fits.
    QTRY_VERIFY2(available.contains(window->frameGeometry()), qPrintable(shown()));
    app()->settings()->QSettings::remove(QStringLiteral("geometry"));
}

void TestWindowActions::theFirstSessionOfAVersionEndsWithItsInstallPage()
{
    // Drops the first character of the version text, so that parsing starts at the number. The key
    // then joins the three parts without dots: 1.2.3 gives a key ending in v123, and a part that
    // is absent counts as 0.
    const QVersionNumber version = QVersionNumber::fromString(versionString().mid(1));
    const QString key = QStringLiteral("show_install_page_v%1%2%3")
                            .arg(version.majorVersion())
                            .arg(version.minorVersion())
                            .arg(version.microVersion());
    // Without the key, the session that follows counts as the first of its version.
    app()->settings()->QSettings::remove(key);
    // Made before the window and alive until the end of the test, since the page is opened no
    // later than when the session ends and has to be caught in both sessions.
    UrlRecorder opened({QStringLiteral("https")});
    newWindow();
    m_window.reset();
    QCOMPARE(opened.urls.size(), 1);
    // The query part is left out of the comparison, which settles only which page was opened.
    QCOMPARE(opened.urls.first().toString(QUrl::RemoveQuery), QStringLiteral("https://www.quarrow.example/install.html"));
    // Later sessions of the same version open nothing.
    newWindow();
    m_window.reset();
    QCOMPARE(opened.urls.size(), 1);
}

// Only the fixed argument goes to the application, while the real command line goes to Qt Test, so
// test names and options given there are not taken for the application's own. The array is a
// writable copy because argv is not const, and it ends in a null pointer as argv does.
int main(int argc, char *argv[])
{
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    // Constructed before the test object and so destroyed after it: the widgets need a living
    // application for as long as they exist.
    IsolatedApplication application(2, arguments);
    TestWindowActions test;
    // The result is nonzero when a test failed, which makes it the exit code of the process.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowactions.moc"
