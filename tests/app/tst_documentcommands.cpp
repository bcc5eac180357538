/*
 * Drives one real main window through its document actions and checks the results on disk, in the
 * title, in the modified flag and in the recent list. The window and its temporary folder are
 * shared by the test functions, so a test that uses the window first brings it to a known state,
 * by New or by loading a document. Modal dialogs are answered by scripted objects that must be
 * filled before the action is triggered, because the trigger returns only once the dialogs are
 * closed. Files stay in the folder from one test to the next, so tests either use names of their
 * own or remove leftovers first.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/modalanswerer.h"
#include "tests/app/testdocuments.h"
#include "tests/support/scripteddialogs.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/commandline.h"
#include "app/logpane.h"
#include "app/logtextedit.h"
#include "app/mainwindow.h"
#include "app/runlog.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/systeminfo.h"
#include "diagram/diagramedits.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "settings/settings.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The document commands of the window: Save and Save As with the names they
// propose, the question about unsaved changes answered each way, New, a failed
// open, closing, the auto-recovery document and the recent documents.
class TestDocumentCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the tests, init before each test function and data
    // row, and cleanupTestCase once at the end. The other slots run in the order declared, and one
    // whose name ends in _data supplies the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void saveOfAnUntitledDocumentProposesMyTransform();
    void saveAsGivesTheTransformSuffix_data();
    void saveAsGivesTheTransformSuffix();
    void saveAsAsksOnceAboutTheFileWritten_data();
    void saveAsAsksOnceAboutTheFileWritten();
    void saveAsIntoAMissingFolderIsRefused();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void newDocumentStartsUntitledAndUnmodified();
    void failedOpenLeavesTheWindowAsItWas();
    void titleNamesTheDocumentBeingLoaded_data();
    void titleNamesTheDocumentBeingLoaded();
    void savedDocumentReopensWithItsChanges();
    void closeKeepsTheRecoveryFileUnlessAccepted();
    void recoveryFileLeftByACrashIsOfferedAtStart_data();
    void recoveryFileLeftByACrashIsOfferedAtStart();
    void recentSubmenuOpensAndClears();
    void recentSubmenuOfAStartedWindowSaysWhatItsEntriesDo();
    void notesAreSavedWithTheDocument();
    void textTypedJustBeforeIsSavedAndUndoneFirst();
    void savingElsewhereUpdatesWhatDependedOnTheFolder_data();
    void savingElsewhereUpdatesWhatDependedOnTheFolder();

private:
    // Native separators make the result comparable with documentPath() and with the texts of
    // messages. The name may hold a subfolder written with a forward slash, as in
    // "first/Paris.csv".
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    // Looks the action up by its object name. The name must exist in the window, as the callers
    // use the result without a null check.
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    // An untitled, modified diagram holding one note.
    void makeUntitledDiagram()
    {
        ScriptedDialogs dialogs;
        // The window may still be modified from an earlier test, in which case New asks about it.
        // When it is unmodified the answer is simply not used. The object lives only for this
        // function, so the caller can then set up its own.
        dialogs.answer(QMessageBox::Discard);
        action("m_fileNewAction")->trigger();
        m_window->scene()->addItem(new NoteNode(1, QStringLiteral("a note"), 0, Qt::yellow));
        // The note went straight into the scene, so the flag is set by hand rather than relying on
        // the scene to report the new item.
        m_window->setWindowModified(true);
    }
    // Builds a handler that picks the given file in a file dialog, or cancels the dialog when the
    // name is empty. If proposed is given, it receives the name the dialog showed at first; it is
    // written when the dialog opens, so the string must outlive the handler.
    static ScriptedDialogs::DialogHandler choose(const QString &file, QString *proposed = nullptr)
    {
        return [file, proposed](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (proposed)
                *proposed = QDir::toNativeSeparators(files->selectedFiles().value(0));
            // The proposal has been recorded by now, so a cancelled dialog still reports it.
            if (file.isEmpty())
                return int(QDialog::Rejected);
            // Must come after the proposal is read, because it replaces the name that
            // selectedFiles() returns.
            files->selectFile(file);
            return int(QDialog::Accepted);
        };
    }

    // Removed with its contents when the test object is destroyed, which is after cleanupTestCase
    // has deleted the window.
    QTemporaryDir m_dir;
    // Owned by this class: made in initTestCase, deleted in cleanupTestCase, and the same window
    // for the tests in between.
    MainWindow *m_window = nullptr;
};

void TestDocumentCommands::initTestCase()
{
    // The input file that the documents written by writeCsvDocument refer to in most tests here;
    // it has to exist before the first of them is loaded.
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n");
    m_window = new MainWindow;
}

void TestDocumentCommands::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
}

void TestDocumentCommands::init()
{
    // Keeps anything formatted through the default locale the same on every machine, since message
    // texts are compared word for word.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Loading a document should not start a run unless a test wants one. Setting it here also
    // undoes the change made by titleNamesTheDocumentBeingLoaded before the next test or row.
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    // This is a file path inside the temporary folder, and its folder part is what counts: the
    // first test expects MyTransform.transform to be proposed beside "x", not below it.
    app()->setLastDocumentDir(path("x"));
}

void TestDocumentCommands::saveOfAnUntitledDocumentProposesMyTransform()
{
    makeUntitledDiagram();
    ScriptedDialogs dialogs;
    QString proposed;
    dialogs.handleDialog(choose(path("first.transform"), &proposed));
    action("m_fileSaveAction")->trigger();
    QCOMPARE(proposed, path("MyTransform.transform"));
    QCOMPARE(m_window->documentPath(), path("first.transform"));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(QFile::exists(path("first.transform")));
    // The document just saved heads this list, although the submenu tested further down leaves the
    // open document out.
    QCOMPARE(m_window->recentDocuments().menuEntries().value(0), path("first.transform"));
    QVERIFY(m_window->windowTitle().startsWith("first.transform"));

    // Saving again writes to the same file without asking.
    m_window->setWindowModified(true);
    action("m_fileSaveAction")->trigger();
    // The list still holds the file dialog of the first save, so a size of 1 means that the second
    // save opened none.
    QCOMPARE(dialogs.dialogs().size(), 1);
    QVERIFY(!m_window->isWindowModified());
}

void TestDocumentCommands::saveAsGivesTheTransformSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "plain" << "plain.transform";
    // The trailing dot is taken as the start of an empty suffix: the result has one dot, not
    // "dotted..transform".
    QTest::newRow("ending in a dot") << "dotted." << "dotted.transform";
    // A foreign suffix is replaced, not extended to "other.csv.transform".
    QTest::newRow("another suffix") << "other.csv" << "other.transform";
    // The suffix is recognised whatever its case, and the name is then kept exactly as typed.
    QTest::newRow("the suffix in capitals") << "upper.TRANSFORM" << "upper.TRANSFORM";
}

// Whatever the name typed, the document is saved under one that the program opens,
// from the command line as well.
void TestDocumentCommands::saveAsGivesTheTransformSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    makeUntitledDiagram();
    ScriptedDialogs dialogs;
    dialogs.handleDialog(choose(path(typed)));
    action("m_fileSaveAsAction")->trigger();
    // These four names are used nowhere else in the shared folder. A file left under one of them
    // would bring up the question about replacing it.
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(m_window->documentPath(), path(saved));
    QVERIFY(QFile::exists(path(saved)));
    // In the first three rows the name typed differs from the one saved and must not appear on
    // disk; for "upper.TRANSFORM" both are the same file, which must exist.
    QCOMPARE(QFile::exists(path(typed)), typed == saved);
    RunLog log;
    // The first argument stands in the place of the program name, as in argv, so the document is
    // the second.
    const CommandLineOptions options = parseCommandLine({"quarrow", path(saved)}, log);
    QVERIFY2(options.documentError.isEmpty(), qPrintable(options.documentError));
}

// The name typed is not always the file written (another suffix gives way to the
// document's): the file dialog asks nothing, and the one question, when there is
// one, names the file that would be replaced. Other files are never touched.
void TestDocumentCommands::saveAsAsksOnceAboutTheFileWritten_data()
{
    QTest::addColumn<QStringList>("existing"); // files there before, with older content
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    // Typing both.txt writes both.transform, so the question must name the latter even though the
    // file typed exists too.
    QTest::newRow("both names exist, replace") << QStringList{"both.txt", "both.transform"} << "both.txt"
                                               << "both.transform" << true << int(QMessageBox::Yes);
    QTest::newRow("both names exist, keep") << QStringList{"both.txt", "both.transform"} << "both.txt"
                                            << "both.transform" << true << int(QMessageBox::No);
    // Nothing is replaced here, so no question comes and the answer column is not used.
    QTest::newRow("only the name typed exists") << QStringList{"solo.txt"} << "solo.txt" << "solo.transform"
                                                << false << int(QMessageBox::No);
    // The reverse case: kept.csv does not exist, so a check of the typed name would find nothing
    // to ask, yet kept.transform would be overwritten.
    QTest::newRow("a new name with another suffix")
        << QStringList{"kept.transform"} << "kept.csv" << "kept.transform" << true << int(QMessageBox::Yes);
    QTest::newRow("document name typed, replace") << QStringList{"name.transform"} << "name.transform"
                                                  << "name.transform" << true << int(QMessageBox::Yes);
    QTest::newRow("document name typed, keep") << QStringList{"name.transform"} << "name.transform"
                                               << "name.transform" << true << int(QMessageBox::No);
}

void TestDocumentCommands::saveAsAsksOnceAboutTheFileWritten()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    makeUntitledDiagram();
    // Rows share names, such as both.transform in the first two, so what the previous row wrote
    // has to go before the older files are laid out.
    for (const QString &name : {typed, written})
        QFile::remove(path(name));
    for (const QString &name : existing)
        writeFile(path(name), "older");
    // Gives an empty array for a file that is missing or cannot be opened, so a non-empty result
    // also shows that the file exists.
    const auto content = [this](const QString &name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ScriptedDialogs dialogs;
    // Starts as true so that the check after the trigger fails if the file dialog never opens.
    bool dialogAsks = true;
    dialogs.handleDialog([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        dialogAsks = !files->testOption(QFileDialog::DontConfirmOverwrite);
        files->selectFile(path(typed));
        return int(QDialog::Accepted);
    });
    // An answer is queued only where a question is expected; in the other row the list of texts
    // must stay empty.
    if (asked)
        dialogs.answer(QMessageBox::StandardButton(answer));
    action("m_fileSaveAsAction")->trigger();
    QVERIFY(!dialogAsks);
    if (asked) {
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("'%1' already exists.\nDo you want to replace it?").arg(path(written))});
        QCOMPARE(dialogs.messages().constFirst().icon, QMessageBox::Warning);
        // With No as the default, pressing Enter keeps the existing file.
        QCOMPARE(dialogs.messages().constFirst().defaultButton, QMessageBox::No);
    } else {
        QCOMPARE(dialogs.texts(), QStringList());
    }
    // Without a question the save goes ahead whatever the answer column says: "only the name typed
    // exists" carries No but is saved.
    const bool saved = !asked || answer == QMessageBox::Yes;
    // A refused replacement leaves the diagram untitled and still modified, as it was before Save
    // As.
    QCOMPARE(m_window->documentPath(), saved ? path(written) : QString());
    QCOMPARE(m_window->isWindowModified(), !saved);
    const QByteArray writtenContent = content(written);
    QVERIFY(!writtenContent.isEmpty());
    // The older text must be gone exactly when the document was saved. In the "keep" rows both
    // sides are false, as the file still reads "older".
    QCOMPARE(writtenContent != "older", saved);
    for (const QString &name : existing) {
        if (name != written)
            QCOMPARE(content(name), QByteArray("older"));
    }
    // Reached only by the kept.csv row, where the name typed neither existed before nor is the
    // file written.
    if (typed != written && !existing.contains(typed))
        QVERIFY(!QFile::exists(path(typed)));
}

// The folder "nowhere" is never created. saveAs() is called directly, not through the action, so
// that its result can be checked: false, with the diagram left untitled and modified.
void TestDocumentCommands::saveAsIntoAMissingFolderIsRefused()
{
    makeUntitledDiagram();
    ScriptedDialogs dialogs;
    dialogs.handleDialog(choose(path("nowhere/doc.transform")));
    QVERIFY(!m_window->saveAs());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Folder '%1' does not exist.").arg(path("nowhere"))});
    QVERIFY(m_window->documentPath().isEmpty());
    QVERIFY(m_window->isWindowModified());
}

void TestDocumentCommands::unsavedChangesQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile");
    // Whether the caller of askSaveChanges() may continue with what would drop the document.
    // Choosing Save and then cancelling the file dialog counts as not going on.
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("save, dialog cancelled") << int(QMessageBox::Save) << false << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << false << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestDocumentCommands::unsavedChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(bool, goesOn);
    makeUntitledDiagram();
    // The first row writes this file, and the rows after it check that it is absent.
    QFile::remove(path("asked.transform"));
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::StandardButton(answer));
    // Queued in every row but needed only after Save. An empty name makes the handler cancel the
    // file dialog.
    dialogs.handleDialog(choose(chooseFile ? path("asked.transform") : QString()));
    QCOMPARE(m_window->askSaveChanges(), goesOn);
    QCOMPARE(dialogs.messages().value(0).text, QStringLiteral("Save changes?"));
    QCOMPARE(dialogs.messages().value(0).defaultButton, QMessageBox::Cancel);
    QCOMPARE(QFile::exists(path("asked.transform")), chooseFile);
    // The flag is cleared only by a save that was carried out. After Discard it is still set: the
    // function reports that the caller may go on and leaves the document alone.
    QCOMPARE(m_window->isWindowModified(), answer != QMessageBox::Save || !chooseFile);
    // Whatever the answer, the question itself must not clear the diagram; the one note is still
    // there.
    QCOMPARE(m_window->scene()->nodes().size(), 1);
}

void TestDocumentCommands::newDocumentStartsUntitledAndUnmodified()
{
    // This document has one input and one output, which gives the two nodes counted below.
    writeCsvDocument(path("csv.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("csv.transform")));
    m_window->setWindowModified(true);
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Cancel);
    action("m_fileNewAction")->trigger();
    QCOMPARE(m_window->documentPath(), path("csv.transform")); // cancelled
    QCOMPARE(m_window->scene()->nodes().size(), 2);

    // The Cancel queued before was used up by the first New, so this answer meets the second
    // question.
    dialogs.answer(QMessageBox::Discard);
    action("m_fileNewAction")->trigger();
    QVERIFY(m_window->documentPath().isEmpty());
    QVERIFY(m_window->scene()->nodes().isEmpty());
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(action("m_viewZoomFitAction")->isChecked());
    // The document just closed is a recent one to open again.
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    QVERIFY(menu->isEnabled());
    QStringList offered;
    // Entry texts are resolved against the application folder, so an entry shown as a relative
    // path still compares equal. Other entries, such as the one that clears the menu, become
    // meaningless paths here, which does no harm to a search for one name.
    for (const QAction *entry : menu->actions())
        offered << QDir::toNativeSeparators(absolutePath(entry->text(), app()->appDirectory()));
    QVERIFY2(offered.contains(path("csv.transform")), qPrintable(offered.join('\n')));
    QVERIFY(action("m_fileOpenRecentAction")->isEnabled());
}

void TestDocumentCommands::failedOpenLeavesTheWindowAsItWas()
{
    writeCsvDocument(path("good.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("good.transform")));
    m_window->setWindowModified(true);
    // The elements are left unclosed, so parsing fails after a start that looks like a document.
    writeFile(path("bad.transform"), "<?xml version=\"1.0\"?><transform_document><unclosed>");
    const QByteArray badBytes = "<?xml version=\"1.0\"?><transform_document><unclosed>";

    ScriptedDialogs dialogs;
    QVERIFY(!m_window->loadDocument(path("bad.transform")));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().constFirst().icon, QMessageBox::Critical);
    QCOMPARE(m_window->documentPath(), path("good.transform"));
    QCOMPARE(m_window->scene()->nodes().size(), 2);
    QVERIFY(m_window->isWindowModified());

    // Save still writes the document the window shows, to its own file.
    action("m_fileSaveAction")->trigger();
    QVERIFY(!m_window->isWindowModified());
    // Had the failed load left its path in the window, Save would have overwritten bad.transform.
    // Its unchanged bytes show that Save went to good.transform.
    QFile bad(path("bad.transform"));
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), badBytes);

    // A path that is not there is reported and never made.
    QVERIFY(!m_window->loadDocument(path("missing.transform")));
    QVERIFY(!QFile::exists(path("missing.transform")));
    QCOMPARE(m_window->documentPath(), path("good.transform"));
    QVERIFY(!m_window->isWindowModified());

    // File > Open of a data file, in a window with a document and in an empty one:
    // the error, and nothing changed.
    for (bool empty : {false, true}) {
        // The window with a document comes first. By the second pass it has been found unmodified,
        // so New asks nothing and no answer is queued.
        if (empty) {
            ScriptedDialogs discard;
            action("m_fileNewAction")->trigger();
        }
        const QString title = m_window->windowTitle();
        // A new object for each pass, so the count of messages starts from zero.
        ScriptedDialogs opening;
        opening.handleDialog(choose(path("data.csv")));
        action("m_fileOpenAction")->trigger();
        QCOMPARE(opening.messages().size(), 1);
        QVERIFY2(opening.texts().value(0).startsWith(QStringLiteral("Format error '")),
                 qPrintable(opening.texts().value(0)));
        // The data file begins with "a,b", which is no XML, so the error is placed at the very
        // first character.
        QVERIFY2(opening.texts().value(0).contains(QStringLiteral("at line 1 column 1.")),
                 qPrintable(opening.texts().value(0)));
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(m_window->windowTitle(), title);
        QCOMPARE(m_window->documentPath(), empty ? QString() : path("good.transform"));
        QCOMPARE(m_window->scene()->nodes().size(), empty ? 0 : 2);
    }
}

// While a document loads (its questions are asked, its automatic run runs), the
// title names it, unmodified: not the previous document, and no "*" from clearing
// that one. The load marks the window modified only at its end, by its own rule.
void TestDocumentCommands::titleNamesTheDocumentBeingLoaded_data()
{
    QTest::addColumn<QString>("before"); // "untitled", "modified document"
    QTest::addColumn<bool>("recovery");
    QTest::newRow("from an untitled window") << "untitled" << false;
    QTest::newRow("from a modified document") << "modified document" << false;
    QTest::newRow("the auto-recovery document") << "untitled" << true;
}

void TestDocumentCommands::titleNamesTheDocumentBeingLoaded()
{
    QFETCH(QString, before);
    QFETCH(bool, recovery);
    // windowTitle() returns the text with its "[*]" placeholder, which Qt replaces only for
    // display. This does the same replacement on a copy, to compare what a user sees.
    const auto shownTitle = [this] {
        return m_window->windowTitle().replace(QStringLiteral("[*]"),
                                               m_window->isWindowModified() ? QStringLiteral("*") : QString());
    };
    if (before == "untitled") {
        ScriptedDialogs discard;
        discard.answer(QMessageBox::Discard);
        action("m_fileNewAction")->trigger();
    } else {
        writeCsvDocument(path("previous.transform"), path("data.csv"), {});
        QVERIFY(m_window->loadDocument(path("previous.transform")));
        // Gives the old title both a name and a "*", the two things that must not show while the
        // next document loads.
        m_window->setWindowModified(true);
    }
    // The document's input is missing, and its output would be written: two
    // questions while it loads, and a run at the end.
    const QString loaded = recovery ? m_window->autoRecovery()->filePath() : path("loaded.transform");
    writeCsvDocument(loaded, path("gone.csv"), {path("loaded out.csv")});
    // A failed check returns from the function at once, so the removal is tied to leaving the
    // scope. The recovery file must not stay behind for later tests.
    const auto removeRecovery = qScopeGuard([&] {
        if (recovery)
            QFile::remove(loaded);
    });
    app()->settings()->setOpenAutoRun(AutoRunPromptToDisable);
    const QString product = QStringLiteral("Quarrow %1").arg(versionString());
    // The auto-recovery document counts as untitled, so its title is the product name alone, while
    // the other rows expect "loaded.transform - " before it.
    const QString expected = (recovery ? QString() : QStringLiteral("loaded.transform - ")) + product;

    QStringList titles;
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Cancel); // no new input file
    dialogs.handleDialog([&](QDialog *dialog) {
        titles.append(shownTitle());
        // clickButton() returns a handler, which is called here at once. The title is taken before
        // the click, while the load is still waiting for the answer.
        return ScriptedDialogs::clickButton(QStringLiteral("Keep auto run enabled"))(dialog);
    });
    // Context object of the connection. The slot refers to local variables, and the scene outlives
    // this function, so the connection has to end with it; being declared after them, this object
    // is destroyed first.
    QObject watching;
    connect(m_window->scene(), &GraphScene::showProgress, &watching, [&](int percent) {
        // Progress is reported repeatedly, and zero marks the start of the run, so a run adds one
        // title.
        if (percent == 0)
            titles.append(shownTitle());
    });
    QVERIFY(m_window->loadDocument(loaded));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.dialogs(), QStringList{"DisableAutoRunDlg"});
    // Exactly two titles: one from the auto run dialog and one from the start of the run.
    QCOMPARE(titles, QStringList({expected, expected}));
    // The auto-recovery document is always marked modified, another only by a change.
    QCOMPARE(shownTitle(), recovery ? expected + "*" : expected);
}

void TestDocumentCommands::savedDocumentReopensWithItsChanges()
{
    writeCsvDocument(path("reopen.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("reopen.transform")));
    Node *input = m_window->scene()->inputNodes().value(0);
    QVERIFY(input);
    input->setComment(QStringLiteral("remember me"));
    m_window->setWindowModified(true);
    ScriptedDialogs dialogs;
    action("m_fileSaveAction")->trigger();
    QVERIFY(dialogs.messages().isEmpty());

    QVERIFY(m_window->loadDocument(path("reopen.transform")));
    // The node is fetched again because input belonged to the diagram before the reload. The
    // comment found now can only have come from the file.
    QCOMPARE(m_window->scene()->inputNodes().value(0)->comment(), QStringLiteral("remember me"));
    QVERIFY(!m_window->isWindowModified());
}

void TestDocumentCommands::closeKeepsTheRecoveryFileUnlessAccepted()
{
    makeUntitledDiagram();
    AutoRecovery *recovery = m_window->autoRecovery();
    // Writes the recovery file directly, so that there is one for the close to keep or remove.
    QVERIFY(recovery->save(*m_window->scene(), true, QString(), BatchSettings(), true));
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Cancel);
    QCloseEvent refused;
    // Sending the event runs the window's close handling and leaves the verdict readable in the
    // event, without QWidget::close() hiding the window that later tests use. An event starts out
    // accepted, so a refusal must come from the handler.
    QCoreApplication::sendEvent(m_window, &refused);
    QVERIFY(!refused.isAccepted());
    QVERIFY(QFile::exists(recovery->filePath()));

    writeCsvDocument(path("closing.transform"), path("data.csv"), {path("result.csv")});
    // A document with a file gives the close a path to store as the previous one, which is checked
    // at the end.
    QVERIFY(m_window->loadDocument(path("closing.transform")));
    m_window->setWindowModified(true);
    dialogs.answer(QMessageBox::Discard);
    QCloseEvent accepted;
    QCoreApplication::sendEvent(m_window, &accepted);
    QVERIFY(accepted.isAccepted());
    QVERIFY(!QFile::exists(recovery->filePath()));
    const QString stored = app()->settings()->previousPath();
    QCOMPARE(absolutePath(stored, app()->appDirectory()), path("closing.transform"));
}

void TestDocumentCommands::recoveryFileLeftByACrashIsOfferedAtStart_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("opened") << true;
    QTest::newRow("declined") << false;
}

void TestDocumentCommands::recoveryFileLeftByACrashIsOfferedAtStart()
{
    QFETCH(bool, accept);
    {
        // Plays an instance that crashed: its own diagram and its own AutoRecovery, under another
        // instance name than the window's, write a recovery file that nobody removes.
        GraphScene diagram;
        diagram.addItem(new NoteNode(7, QStringLiteral("unsaved work"), 0, Qt::yellow));
        AutoRecovery crashed(QString(), QStringLiteral("crashed"));
        QVERIFY(crashed.save(diagram, true, QString(), BatchSettings(), true));
        QFile file(crashed.filePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moves the file's time back 600 seconds, which the question reports as 10 minutes. The
        // file has to be open for its time to be set.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    } // the instance ended without removing its file

    // The question is asked while the window is being constructed, so its answer has to be in
    // place before that.
    ModalAnswerer answerer;
    answerer.add(accept ? ModalAnswerer::click("OK") : ModalAnswerer::click("Cancel"));
    auto second = std::make_unique<MainWindow>();
    QCOMPARE(answerer.texts,
             QStringList{"An automatic recovery file was created 10 minute(s) ago. Do you wish to open it?"});
    QCOMPARE(second->scene()->nodes().size(), accept ? 1 : 0);
    // Even an opened recovery file leaves the document untitled, so that a later save asks for a
    // name instead of writing to the recovery file.
    QVERIFY(second->documentPath().isEmpty());
    QCOMPARE(second->isWindowModified(), accept);
    QVERIFY(!second->recentDocuments().menuEntries().contains(second->autoRecovery()->filePath()));

    // Taken by the second window: the next start offers nothing.
    ModalAnswerer later;
    // Holds for the declined row as well: a recovery file refused once is not offered again.
    auto third = std::make_unique<MainWindow>();
    QVERIFY(later.texts.isEmpty());
    for (MainWindow *window : {second.get(), third.get()}) {
        // Clearing the flag lets the window close without the question about unsaved changes, to
        // which no answer is queued here.
        window->setWindowModified(false);
        window->close();
    }
}

void TestDocumentCommands::recentSubmenuOpensAndClears()
{
    writeCsvDocument(path("recent1.transform"), path("data.csv"), {path("result.csv")});
    writeCsvDocument(path("recent2.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("recent1.transform")));
    QVERIFY(m_window->loadDocument(path("recent2.transform")));
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    QVERIFY(menu->isEnabled());
    // The open document is not offered, so although recent2 was loaded last, the first entry is
    // recent1.
    QAction *entry = menu->actions().value(0);
    QCOMPARE(QDir::toNativeSeparators(absolutePath(entry->text(), app()->appDirectory())), path("recent1.transform"));
    QVERIFY(action("m_fileOpenRecentAction")->isEnabled());

    ScriptedDialogs dialogs;
    m_window->setWindowModified(false);
    entry->trigger();
    QCOMPARE(m_window->documentPath(), path("recent1.transform"));
    m_window->setWindowModified(false);
    // Objects given to deleteLater() normally go when the event loop runs next. Carrying that out
    // here means the menu's actions are read below after the deletions caused by the trigger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An entry whose file went away after the menu was built.
    QFile::remove(path("recent2.transform"));
    // With recent1 open, the first entry is recent2, whose file has just been removed.
    menu->actions().value(0)->trigger();
    QCOMPARE(dialogs.texts().value(0).left(1), QStringLiteral("'"));
    // Only the start and the end of the message are compared, which leaves open how the path in
    // front of the file name is written.
    QVERIFY(dialogs.texts().value(0).endsWith("recent2.transform' not found."));
    QCOMPARE(m_window->documentPath(), path("recent1.transform"));

    writeCsvDocument(path("recent2.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("recent2.transform")));
    QVERIFY(menu->isEnabled());
    menu->actions().constLast()->trigger(); // Clear Menu
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!menu->isEnabled());
    QVERIFY(action("m_fileOpenRecentAction")->isEnabled()); // the dialog still lists them
}

// The status tips of a window's menus are set from their tool tips as it starts:
// the recent entries it starts with still say what they do.
void TestDocumentCommands::recentSubmenuOfAStartedWindowSaysWhatItsEntriesDo()
{
    writeCsvDocument(path("earlier.transform"), path("data.csv"), {path("result.csv")});
    QVERIFY(m_window->loadDocument(path("earlier.transform")));
    ModalAnswerer answerer;
    auto later = std::make_unique<MainWindow>();
    const auto *menu = later->findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"));
    QStringList tips;
    for (const QAction *entry : menu->actions()) {
        // A separator does nothing, so it has no tip to check.
        if (!entry->isSeparator())
            tips << entry->statusTip();
    }
    // At least one document and the entry that clears the menu. Without this check an empty list
    // of documents would pass the loop below.
    QVERIFY(tips.size() >= 2);
    // takeLast() also removes the clearing entry's tip, so the loop sees only those of documents.
    QCOMPARE(tips.takeLast(), QStringLiteral("Clear recent transform template documents menu."));
    for (const QString &tip : qAsConst(tips))
        QCOMPARE(tip, QStringLiteral("Open this transform template document."));
    later->setWindowModified(false);
    later->close();
}

void TestDocumentCommands::notesAreSavedWithTheDocument()
{
    makeUntitledDiagram();
    // Cleared so that the flag found after the dialog can only come from the change of the notes.
    m_window->setWindowModified(false);
    ScriptedDialogs dialogs;
    // Fills the first editor found, plain or rich, so the test does not depend on which kind the
    // notes dialog uses.
    dialogs.handleDialog([](QDialog *dialog) {
        const QList<QPlainTextEdit *> edits = dialog->findChildren<QPlainTextEdit *>();
        if (!edits.isEmpty())
            edits.constFirst()->setPlainText(QStringLiteral("why this diagram exists"));
        const QList<QTextEdit *> richEdits = dialog->findChildren<QTextEdit *>();
        if (!richEdits.isEmpty())
            richEdits.constFirst()->setPlainText(QStringLiteral("why this diagram exists"));
        return int(QDialog::Accepted);
    });
    action("m_fileNotesAction")->trigger();
    QCOMPARE(m_window->notes(), QStringLiteral("why this diagram exists"));
    QVERIFY(m_window->isWindowModified());
    // The diagram has no file yet, so saveCurrent() opens the file dialog and needs this handler.
    dialogs.handleDialog(choose(path("noted.transform")));
    QVERIFY(m_window->saveCurrent());
    // A new document must start without the notes of the last one. It also ensures that the notes
    // seen after the load were read from the file.
    makeUntitledDiagram();
    QCOMPARE(m_window->notes(), QString());
    QVERIFY(m_window->loadDocument(path("noted.transform")));
    QCOMPARE(m_window->notes(), QStringLiteral("why this diagram exists"));
}

void TestDocumentCommands::textTypedJustBeforeIsSavedAndUndoneFirst()
{
    makeUntitledDiagram();
    m_window->scene()->noteNodes().value(0)->setSelected(true);
    const auto typeInNote = [this](const QString &text) {
        // The pane shows its widget for the selected note some time after the selection, so this
        // keeps processing events until the widget is there. It is looked up on each call, as it
        // may have been replaced in between.
        QTRY_VERIFY(m_window->itemPane()->itemWidget());
        auto *edit = m_window->itemPane()->itemWidget()->findChild<QPlainTextEdit *>(QStringLiteral("m_textEdit"));
        QVERIFY(edit);
        // Typing at the end appends: "a note" becomes "a note typed", and the second call makes it
        // "a note typed again".
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    };
    typeInNote(" typed");
    ScriptedDialogs dialogs;
    dialogs.handleDialog(choose(path("typed.transform")));
    action("m_fileSaveAction")->trigger(); // at once, before the edit's delay ends
    QCOMPARE(m_window->scene()->noteNodes().value(0)->comment(), QStringLiteral("a note typed"));

    QCoreApplication::processEvents();
    typeInNote(" again");
    // The pending text has to become an undo step before the undo itself runs. Otherwise the undo
    // would reach past " again" to an earlier change.
    action("m_editUndoAction")->trigger(); // undoes what was typed last
    QCOMPARE(m_window->scene()->noteNodes().value(0)->comment(), QStringLiteral("a note typed"));
    QCOMPARE(action("m_editRedoAction")->text(), QStringLiteral("&Redo comment changed"));
    action("m_editRedoAction")->trigger();
    QCOMPARE(m_window->scene()->noteNodes().value(0)->comment(), QStringLiteral("a note typed again"));

    // The save came before " again" was typed, so the file holds the shorter text.
    QVERIFY(m_window->loadDocument(path("typed.transform")));
    QCOMPARE(m_window->scene()->noteNodes().value(0)->comment(), QStringLiteral("a note typed"));
}

void TestDocumentCommands::savingElsewhereUpdatesWhatDependedOnTheFolder_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run") << true;
    QTest::newRow("run by hand") << false;
}

// An output that names its files by a column of relative names writes them beside
// the document: in a new document it fails, as nothing is beside it yet. Saving the
// document, or saving it in another folder, leaves the output needing an update,
// and Auto Run writes the files; the input, which read nothing of the document's
// place, is not read again. The output's log line and the run's summary agree.
void TestDocumentCommands::savingElsewhereUpdatesWhatDependedOnTheFolder()
{
    QFETCH(bool, autoRun);
    // Both rows write into these folders, so they are emptied first; files from the first row
    // would make the later checks for existing files pass for nothing. They must exist, as saving
    // into a missing folder is refused.
    for (const QString &folder : {QStringLiteral("first"), QStringLiteral("second")}) {
        QDir(path(folder)).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
    }
    // Paris.csv stands in two of the three rows, so the output makes two files, not three.
    writeFile(path("cities.csv"), "city,amount\r\nParis.csv,1\r\nRome.csv,2\r\nParis.csv,3\r\n");
    {
        ScriptedDialogs discard;
        discard.answer(QMessageBox::Discard);
        action("m_fileNewAction")->trigger();
    }
    ScriptedDialogs dialogs;
    QAction *autoRunAction = action("m_runAutoAction");
    // Keeps the steps of the setup from starting runs of their own.
    autoRunAction->setChecked(false);
    GraphScene *scene = m_window->scene();
    Node *input = addInputFiles(*scene, {path("cities.csv")}).value(0);
    QVERIFY(input);
    // addOutput() is given no source, so the input is first made the one selected item.
    scene->clearSelection();
    input->setSelected(true);
    auto *output = static_cast<OutputNode *>(addOutput(*scene, path("cities out.csv"), FileTypeDelimited));
    QVERIFY(output);
    // This run comes before the files column is set, because that column is taken from the input's
    // dataset.
    action("m_runEverythingAction")->trigger();
    output->setOutputType(OutputMultipleFiles);
    output->setFilesColumn(input->dataset()->columnRef(ColumnIndex(0)));
    // Writing the files should not bring up a question.
    output->setConfirmFiles(false);
    // Marks the output for another run with its new settings, which either Auto Run or the Run
    // Unprocessed action then picks up.
    output->setStatus(Node::Stale, false);
    if (autoRun)
        autoRunAction->setChecked(true);
    else
        action("m_runChangedAction")->trigger();
    QCOMPARE(output->status(), int(Node::Error));
    // Row 1 is the first row of data, without the header line. The run stops being useful there
    // because "Paris.csv" is relative and the document has no folder yet.
    QVERIFY2(output->warningsText(true).startsWith(QStringLiteral(
                 "Relative file path for 'Paris.csv' at row 1, but .transform not saved for it to be relative to.")),
             qPrintable(output->warningsText(true)));
    const auto logLines = [this] { return m_window->logPane()->textEdit()->toPlainText().split(QLatin1Char('\n')); };
    // The earlier full run logged this output too, so the last matching line is the one of the
    // failed run.
    const QString outputLine = logLines().filter(QStringLiteral("  Processed Output ")).constLast();
    QVERIFY2(outputLine.endsWith(QStringLiteral(", Error - has warnings")), qPrintable(outputLine));
    QCOMPARE(logLines().filter(QStringLiteral(" item(s) with warnings")).constLast(),
             QStringLiteral("1 item(s) with warnings"));

    // Counts how often an input was read by its lines in the log; the number taken before the save
    // must still hold after the output has run again.
    const auto inputReads = [&] { return logLines().filter(QStringLiteral("  Processed Input ")).size(); };
    const int readsBefore = inputReads();
    dialogs.handleDialog(choose(path("first/cities.transform")));
    action("m_fileSaveAction")->trigger();
    QCOMPARE(m_window->documentPath(), path("first/cities.transform"));
    if (!autoRun) {
        // Shown as needing an update, for Run Unprocessed.
        QCOMPARE(output->status(), int(Node::Stale));
        QVERIFY(!QFile::exists(path("first/Paris.csv")));
        QVERIFY(action("m_runChangedAction")->isEnabled());
        action("m_runChangedAction")->trigger();
    }
    // Checked without waiting: with Auto Run the files have been written by the time the save
    // action returns.
    QCOMPARE(output->status(), int(Node::UpToDate));
    QVERIFY(!output->hasWarnings());
    QVERIFY(QFile::exists(path("first/Paris.csv")) && QFile::exists(path("first/Rome.csv")));
    QCOMPARE(inputReads(), readsBefore);

    // Saved in another folder, the files follow the document.
    dialogs.handleDialog(choose(path("second/cities.transform")));
    action("m_fileSaveAsAction")->trigger();
    if (!autoRun)
        action("m_runChangedAction")->trigger();
    QVERIFY(QFile::exists(path("second/Paris.csv")) && QFile::exists(path("second/Rome.csv")));

    // Saved where it is, nothing needs an update.
    const int linesBefore = logLines().size();
    // Set by hand, so that finding it cleared at the end shows that the save took place.
    m_window->setWindowModified(true);
    action("m_fileSaveAction")->trigger();
    QCOMPARE(output->status(), int(Node::UpToDate));
    // A run would add lines to the log, so an unchanged count means that none was started.
    QCOMPARE(logLines().size(), linesBefore);
    QVERIFY(!m_window->isWindowModified());
}

int main(int argc, char *argv[])
{
    // An array and not a literal, because argv needs writable characters.
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    // The application gets its own two arguments, while the real command line goes to Qt Test
    // below, so test options are not read as the program's. The arrays are declared first and
    // therefore outlive the application, as Qt requires of argv.
    IsolatedApplication application(2, arguments);
    TestDocumentCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentcommands.moc"
