/*
 * Drives one main window through its menu actions, pane signals and simulated keys and clicks,
 * then checks what the user would see: the undo and redo texts, the items in the scene, the
 * written CSV files and the balloon hints. A small document is loaded before each test, so the
 * undo history starts empty. Undo and redo install another scene, so items are looked up again
 * after them and pointers from before are not followed. Dialogs are answered by handlers
 * registered before the action that opens them. Hint flags, find options and the processing delay
 * live in application settings that the tests share, so tests set or restore them.
 */
#include "tests/app/isolatedapplication.h"
#include "tests/app/testdocuments.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/writtenfiles.h"

#include "app/application.h"
#include "app/autorecovery.h"
#include "app/finditemsdialog.h"
#include "app/mainwindow.h"
#include "core/options.h"
#include "core/ui/balloontip.h"
#include "graph/connection.h"
#include "graph/graphpane.h"
#include "graph/graphpanemenus.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/undoguard.h"
#include "panes/actionpane.h"
#include "widgets/actionbutton.h"
#include "graph/transformnode.h"
#include "panes/itempane.h"
#include "panes/itemwidget.h"
#include "panes/schemawidget.h"
#include "parameters/parameterwidget.h"
#include "widgets/delayededitplaintextedit.h"
#include "transforms/framework/parameter.h"
#include "settings/settings.h"
#include "settings/settingskeys.h"
#include "transforms/framework/transform.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>
#include <QScopeGuard>
#include <QStyleHints>
#include <QtTest>


// Editing the diagram from the window: each command undone and redone with its
// step's name, steps that change nothing, nested steps, and the Find Items window.
class TestWindowEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these private slots by name. The first two run once around the whole set,
    // init() and cleanup() around each test function and each of its data rows, and a slot ending
    // in _data fills the table for the test of the same name. Test functions run in the order
    // declared here.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void eachCommandIsOneStepUndoneAndRedone_data();
    void eachCommandIsOneStepUndoneAndRedone();
    void editThatChangesNothingLeavesNoStep();
    void nestedGuardsMakeOneStep();
    void outputRefusedWithoutASingleItem();
    void editOfAModifiedDiagramWritesTheRecoveryFile();
    void findByNameStepsThroughTheMatches();
    void findByCommentAndIdWithMatchingAll();
    void findLabelSaysWhatIsMissing_data();
    void findLabelSaysWhatIsMissing();
    void findWindowFollowsTheSceneUndoInstalls();
    void undoAndRedoWriteAgainTheFilesWrittenSince_data();
    void undoAndRedoWriteAgainTheFilesWrittenSince();
    void typingIntoAFieldIsOneStep_data();
    void typingIntoAFieldIsOneStep();
    void typingAgainAfterLeavingTheFieldIsAnotherStep();
    void onlyADragIsAMoveStep();
    void doubleClickOnAHintOverTheCanvasKeepsTheSelection();
    void outputHintAfterTheThirdTransform();
    void theMergeHintGoesOnceDatasetsAreMerged();
    void theMergeHintPointsAtADatasetItemNotOverAFullSizeItem();
    void noHintOverAnItemTakenFullSizeRightAfterItsClick();
    void hintsNotShownAreNotStored();
    void commentChangeHidesTheCanvasTip();
    void schemaChoicesWithoutNamesAreKept();
    void openingADocumentRunsNothingBeforeItsQuestions();
    void undoWaitsTheDelaySetInPreferences();

private:
    // The values travel through the test data as int, which needs no metatype for this private
    // enum.
    enum Command { AddNote, DropFile, DropText, AddSort, AddOutput, DeleteOutput, DisconnectInput, DuplicateBranch };
    void runCommand(int command);
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    // Asked of the window at each call, because undo and redo put a different scene in place. A
    // GraphScene or Node pointer kept across either of them is stale.
    GraphScene *scene() const { return m_window->scene(); }
    QString undoText() const { return action("m_editUndoAction")->text(); }
    QString redoText() const { return action("m_editRedoAction")->text(); }
    // The diagram's shape: its items and its connections.
    QString shape() const
    {
        // The names are sorted so that the scene's own item order, which may differ after an undo,
        // doesn't matter. An input joined to one output gives two names followed by " / 1".
        // Positions and comments leave no trace here, so tests of moves compare positions instead.
        QStringList items;
        for (const Node *node : scene()->nodes())
            items.append(node->displayName());
        items.sort();
        return items.join(',') + QStringLiteral(" / %1").arg(scene()->connections().size());
    }
    void selectOnly(Node *node)
    {
        scene()->clearSelection();
        node->setSelected(true);
    }
    // Null while no find window exists. A closed one is still found until its deferred deletion
    // has been delivered.
    FindItemsDialog *findDialog() const { return m_window->findChild<FindItemsDialog *>(); }
    QPushButton *findButton(const QString &text) const
    {
        // The text must match in full, with the ampersand of the shortcut, as in "Select &Next".
        for (QPushButton *button : findDialog()->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    QString findLabel() const { return findDialog()->findChild<QLabel *>("m_resultsLabel")->text(); }

    // Three orders, two pending, written to result.csv as they are read; every item
    // run, automatically or by hand.
    void openOrders(bool autoRun);
    void runAll();
    void waitForRun();
    // The transform put into the input's connection through the action pane.
    Node *insertTransform(const QString &name);
    void showPaneOf(Node *node);
    // The text field of the option with the label shown in the item pane (the
    // value cell of the first term of a filter), or the input's or output's field
    // whose tool tip starts with it.
    QWidget *optionField(const QString &label) const;
    static QString fieldText(const QWidget *field);
    // The first output of the current scene, or null when there is none. The table and status
    // checks dereference it, so they need a document that has an output.
    Node *output() const { return scene()->outputNodes().value(0); }
    // What the output's table would make of its file, and what the file holds.
    QString shownTable() const { return csvTextOf(*output()->dataset()); }
    QString resultFile() const { return readWrittenText(path("result.csv")); }
    void setDelayInPreferences(const QString &seconds);
    // Shows the window with every hint but the one of tipKey seen before; that one
    // is offered again, whatever an earlier test's diagram showed.
    bool showWindowOfferingOnly(const QString &tipKey);

    // Shared by all tests and removed with this object. Files from an earlier test are still
    // there, so a test that depends on a file being absent removes it first.
    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
};

void TestWindowEditing::initTestCase()
{
    // Without a delay the automatic runs start at once and the tests needn't wait for them. A test
    // that sets another delay has to put zero back before it ends.
    app()->settings()->setProcessingDelay(0.0);
    m_window = new MainWindow;
}

void TestWindowEditing::cleanupTestCase()
{
    m_window->setWindowModified(false);
    delete m_window;
}

void TestWindowEditing::init()
{
    // A fixed locale keeps number formats and the separators in fields independent of the machine.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The setting is applied when a document opens, so it has to come before loadDocument(). With
    // auto run off, the start document writes no file behind a test's back; tests that need
    // results open their own document with openOrders().
    app()->settings()->setOpenAutoRun(AutoRunDisable);
    writeFile(path("data.csv"), "a,b\r\n1,2\r\n");
    writeFile(path("more.csv"), "c,d\r\n3,4\r\n");
    writeCsvDocument(path("start.transform"), path("data.csv"), {path("result.csv")});
    ScriptedDialogs dialogs;
    QVERIFY(m_window->loadDocument(path("start.transform")));
    // A bare "&Undo" without a step name means an empty history. Tests count their steps from
    // here, for instance by expecting the action to be disabled after one undo.
    QCOMPARE(undoText(), QStringLiteral("&Undo"));
    QVERIFY(!action("m_editUndoAction")->isEnabled());
}

void TestWindowEditing::cleanup()
{
    // The item pane and its tables go before the next document replaces their items.
    scene()->clearSelection();
    // Two calls are needed: processEvents() lets the pane react to the cleared selection, but it
    // doesn't deliver the deletions that deleteLater() queued, so those are sent explicitly.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowEditing::eachCommandIsOneStepUndoneAndRedone_data()
{
    // The step is the name expected after "&Undo " and "&Redo ", compared literally. A command
    // that gets a new step name needs its row changed too.
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("command");
    QTest::newRow("note") << "add note" << int(AddNote);
    QTest::newRow("dropped file") << "add file(s)" << int(DropFile);
    QTest::newRow("dropped text") << "add clipboard" << int(DropText);
    QTest::newRow("transform") << "add 'Sort'" << int(AddSort);
    QTest::newRow("output") << "add output" << int(AddOutput);
    QTest::newRow("delete") << "delete" << int(DeleteOutput);
    QTest::newRow("disconnect") << "disconnect" << int(DisconnectInput);
    QTest::newRow("duplicate") << "duplicate branch" << int(DuplicateBranch);
}

void TestWindowEditing::runCommand(int command)
{
    // A note, a file or a text is dropped at a position and needs no selection. The other commands
    // act on what is selected: the first output for the deletion, the first input for the rest.
    if (command != AddNote && command != DropFile && command != DropText) {
        scene()->clearSelection();
        (command == DeleteOutput ? scene()->outputNodes() : scene()->inputNodes()).value(0)->setSelected(true);
    }
    ScriptedDialogs dialogs;
    switch (command) {
    case AddNote:
        emit m_window->graphPane()->menus()->noteRequested(QPointF(400, 400));
        break;
    case DropFile:
        emit m_window->graphPane()->filesDropped({QUrl::fromLocalFile(path("more.csv"))}, QPointF(0, 300));
        break;
    case DropText:
        emit m_window->graphPane()->textDropped(QStringLiteral("x,y\n1,2\n"), QPointF(0, 500));
        break;
    case AddSort:
        // The prototype is found by its display name. If none is called Sort, nothing is emitted,
        // and the caller notices because the diagram's shape stays the same.
        for (Transform *prototype : app()->transformPrototypes()) {
            if (prototype->displayName() == QLatin1String("Sort"))
                emit m_window->actionPane()->addedTransform(prototype);
        }
        break;
    case AddOutput:
        // The handler must be in place before the signal is emitted, since the file dialog opens
        // and is answered while the emit is still running. The cast relies on the dialog being
        // Qt's own QFileDialog.
        dialogs.handleDialog([this](QDialog *dialog) {
            qobject_cast<QFileDialog *>(dialog)->selectFile(path("second.csv"));
            return int(QDialog::Accepted);
        });
        emit m_window->actionPane()->outputFileClicked();
        break;
    case DeleteOutput:
        m_window->deleteAction()->trigger();
        break;
    case DisconnectInput:
        emit m_window->graphPane()->menus()->disconnectRequested(Node::AllConnections);
        break;
    case DuplicateBranch:
        // The slot is called by name through the meta-object, so renaming it still compiles and
        // fails at run time, when the shape is found unchanged.
        QMetaObject::invokeMethod(m_window, "onDuplicateBranch");
        break;
    }
}

void TestWindowEditing::eachCommandIsOneStepUndoneAndRedone()
{
    QFETCH(QString, step);
    QFETCH(int, command);
    // Shapes are compared as text, so no pointer into the scene has to outlive the undo and the
    // redo below.
    const QString before = shape();
    runCommand(command);
    const QString after = shape();
    QVERIFY2(after != before, qPrintable(after));
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(undoText(), QStringLiteral("&Undo %1").arg(step));

    // A single trigger must restore the old shape and leave undo disabled. A command that recorded
    // two steps would leave the action enabled even if the shape already looked right.
    action("m_editUndoAction")->trigger();
    QCOMPARE(shape(), before);
    QCOMPARE(redoText(), QStringLiteral("&Redo %1").arg(step));
    QVERIFY(!action("m_editUndoAction")->isEnabled());
    // The panes and the view follow the scene that undo installed.
    QCOMPARE(m_window->graphPane()->scene(), scene());

    action("m_editRedoAction")->trigger();
    QCOMPARE(shape(), after);
    QCOMPARE(undoText(), QStringLiteral("&Undo %1").arg(step));
    QVERIFY(!action("m_editRedoAction")->isEnabled());
    // Objects that the scene changes queued for deletion go now, within the test that made them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowEditing::editThatChangesNothingLeavesNoStep()
{
    // The document is opened a second time because init() loaded it with auto run off, and the
    // setting takes effect on opening. The note that follows gives the history one known step to
    // compare with.
    app()->settings()->setOpenAutoRun(AutoRunLeaveEnabled);
    QVERIFY(m_window->loadDocument(path("start.transform")));
    emit m_window->graphPane()->menus()->noteRequested(QPointF(400, 400));
    QCOMPARE(undoText(), QStringLiteral("&Undo add note"));
    // A run alone is no edit.
    scene()->run(0, false);
    {
        // A guard around no edit at all. Had it recorded a step, the undo text would read "comment
        // changed" instead of "add note", and the one undo below would not empty the history.
        UndoGuard guard(QStringLiteral("comment changed"));
    }
    QCOMPARE(undoText(), QStringLiteral("&Undo add note"));
    action("m_editUndoAction")->trigger();
    QVERIFY(!action("m_editUndoAction")->isEnabled());
}

void TestWindowEditing::nestedGuardsMakeOneStep()
{
    // The three moves add up to (100, 50): two of 50 to the right in the outer guard and one of 50
    // down in the inner. The outer guard gives the step its name, and one undo takes back the
    // whole sum.
    Node *input = scene()->inputNodes().value(0);
    const QPointF start = input->pos();
    {
        UndoGuard outer(QStringLiteral("move item(s)"));
        input->moveBy(50, 0);
        {
            UndoGuard inner(QStringLiteral("snap on"));
            input->moveBy(0, 50);
        }
        input->moveBy(50, 0);
    }
    QCOMPARE(undoText(), QStringLiteral("&Undo move item(s)"));
    action("m_editUndoAction")->trigger();
    // The input is fetched again because the pointer taken at the start belongs to the scene that
    // undo replaced.
    QCOMPARE(scene()->inputNodes().value(0)->pos(), start);
    QVERIFY(!action("m_editUndoAction")->isEnabled());
}

void TestWindowEditing::outputRefusedWithoutASingleItem()
{
    // Selecting everything gives more than one item, with the output among them, so there is no
    // single source for a new output. The message has to come instead of the file dialog; an empty
    // dialogs() list shows that none was opened.
    scene()->clearSelection();
    for (Node *node : scene()->nodes())
        node->setSelected(true);
    ScriptedDialogs dialogs;
    emit m_window->actionPane()->outputFileClicked();
    QCOMPARE(dialogs.texts(), QStringList{"To add an output you need to first select a single transform or input "
                                          "item in the Center pane."});
    QVERIFY(dialogs.dialogs().isEmpty());
    QCOMPARE(undoText(), QStringLiteral("&Undo"));
}

void TestWindowEditing::editOfAModifiedDiagramWritesTheRecoveryFile()
{
    // Three edits walk through the rule. The first finds an unmodified window and writes nothing,
    // the second finds a modified one and writes the state before itself, and the third comes too
    // soon after that to write again.
    const QString recovery = m_window->autoRecovery()->filePath();
    // A recovery file left from earlier would make the existence checks below meaningless.
    QFile::remove(recovery);
    // Just opened and unchanged: the document on disk is the copy.
    m_window->setWindowModified(false);
    emit m_window->graphPane()->menus()->noteRequested(QPointF(400, 400));
    QVERIFY(!QFile::exists(recovery));
    QVERIFY(m_window->isWindowModified());
    emit m_window->graphPane()->menus()->noteRequested(QPointF(600, 400));
    QVERIFY(QFile::exists(recovery));
    // It holds the diagram as it was before that edit: one note.
    QFile file(recovery);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("<note "), 1);
    // Closed so that the window is free to replace the file, and so that opening it again reads
    // from the start.
    file.close();
    // Not written again within the minute.
    emit m_window->graphPane()->menus()->noteRequested(QPointF(800, 400));
    // The scene now has three notes. A second writing would have stored the state before the
    // third, which has two, so a count of 1 shows the file is still the first one.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("<note "), 1);
    QFile::remove(recovery);
}

void TestWindowEditing::findByNameStepsThroughTheMatches()
{
    // Three inputs, top to bottom: sales.csv, costs.csv, sales2.csv.
    for (const QString &name : {QStringLiteral("sales.csv"), QStringLiteral("costs.csv"), QStringLiteral("sales2.csv")})
        writeFile(path(name), "a\r\n1\r\n");
    emit m_window->graphPane()->filesDropped({QUrl::fromLocalFile(path("sales.csv")), QUrl::fromLocalFile(path("costs.csv")),
                                              QUrl::fromLocalFile(path("sales2.csv"))},
                                             QPointF(0, 1000));
    action("m_viewFindAction")->trigger();
    QVERIFY(findDialog());
    QVERIFY(findDialog()->isVisible());
    auto *edit = findDialog()->findChild<QLineEdit *>("m_findLineEdit");
    edit->clear();
    // Typed in capitals to show that case is ignored by default: "SALES" finds sales.csv and
    // sales2.csv, but not costs.csv or the files of the start document. That makes two matches,
    // and the steps below go 1, 2, 1 by wrapping forward, then 2 by wrapping backward.
    QTest::keyClicks(edit, "SALES");
    QCOMPARE(findLabel(), QStringLiteral("Find items matching \"SALES\" IN names"));

    QTest::mouseClick(findButton("Select &Next"), Qt::LeftButton);
    QCOMPARE(scene()->nodes(true).size(), 1);
    QCOMPARE(scene()->nodes(true).constFirst()->displayName(), QStringLiteral("sales.csv"));
    QCOMPARE(findLabel(), QStringLiteral("Selected item 1 of 2 item(s) matching \"SALES\" IN names"));
    QTest::mouseClick(findButton("Select &Next"), Qt::LeftButton);
    QCOMPARE(scene()->nodes(true).constFirst()->displayName(), QStringLiteral("sales2.csv"));
    QTest::mouseClick(findButton("Select &Next"), Qt::LeftButton); // wraps
    QCOMPARE(scene()->nodes(true).constFirst()->displayName(), QStringLiteral("sales.csv"));
    QTest::mouseClick(findButton("Select &Previous"), Qt::LeftButton); // wraps back
    QCOMPARE(scene()->nodes(true).constFirst()->displayName(), QStringLiteral("sales2.csv"));
    QCOMPARE(findLabel(), QStringLiteral("Selected item 2 of 2 item(s) matching \"SALES\" IN names"));

    QTest::mouseClick(findButton("Select &All"), Qt::LeftButton);
    QCOMPARE(scene()->nodes(true).size(), 2);
    QCOMPARE(findLabel(), QStringLiteral("Selected 2 item(s) matching \"SALES\" IN names"));

    findDialog()->findChild<QCheckBox *>("m_caseSensitiveCheckBox")->setChecked(true);
    QCOMPARE(findLabel(), QStringLiteral("Selected 2 item(s) matching \"SALES\" IN names")); // until the next click
    QTest::mouseClick(findButton("Select &All"), Qt::LeftButton);
    QCOMPARE(findLabel(), QStringLiteral("No items matching \"SALES\" IN names"));
    QVERIFY(scene()->nodes(true).isEmpty());
    // The search options are stored, so a box left checked would carry over into the find windows
    // that later tests open.
    findDialog()->findChild<QCheckBox *>("m_caseSensitiveCheckBox")->setChecked(false);

    // Closing the window unchecks Find; the next one starts with the stored options.
    findDialog()->close();
    // Closing only queues the window's deletion. It has to be delivered before findDialog() can be
    // expected to return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!findDialog());
    QVERIFY(!action("m_viewFindAction")->isChecked());
    action("m_viewFindAction")->trigger();
    QCOMPARE(findDialog()->findChild<QLineEdit *>("m_findLineEdit")->text(), QStringLiteral("SALES"));
    // Unchecking the action differs from closing the window: the dialog is hidden but still
    // exists, so findDialog() finds it.
    action("m_viewFindAction")->trigger(); // unchecked: hidden, kept
    QVERIFY(findDialog() && !findDialog()->isVisible());
}

void TestWindowEditing::findByCommentAndIdWithMatchingAll()
{
    Node *input = scene()->inputNodes().value(0);
    Node *output = scene()->outputNodes().value(0);
    input->setComment(QStringLiteral("monthly figures"));
    output->setComment(QStringLiteral("figures for the board"));
    // Built directly on the scene, without the main window. It is not shown, so the checks below
    // ask isHidden(), which tells whether a child was hidden explicitly; isVisible() would be
    // false for every child of a dialog that isn't shown.
    FindItemsDialog dialog(nullptr, scene());
    dialog.findChild<QCheckBox *>("m_inNamesCheckBox")->setChecked(false);
    dialog.findChild<QCheckBox *>("m_inCommentsCheckBox")->setChecked(true);
    auto *edit = dialog.findChild<QLineEdit *>("m_findLineEdit");
    auto *matching = dialog.findChild<QComboBox *>("m_matchingComboBox");
    edit->setText(QStringLiteral("figures"));
    QVERIFY(matching->isHidden());
    // Terms are split at blanks, and extra blanks yield no empty terms: this text gives "figures"
    // and "board". With two terms the choice between AND and OR has a meaning, so the box appears;
    // with one it is hidden.
    edit->setText(QStringLiteral("  figures   board "));
    QVERIFY(!matching->isHidden());
    QCOMPARE(dialog.searchTerms(), (QStringList{"figures", "board"}));
    QCOMPARE(dialog.searchDescription(), QStringLiteral("\"figures\" AND \"board\" IN comments"));
    // With AND, only the output's comment has both words. With OR, index 1 of the box, the input's
    // "monthly figures" matches as well, which makes two.
    dialog.onSelectAll();
    QCOMPARE(scene()->nodes(true), QList<Node *>{output});
    matching->setCurrentIndex(1);
    QCOMPARE(dialog.searchDescription(), QStringLiteral("\"figures\" OR \"board\" IN comments"));
    dialog.onSelectAll();
    QCOMPARE(scene()->nodes(true).size(), 2);

    // Ids match as text.
    dialog.findChild<QCheckBox *>("m_inIdsCheckBox")->setChecked(true);
    edit->setText(QString::number(output->id()));
    QVERIFY(matching->isHidden());
    dialog.onSelectAll();
    // Checked with contains() rather than for equality, because the digits of one id can also
    // occur in another.
    QVERIFY(scene()->nodes(true).contains(output));
    edit->clear();
}

void TestWindowEditing::findLabelSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anyField");
    QTest::addColumn<bool>("anyKind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    // The first three rows each lack one requirement, and the label names it; the last has all
    // three. Text of blanks counts as no term.
    QTest::newRow("no terms") << "  " << true << true << "Type one or more search terms" << false;
    QTest::newRow("no field") << "a" << false << true << "Choose what to search in" << false;
    QTest::newRow("no kind") << "a" << true << false << "Choose type(s) of item to search" << false;
    QTest::newRow("ready") << "a" << true << true << "Find items matching \"a\" IN names" << true;
}

void TestWindowEditing::findLabelSaysWhatIsMissing()
{
    QFETCH(QString, text);
    QFETCH(bool, anyField);
    QFETCH(bool, anyKind);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    FindItemsDialog dialog(nullptr, scene());
    // All boxes are set explicitly, because a new dialog starts with the stored options and an
    // earlier test may have left others checked.
    for (const char *box : {"m_inIdsCheckBox", "m_inCommentsCheckBox", "m_inOptionsCheckBox", "m_inColNamesCheckBox",
                            "m_inDataCheckBox"})
        dialog.findChild<QCheckBox *>(box)->setChecked(false);
    dialog.findChild<QCheckBox *>("m_inNamesCheckBox")->setChecked(anyField);
    for (const char *box : {"m_inputsCheckBox", "m_transformsCheckBox", "m_outputsCheckBox", "m_notesCheckBox"})
        dialog.findChild<QCheckBox *>(box)->setChecked(anyKind);
    dialog.findChild<QLineEdit *>("m_findLineEdit")->setText(text);
    QCOMPARE(dialog.findChild<QLabel *>("m_resultsLabel")->text(), label);
    // The search buttons are enabled together, and only when the search can run. Close is left out
    // because it has to work in any state.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() != QLatin1String("&Close"))
            QCOMPARE(button->isEnabled(), enabled);
    }
    // Leaves a search that can work, names of inputs, and an empty text as the last choices, since
    // later find windows may start from them.
    dialog.findChild<QCheckBox *>("m_inputsCheckBox")->setChecked(true);
    dialog.findChild<QCheckBox *>("m_inNamesCheckBox")->setChecked(true);
    dialog.findChild<QLineEdit *>("m_findLineEdit")->clear();
}

void TestWindowEditing::findWindowFollowsTheSceneUndoInstalls()
{
    // trigger() toggles, so the action is first brought to unchecked; otherwise the trigger could
    // hide a find window instead of showing it.
    action("m_viewFindAction")->setChecked(false);
    action("m_viewFindAction")->trigger();
    QVERIFY(findDialog());
    emit m_window->graphPane()->menus()->noteRequested(QPointF(400, 400));
    // Kept for the comparison alone. After the undo the old scene may be on its way to deletion,
    // so this pointer must not be followed.
    GraphScene *before = scene();
    action("m_editUndoAction")->trigger();
    QVERIFY(scene() != before);
    QCOMPARE(findDialog()->scene(), scene());
    // Pending deletions are delivered before the search, so the result below has to come from the
    // new scene and not from one that is still lingering.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *edit = findDialog()->findChild<QLineEdit *>("m_findLineEdit");
    edit->setText(QStringLiteral("data"));
    QTest::mouseClick(findButton("Select &All"), Qt::LeftButton);
    QCOMPARE(scene()->nodes(true).size(), 1);
    findDialog()->close();
}

// A failed check in this helper or in the other void helpers returns from the helper alone. The
// calling test carries on, although it is recorded as failed, so later failures in the same test
// may be consequences of the first.
void TestWindowEditing::openOrders(bool autoRun)
{
    writeFile(path("orders.csv"), "order,status\r\n1,pending\r\n2,shipped\r\n3,pending\r\n");
    writeCsvDocument(path("orders.transform"), path("orders.csv"), {path("result.csv")});
    // Removed before the document opens, so the content compared at the end can't be left over
    // from an earlier test.
    QFile::remove(path("result.csv"));
    app()->settings()->setOpenAutoRun(autoRun ? AutoRunLeaveEnabled : AutoRunDisable);
    ScriptedDialogs dialogs;
    QVERIFY(m_window->loadDocument(path("orders.transform")));
    QCOMPARE(action("m_runAutoAction")->isChecked(), autoRun);
    if (!autoRun)
        runAll();
    waitForRun();
    QCOMPARE(resultFile(), QStringLiteral("order,status\n1,pending\n2,shipped\n3,pending\n"));
}

void TestWindowEditing::runAll()
{
    // Running by hand is tested only with auto run off; with it on, the trigger would prove
    // nothing about the manual command.
    QVERIFY(!action("m_runAutoAction")->isChecked());
    action("m_runEverythingAction")->trigger();
}

void TestWindowEditing::waitForRun()
{
    // Two waits are needed. isRunning() is also false before a run has begun, so the loop goes on
    // to wait until each item is up to date, which a run still to come has not yet made true. On
    // failure the message names the item.
    QTRY_VERIFY_WITH_TIMEOUT(!scene()->isRunning(), 20000);
    for (Node *node : scene()->nodes())
        QTRY_VERIFY2(node->status() == Node::UpToDate, qPrintable(node->displayName()));
}

Node *TestWindowEditing::insertTransform(const QString &name)
{
    scene()->clearSelection();
    // The selected connection tells the action pane where to put the transform, between the two
    // items it joins. The first connection is taken, which is the one from input to output while
    // the document has only those.
    scene()->connections().value(0)->setSelected(true);
    for (Transform *prototype : app()->transformPrototypes()) {
        if (prototype->displayName() == name)
            emit m_window->actionPane()->addedTransform(prototype);
    }
    // The first transform of that name is returned, or null if the name matches no prototype. The
    // pointer is good until the next undo or redo.
    for (TransformNode *node : scene()->transformNodes()) {
        if (node->displayName() == name)
            return node;
    }
    return nullptr;
}

void TestWindowEditing::showPaneOf(Node *node)
{
    selectOnly(node);
    // The pane follows the selection with a delay, so this waits until its widget belongs to the
    // node. Checking that a widget exists isn't enough: it could still be that of the item
    // selected before.
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->node() == node);
    // Widgets of the previous item may still be children of the pane while they wait for deletion.
    // Delivering it now keeps optionField() from returning one of their fields.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *TestWindowEditing::optionField(const QString &label) const
{
    ItemPane *pane = m_window->itemPane();
    for (QWidget *widget : pane->findChildren<QWidget *>()) {
        auto *option = dynamic_cast<ParameterWidget *>(widget);
        if (!option || !option->parameter() || option->parameter()->label() != label)
            continue;
        // An option shown as a table, such as a filter's terms, is edited in its cells, so the
        // field is the widget in row 0, column 2, not the option's own widget.
        if (auto *table = widget->findChild<QTableWidget *>())
            return table->cellWidget(0, 2);
        return widget;
    }
    // The fields of inputs and outputs, by their tool tip.
    for (QWidget *field : pane->findChildren<QWidget *>()) {
        // Only line edits and spin boxes qualify, so a label or button whose tool tip starts the
        // same way is passed over.
        if ((qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field))
            && field->toolTip().startsWith(label))
            return field;
    }
    return nullptr;
}

QString TestWindowEditing::fieldText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    // cleanText() leaves out a prefix, a suffix and surrounding blanks, so the value can be
    // compared with the digits that were typed. Other kinds of widget give an empty string.
    if (const auto *spin = qobject_cast<const QSpinBox *>(field))
        return spin->cleanText();
    return QString();
}

void TestWindowEditing::undoAndRedoWriteAgainTheFilesWrittenSince_data()
{
    // The runs by hand start from runAll() in the test, those with auto run from the edits
    // themselves. Deleting the filter makes the undone step a change of the diagram's shape
    // instead of an option.
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<bool>("deleteFilter"); // after its text was typed
    QTest::newRow("filter typed, auto run") << true << false;
    QTest::newRow("filter deleted, auto run") << true << true;
    QTest::newRow("filter typed, run by hand") << false << false;
}

void TestWindowEditing::undoAndRedoWriteAgainTheFilesWrittenSince()
{
    QFETCH(bool, autoRun);
    QFETCH(bool, deleteFilter);
    openOrders(autoRun);
    Node *filter = insertTransform("Filter");
    QVERIFY(filter);
    if (!autoRun)
        runAll();
    waitForRun();
    showPaneOf(filter);
    // The filter keeps the rows containing the text: of the orders 1 pending, 2 shipped and 3
    // pending, the file keeps 1 and 3. Deleting the filter below brings back order 2.
    QTest::keyClicks(optionField("Filtering"), "pending");
    if (!autoRun)
        runAll();
    waitForRun();
    QCOMPARE(resultFile(), QStringLiteral("order,status\n1,pending\n3,pending\n"));
    if (deleteFilter) {
        selectOnly(filter);
        m_window->deleteAction()->trigger();
        waitForRun();
        QCOMPARE(resultFile(), QStringLiteral("order,status\n1,pending\n2,shipped\n3,pending\n"));
    }

    // The same checks for both directions. The command brings back a diagram whose output has
    // another table than the file on disk, so the output must be stale at once and the next run
    // must write the file again. After the undo the file matches the older diagram, which is why
    // redo needs a run as well.
    for (const char *command : {"m_editUndoAction", "m_editRedoAction"}) {
        const QString written = resultFile();
        action(command)->trigger();
        QVERIFY(shownTable() != written);
        // Never shown as written while its file holds another table.
        QCOMPARE(output()->status(), int(Node::Stale));
        if (!autoRun) {
            QVERIFY(action("m_runChangedAction")->isEnabled());
            runAll();
        }
        waitForRun();
        // Compares the file with the output's own table instead of fixed text, as the expected
        // rows differ between undo and redo and between the data rows.
        QCOMPARE(resultFile(), shownTable());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowEditing::typingIntoAFieldIsOneStep_data()
{
    QTest::addColumn<QString>("item"); // the transform put after the input, or the input
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    // One row for each way a value is entered: a table cell, a plain text option, a number option
    // and a field of the input item, which is no transform option and is found by its tool tip.
    QTest::newRow("filter value cell") << "Filter" << "Filtering" << "pending";
    QTest::newRow("text option") << "New Col" << "New column name" << "shipped";
    QTest::newRow("number option") << "Header" << "Top rows to move" << "25";
    QTest::newRow("input field") << "input" << "Number of rows to ignore" << "12";
}

void TestWindowEditing::typingIntoAFieldIsOneStep()
{
    QFETCH(QString, item);
    QFETCH(QString, option);
    QFETCH(QString, typed);
    openOrders(true);
    Node *node = item == QLatin1String("input") ? scene()->inputNodes().value(0) : insertTransform(item);
    QVERIFY(node);
    waitForRun();
    showPaneOf(node);
    QWidget *field = optionField(option);
    QVERIFY(field);
    // The field may be disabled for a while after the pane appears, and keys sent to a disabled
    // widget are lost.
    QTRY_VERIFY(field->isEnabled());
    const QString before = fieldText(field);
    const QString undoBefore = undoText();
    // Selects the present content so that typing replaces it: a spin box holding 0 then gets 12
    // and not 012 or 120.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // The keys arrive one by one, so "pending" is seven changes of the field that have to end up
    // in one step.
    QTest::keyClicks(field, typed);
    QCOMPARE(fieldText(field), typed);
    QVERIFY(undoText() != undoBefore);
    QVERIFY(undoText().endsWith(QLatin1String(" change")));

    // One step took every key.
    action("m_editUndoAction")->trigger();
    // The text from before typing comes back after one undo. Had each key been a step of its own,
    // it would still name the change of the option.
    QCOMPARE(undoText(), undoBefore);
    // The node is looked up in the scene that undo installed. The cast gives both branches of the
    // conditional the same pointer type.
    node = item == QLatin1String("input") ? scene()->inputNodes().value(0)
                                          : static_cast<Node *>(scene()->transformNodes().value(0));
    showPaneOf(node);
    QCOMPARE(fieldText(optionField(option)), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowEditing::typingAgainAfterLeavingTheFieldIsAnotherStep()
{
    // Keyboard focus needs a window that is shown and active, and leaving the field is what this
    // test is about.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    openOrders(true);
    Node *filter = insertTransform("Filter");
    waitForRun();
    showPaneOf(filter);
    auto *cell = qobject_cast<QLineEdit *>(optionField("Filtering"));
    QVERIFY(cell);
    QTRY_VERIFY(cell->isEnabled());
    QTest::mouseClick(cell, Qt::LeftButton);
    QTRY_VERIFY(cell->hasFocus());
    QTest::keyClicks(cell, "pend");
    // A click in the table below the term and back: no edit between the two words.
    auto *table = qobject_cast<QTableWidget *>(cell->parentWidget()->parentWidget());
    QVERIFY(table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(table->viewport()->width() / 2, table->viewport()->height() - 3));
    QTRY_VERIFY(!cell->hasFocus());
    QTest::mouseClick(cell, Qt::LeftButton);
    QTRY_VERIFY(cell->hasFocus());
    // The click may put the cursor inside the word, so End makes sure "ing" follows "pend".
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClicks(cell, "ing");

    // Undo goes back word by word: first "ing" goes and "pend" remains, then "pend" goes and the
    // step that added the filter is next.
    action("m_editUndoAction")->trigger();
    showPaneOf(scene()->transformNodes().value(0));
    QCOMPARE(fieldText(optionField("Filtering")), QStringLiteral("pend"));
    action("m_editUndoAction")->trigger();
    QCOMPARE(undoText(), QStringLiteral("&Undo add 'Filter'"));
    m_window->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowEditing::onlyADragIsAMoveStep()
{
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Snapping has to be off during the drag, so that turning it on later has an off-grid item to
    // move. trigger() toggles, so it is used only if the action is checked.
    QAction *snap = action("m_editSnapToGridAction");
    if (snap->isChecked())
        snap->trigger();
    QVERIFY(!snap->isChecked());

    // The input dragged a little, off the grid; it stays selected.
    Node *input = scene()->inputNodes().value(0);
    GraphPane *canvas = m_window->graphPane();
    canvas->ensureVisible(input);
    const QPoint from = canvas->mapFromScene(input->centerPos());
    const QPoint to = from + QPoint(37, 23);
    const QPointF start = input->pos();
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The pointer moves in four steps, as a view sees a real drag. The offsets of the (37, 23) are
    // rounded to whole pixels, (9, 6) for the first, and the last step ends exactly at the target.
    // The events are built by hand so that they carry the left button as held, without which the
    // view would not take them for a drag.
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4,
                         canvas->viewport()->mapToGlobal(from + (to - from) * step / 4), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
    }
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(input->pos() != start);
    QVERIFY(input->isSelected());
    QCOMPARE(undoText(), QStringLiteral("&Undo move item(s)"));

    // Snapping moves the selected input: part of the snap's step, which ends.
    snap->trigger();
    QCOMPARE(undoText(), QStringLiteral("&Undo snap on"));
    const QPointF snapped = input->pos();
    QVERIFY(snapped != start + QPointF(37, 23));
    // A new edit while the moved input is still selected. It has to get its own step, neither
    // merged into the snap nor turned into a move.
    runCommand(AddSort);
    QCOMPARE(undoText(), QStringLiteral("&Undo add 'Sort'"));
    const QString withSort = shape();

    action("m_editUndoAction")->trigger();
    QVERIFY(!shape().contains(QLatin1String("Sort")));
    // Undoing the sort must leave the input where snapping put it; another position would mean
    // that the snap's move was recorded in the wrong step.
    QCOMPARE(scene()->inputNodes().value(0)->pos(), snapped);
    QCOMPARE(undoText(), QStringLiteral("&Undo snap on"));
    action("m_editRedoAction")->trigger();
    QCOMPARE(shape(), withSort);
    m_window->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestWindowEditing::showWindowOfferingOnly(const QString &tipKey)
{
    // The flags are set for all these hints first and cleared for tipKey afterwards. The order
    // matters, since tipKey is itself among them.
    for (const char *key : {SettingsKey::TipInputButton, SettingsKey::TipTransformButton,
                            SettingsKey::TipAdvancedTransform, SettingsKey::TipFilterTransform,
                            SettingsKey::TipOutputButton, SettingsKey::TipSelectMultiple, SettingsKey::TipHowDoI,
                            SettingsKey::TipRunUnprocessed})
        markTipShown(QLatin1String(key));
    app()->settings()->setValue(tipKey, false);
    m_window->resize(1200, 800);
    m_window->show();
    const bool exposed = QTest::qWaitForWindowExposed(m_window);
    // Removes a balloon that is already up, so that one found later comes from the test's own
    // command.
    BalloonTip::hideBalloon();
    return exposed;
}

void TestWindowEditing::doubleClickOnAHintOverTheCanvasKeepsTheSelection()
{
    QVERIFY(showWindowOfferingOnly(QLatin1String(SettingsKey::TipSelectMultiple)));
    // A second input: the window offers its hint on merging, pointing into the canvas.
    runCommand(DropFile);
    // A QPointer, because the hint is deleted on its own account once it closes; the pointer then
    // turns null and can be tested safely.
    QPointer<BalloonTip> hint = BalloonTip::current();
    QVERIFY(hint && hint->isVisible());
    GraphPane *canvas = m_window->graphPane();
    QCOMPARE(hint->parentWidget(), canvas);
    QCOMPARE(hint->accessibleName(), QStringLiteral("Merge datasets"));
    scene()->selectAll();
    const int selected = scene()->selectedItems().size();
    // At least the two inputs and the output are selected, which gives the clicks below something
    // to lose.
    QVERIFY(selected >= 3);

    // Its message, below the arrow, lies over the canvas's empty space.
    QLabel *message = nullptr;
    for (QLabel *label : hint->findChildren<QLabel *>()) {
        if (label->text().startsWith(QLatin1String("Select 2 or more")))
            message = label;
    }
    QVERIFY(message);
    // The point takes its x from the middle of the canvas and its y from the middle of the
    // message. The checks that follow confirm that it lies on the message, inside the viewport and
    // over no item, because a click on an item would change the selection for another reason.
    const QPoint point(canvas->mapToGlobal(canvas->rect().center()).x(),
                       message->mapToGlobal(message->rect().center()).y());
    QVERIFY(message->rect().contains(message->mapFromGlobal(point)));
    const QPoint onCanvas = canvas->viewport()->mapFromGlobal(point);
    QVERIFY(canvas->viewport()->rect().contains(onCanvas));
    QVERIFY(!canvas->itemAt(onCanvas));
    // The first click closes the hint; the second lands where it was, within the
    // double-click time however busy the machine.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    // The interval is global to the application, so the guard puts the old one back even when a
    // failed check leaves the function early.
    hints->setMouseDoubleClickInterval(30000);
    const auto restore = qScopeGuard([hints, doubleClick] { hints->setMouseDoubleClickInterval(doubleClick); });
    // Both clicks go to the native window handles and not to widgets, so they pass through Qt's
    // own dispatch, where two presses close in time and place become a double click.
    QTest::mouseClick(hint->windowHandle(), Qt::LeftButton, Qt::NoModifier, hint->mapFromGlobal(point));
    QVERIFY(!hint || !hint->isVisible());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, m_window->mapFromGlobal(point));
    QCOMPARE(scene()->selectedItems().size(), selected);
    QTRY_VERIFY(!hint);
    m_window->hide();
}

// Offered over the output button once the diagram has more than two transforms,
// and stored as seen only when it shows.
void TestWindowEditing::outputHintAfterTheThirdTransform()
{
    QVERIFY(showWindowOfferingOnly(QLatin1String(SettingsKey::TipOutputButton)));
    const QString key = QLatin1String(SettingsKey::TipOutputButton);
    // The output button on the test's screen, where the hint can show.
    m_window->setGeometry(0, 0, 900, 560);
    // After two transforms neither the balloon nor the stored flag may exist; the third one brings
    // both.
    for (int i = 0; i < 2; ++i)
        runCommand(AddSort);
    QVERIFY(!BalloonTip::isShowing());
    QVERIFY(!app()->settings()->flag(key));
    // The diagram writes already: the hint still teaches the button.
    QCOMPARE(scene()->outputNodes().size(), 1);
    runCommand(AddSort);
    QPointer<BalloonTip> hint = BalloonTip::current();
    QVERIFY(hint);
    QCOMPARE(hint->parentWidget(), m_window->actionPane()->outputButton());
    QCOMPARE(hint->accessibleName(), QStringLiteral("Output transformed dataset"));
    QVERIFY(hint->isVisible());
    QVERIFY(app()->settings()->flag(key));
    // Adding an output is what it asks: it goes.
    runCommand(AddOutput);
    QTRY_VERIFY(!hint);
    m_window->hide();
}

// The hint on merging closes when the user merges the datasets; a document that
// merges them, opened while the hint was never seen, shows it once.
void TestWindowEditing::theMergeHintGoesOnceDatasetsAreMerged()
{
    const QString key = QLatin1String(SettingsKey::TipSelectMultiple);
    QVERIFY(showWindowOfferingOnly(key));
    runCommand(DropFile);
    QPointer<BalloonTip> hint = BalloonTip::current();
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->accessibleName(), QStringLiteral("Merge datasets"));

    scene()->clearSelection();
    // All inputs are selected because Join takes its datasets from the selection. It is the act
    // the hint asks for, so the balloon must stop showing at once, while its deletion may come a
    // little later.
    for (Node *input : scene()->inputNodes())
        input->setSelected(true);
    for (Transform *prototype : app()->transformPrototypes()) {
        if (prototype->displayName() == QLatin1String("Join"))
            emit m_window->actionPane()->addedTransform(prototype);
    }
    QCOMPARE(scene()->transformNodes().size(), 1);
    QVERIFY(!BalloonTip::isShowing());
    QTRY_VERIFY(!hint);

    writeTestDocument(*scene(), path("merged.transform"));
    // Showing the hint has stored it as seen. The flag is cleared again, or the merged document
    // would open without offering it.
    app()->settings()->setValue(key, false);
    {
        ScriptedDialogs dialogs;
        QVERIFY(m_window->loadDocument(path("merged.transform")));
    }
    hint = BalloonTip::current();
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->accessibleName(), QStringLiteral("Merge datasets"));
    QVERIFY(app()->settings()->flag(key));
    BalloonTip::hideBalloon();
    m_window->hide();
}

// The hint on merging points at a dataset item of the diagram, also once the
// diagram has moved; it hides while an item is shown full size over the window,
// and shows again once it is back.
void TestWindowEditing::theMergeHintPointsAtADatasetItemNotOverAFullSizeItem()
{
    const QString key = QLatin1String(SettingsKey::TipSelectMultiple);
    QVERIFY(showWindowOfferingOnly(key));
    runCommand(DropFile);
    QPointer<BalloonTip> hint = BalloonTip::current();
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->accessibleName(), QStringLiteral("Merge datasets"));
    GraphPane *canvas = m_window->graphPane();
    // True if the point lies on the centre of one of the inputs. Up to 2 pixels of difference,
    // counted as horizontal plus vertical, allow for rounding in the mapping: an arrow at (101,
    // 51) still fits a centre at (100, 50). No point at all gives false.
    const auto onADatasetItem = [this, canvas](const std::optional<QPoint> &point) {
        if (!point)
            return false;
        const QPoint at = canvas->viewport()->mapFromGlobal(*point);
        for (const Node *input : scene()->inputNodes()) {
            const QPoint centre = canvas->mapFromScene(input->mapToScene(input->bodyRect().center()));
            if ((centre - at).manhattanLength() <= 2)
                return true;
        }
        return false;
    };
    QVERIFY(onADatasetItem(hint->pointedAt()));

    // The diagram moves (as when the item pane opens beside it and the diagram is
    // fitted to the room left): the arrow follows the item.
    const std::optional<QPoint> before = hint->pointedAt();
    // Scaling moves the items on screen while the scene stays the same. The arrow catches up
    // later, so the new position is waited for and then checked against the items again.
    canvas->scale(0.6, 0.6);
    QTRY_VERIFY(hint && hint->pointedAt() != before);
    QVERIFY(hint->isVisible() && onADatasetItem(hint->pointedAt()));

    selectOnly(scene()->inputNodes().value(0));
    QTRY_VERIFY(m_window->itemPane()->itemWidget() && m_window->itemPane()->itemWidget()->isVisible());
    QTRY_VERIFY(hint && hint->isVisible() && onADatasetItem(hint->pointedAt()));

    ItemWidget *pane = m_window->itemPane()->itemWidget();
    pane->showFullscreen(true);
    QVERIFY(pane->isFullScreen());
    // The hint still exists while it waits, hidden. The test on the pointer comes first in each
    // wait, as a deleted hint would otherwise be dereferenced.
    QTRY_VERIFY(hint && hint->isWaiting());
    QVERIFY(!hint->isVisible());
    pane->showFullscreen(false);
    QTRY_VERIFY(hint && hint->isVisible());
    QVERIFY(onADatasetItem(hint->pointedAt()));
    BalloonTip::hideBalloon();
    m_window->hide();
}

// F11 right after the click that brings an item's pane: the hint over the diagram
// is gone before the item's full-size window reaches the screen (the platform is
// asked to show a window just after the window is told it shows), and stays out of
// sight while the item is full size, whatever the checks of its target find.
void TestWindowEditing::noHintOverAnItemTakenFullSizeRightAfterItsClick()
{
    QVERIFY(showWindowOfferingOnly(QLatin1String(SettingsKey::TipSelectMultiple)));
    runCommand(DropFile);
    scene()->clearSelection();
    QPointer<BalloonTip> hint = BalloonTip::current();
    QVERIFY(hint && hint->isVisible());
    QApplication::setActiveWindow(m_window);

    // Installed on the application object, the filter sees events before their receivers do,
    // including the show event of a native window. It overrides a virtual function and declares no
    // signals or slots, so it works as a local class, where Q_OBJECT isn't possible.
    class ShowProbe : public QObject
    {
    public:
        ShowProbe() { qApp->installEventFilter(this); }
        ~ShowProbe() override { qApp->removeEventFilter(this); }
        // The windows the platform was asked to show, each with whether the hint
        // showed at that moment.
        QHash<QWindow *, bool> hintShowing;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // isWindowType() is true just for QWindow objects, which makes the cast below valid;
            // widgets get show events of their own and are skipped. A window shown twice keeps the
            // state of its last showing.
            if (event->type() == QEvent::Show && watched->isWindowType()) {
                const BalloonTip *balloon = BalloonTip::current();
                hintShowing.insert(static_cast<QWindow *>(watched), balloon && balloon->isVisible());
            }
            return false;
        }
    } probe;
    GraphPane *canvas = m_window->graphPane();
    const Node *input = scene()->inputNodes().value(0);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      canvas->mapFromScene(input->mapToScene(input->bodyRect().center())));
    ItemWidget *pane = m_window->itemPane()->itemWidget();
    QVERIFY(pane && pane->node() == input);
    // It shows with the next turn of the event loop, and the keys reach it then.
    QTRY_VERIFY(pane->isVisible());
    QTest::keyClick(pane, Qt::Key_F11);
    QTRY_VERIFY(pane->isFullScreen() && pane->isWindow());
    // Checked before the value, because value() returns false for a window that isn't in the
    // table, and the next check would then pass without anything having been recorded.
    QVERIFY(probe.hintShowing.contains(pane->windowHandle()));
    QVERIFY(!probe.hintShowing.value(pane->windowHandle()));
    // Several rounds of the balloon's own check interval, so that a periodic check which wrongly
    // brings the hint back has time to do so.
    for (int check = 0; check < 4; ++check) {
        QTest::qWait(BalloonTip::checkInterval());
        QVERIFY(hint && !hint->isVisible());
    }
    QTest::keyClick(pane, Qt::Key_Escape);
    QTRY_VERIFY(hint && hint->isVisible());
    BalloonTip::hideBalloon();
    m_window->hide();
}

// A window that is not shown shows no hint, and so stores none: neither on merging
// nor on writing.
void TestWindowEditing::hintsNotShownAreNotStored()
{
    m_window->hide();
    // Both flags start as unseen, and the edits below meet the conditions of both hints: two
    // inputs for merging, and four transforms, one Join and three Sorts, for the output. Only the
    // hidden window holds them back.
    for (const char *key : {SettingsKey::TipOutputButton, SettingsKey::TipSelectMultiple})
        app()->settings()->setValue(QLatin1String(key), false);
    runCommand(DropFile);
    scene()->clearSelection();
    for (Node *input : scene()->inputNodes())
        input->setSelected(true);
    for (Transform *prototype : app()->transformPrototypes()) {
        if (prototype->displayName() == QLatin1String("Join"))
            emit m_window->actionPane()->addedTransform(prototype);
    }
    for (int i = 0; i < 3; ++i)
        runCommand(AddSort);
    QCOMPARE(scene()->transformNodes().size(), 4);
    QCOMPARE(scene()->outputNodes().size(), 1);
    QVERIFY(!BalloonTip::isShowing());
    QVERIFY(!app()->settings()->flag(QLatin1String(SettingsKey::TipOutputButton)));
    QVERIFY(!app()->settings()->flag(QLatin1String(SettingsKey::TipSelectMultiple)));
}

// The canvas tip of an item holds its comment: a changed comment takes it away, and
// the next tip shows the new one.
void TestWindowEditing::commentChangeHidesTheCanvasTip()
{
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    Node *input = scene()->inputNodes().value(0);
    showPaneOf(input);
    GraphPane *canvas = m_window->graphPane();
    // Sends the tool tip request straight to the viewport, without waiting for a resting pointer.
    // The position is worked out at each call, since the canvas may have moved under the item.
    const auto hover = [canvas, input] {
        const QPoint at = canvas->mapFromScene(input->mapToScene(input->boundingRect().center()));
        QHelpEvent help(QEvent::ToolTip, at, canvas->viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas->viewport(), &help);
    };
    auto *tabs = m_window->itemPane()->itemWidget()->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    QVERIFY(tabs);
    tabs->setCurrentIndex(ItemWidget::CommentTab);
    auto *comment = m_window->itemPane()->findChild<DelayedEditPlainTextEdit *>(QStringLiteral("m_commentEdit"));
    QVERIFY(comment);
    QTest::keyClicks(comment, QStringLiteral("checked"));
    // The pointer rests on the item while the edit waits.
    hover();
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(!QToolTip::text().contains(QLatin1String("checked")));
    // Ends the wait of the delayed edit at once: the comment reaches the item, becomes a step and
    // takes the tip away. Before this the tip still shows the old comment.
    comment->flush();
    QCOMPARE(input->comment(), QStringLiteral("checked"));
    QCOMPARE(undoText(), QStringLiteral("&Undo comment changed"));
    QTRY_VERIFY(!QToolTip::isVisible());
    hover();
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QLatin1String("checked")), qPrintable(QToolTip::text()));
    QToolTip::hideText();
    m_window->hide();
}

// Choosing Yes for a schema and leaving the editor with a choice made but no names:
// the option goes back to No, and the choice is one undo step that the input keeps.
void TestWindowEditing::schemaChoicesWithoutNamesAreKept()
{
    Node *input = scene()->inputNodes().value(0);
    showPaneOf(input);
    // Looked up at each use, because the pane makes its widgets anew when another item is
    // selected, and a kept pointer would be stale.
    const auto schemaCombo = [this] {
        return m_window->itemPane()->itemWidget()->findChild<SchemaWidget *>()->comboBox();
    };
    ScriptedDialogs dialogs;
    int shownAction = -1;
    // Answers the editor that opens during the key press below: it clears the names, picks the
    // last choice for extra columns with End and accepts. The handler has to be registered before
    // the key is sent.
    dialogs.handleDialog([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("m_clearToolButton")), Qt::LeftButton);
        QTest::keyClick(dialog->findChild<QComboBox *>(QStringLiteral("m_extraColsComboBox")), Qt::Key_End);
        return int(QDialog::Accepted);
    });
    QTest::keyClick(schemaCombo(), Qt::Key_Down);
    QCOMPARE(dialogs.dialogs(), QStringList{"SchemaDialog"});
    QCOMPARE(schemaCombo()->currentText(), QStringLiteral("No"));
    QCOMPARE(undoText(), QStringLiteral("&Undo 'Use schema' change"));
    // The choice is kept as index 2 although the schema itself is not in use.
    QCOMPARE(static_cast<InputNode *>(input)->schema().extraColumnsAction, 2);
    QVERIFY(!static_cast<InputNode *>(input)->schema().inUse);

    // Another item's pane, then the input's again: Yes opens the editor with it.
    showPaneOf(scene()->outputNodes().value(0));
    showPaneOf(input);
    dialogs.handleDialog([&shownAction](QDialog *dialog) {
        shownAction = dialog->findChild<QComboBox *>(QStringLiteral("m_extraColsComboBox"))->currentIndex();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(schemaCombo(), Qt::Key_Down);
    // The variable starts at -1, so an editor that didn't open would fail here as well as one
    // showing another choice.
    QCOMPARE(shownAction, 2);
    QCOMPARE(schemaCombo()->currentText(), QStringLiteral("No"));

    // One undo brings the choice back to 0 and empties the history, so the editor opened the
    // second time and cancelled added no step.
    action("m_editUndoAction")->trigger();
    input = scene()->inputNodes().value(0);
    QCOMPARE(static_cast<InputNode *>(input)->schema().extraColumnsAction, 0);
    QCOMPARE(undoText(), QStringLiteral("&Undo"));
}

void TestWindowEditing::openingADocumentRunsNothingBeforeItsQuestions()
{
    openOrders(true);
    // Adding a note gives the undo below something to take back while auto run is on; that undo is
    // what leaves a run waiting when the next document opens.
    emit m_window->graphPane()->menus()->noteRequested(QPointF(400, 400));
    // The run after the undo waits a moment; another document is opened meanwhile.
    app()->settings()->setProcessingDelay(0.2);
    action("m_editUndoAction")->trigger();
    writeCsvDocument(path("other.transform"), path("orders.csv"), {path("other.csv")});
    QFile::remove(path("other.csv"));
    app()->settings()->setOpenAutoRun(AutoRunPromptToDisable);
    ScriptedDialogs dialogs;
    // Starts as true so that the check below also fails if the handler was not called.
    bool writtenDuringQuestion = true;
    QString listed;
    dialogs.handleDialog([&](QDialog *dialog) {
        // The question stays open a while, as a person reads it.
        QTest::qWait(500);
        // The question has been open for 500 ms and the waiting run was due after 200 ms, so a run
        // left over from the old document would have written the file by now.
        writtenDuringQuestion = QFile::exists(path("other.csv"));
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            listed += label->text();
        return ScriptedDialogs::clickButton(QStringLiteral("Keep auto run enabled"))(dialog);
    });
    const bool loaded = m_window->loadDocument(path("other.transform"));
    // Put back before the checks: a failed one returns at once, and the delay would stay for the
    // tests that follow.
    app()->settings()->setProcessingDelay(0.0);
    QVERIFY(loaded);
    QCOMPARE(dialogs.dialogs(), QStringList{"DisableAutoRunDlg"});
    QVERIFY(!writtenDuringQuestion);
    QVERIFY2(listed.contains(QLatin1String("(Write mode=Overwrite, doesn't exist)")), qPrintable(listed));
    // The undo step belonged to the earlier document, so the newly opened one starts with an empty
    // history.
    QVERIFY(!action("m_editUndoAction")->isEnabled());
    // Answered: now it runs.
    waitForRun();
    QVERIFY(QFile::exists(path("other.csv")));
}

void TestWindowEditing::setDelayInPreferences(const QString &seconds)
{
    ScriptedDialogs dialogs;
    dialogs.handleDialog([&](QDialog *dialog) {
        // Shown explicitly so that the spin box can take the focus and the keys.
        dialog->show();
        auto *delay = dialog->findChild<QDoubleSpinBox *>("m_delayDoubleSpinBox");
        // A dialog without this spin box is not the preferences; it is turned away, and the delay
        // compared at the end shows that nothing was set.
        if (!delay)
            return int(QDialog::Rejected);
        delay->setFocus();
        QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(delay, seconds);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>("m_buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // The click on OK has already closed the dialog, so its own result is passed on instead of
        // a fixed one.
        return dialog->result();
    });
    action("m_editPreferencesAction")->trigger();
    QVERIFY(dialogs.scriptUsed());
    QCOMPARE(app()->settings()->processingDelay(), seconds.toDouble());
}

void TestWindowEditing::undoWaitsTheDelaySetInPreferences()
{
    openOrders(true);
    Node *filter = insertTransform("Filter");
    waitForRun();
    showPaneOf(filter);
    QTest::keyClicks(optionField("Filtering"), "pending");
    waitForRun();
    QCOMPARE(resultFile(), QStringLiteral("order,status\n1,pending\n3,pending\n"));

    setDelayInPreferences("5");
    action("m_editUndoAction")->trigger();
    // With a delay of 5 seconds, half a second after the undo the output must still be stale. A
    // run that ignored the new setting would have brought it up to date by then.
    QTest::qWait(500);
    QCOMPARE(output()->status(), int(Node::Stale));
    // Zero makes the run after the redo start without delay, and it is also the value the other
    // tests expect to find.
    setDelayInPreferences("0");
    action("m_editRedoAction")->trigger();
    waitForRun();
    QCOMPARE(resultFile(), shownTable());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int main(int argc, char *argv[])
{
    // The application gets its own argument list, while the real command line goes to Qt Test
    // below, so test options such as a function name don't reach the application. The strings are
    // writable arrays, as argv is not const, and the list ends with null by convention. Both are
    // declared before the application and so outlive it.
    char newWindow[] = "-new_window";
    char *arguments[] = {argv[0], newWindow, nullptr};
    IsolatedApplication application(2, arguments);
    // Declared after the application, so it is destroyed first.
    TestWindowEditing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowediting.moc"
