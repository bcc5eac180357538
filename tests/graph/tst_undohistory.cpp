/*
 * Checks the undo history by making steps on a scene and comparing labels, counts and the live
 * scene afterwards. An UndoGuard reaches the history through the global undo host, so each test
 * sets it first and clears it before the history is destroyed. Undo and redo put another scene
 * object in place of the live one; code has to ask liveScene() again instead of keeping the old
 * pointer. Unchanged diagrams leave no step, and typing in one field is gathered into one.
 */
#include "scenefixture.h"

#include "graph/notenode.h"
#include "graph/undoguard.h"
#include "graph/undohistory.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// One undoable edit of the live scene: a note more.
void addNoteStep(UndoHistory &history, const QString &text = QStringLiteral("add note"))
{
    // The guard has to open before the change and close after it, so that the change falls inside
    // the step. The scene then owns the note.
    UndoGuard guard(text);
    history.liveScene()->addItem(new NoteNode);
}

} // namespace

class TstUndoHistory : public QObject
{
    Q_OBJECT

private slots:
    // Lets QSignalSpy store the GraphScene pointers that value<GraphScene *>() reads back.
    void initTestCase() { qRegisterMetaType<GraphScene *>(); }
    void undoAndRedoSwapTheLiveScene();
    void atMostTenStepsAreKept();
    void editThatChangesNothingLeavesNoStep();
    void editAfterUndoDropsWhatCouldBeRedone();
    void nestedGuardsMakeOneStep();
    void restoredSceneKeepsItsTablesAndRunsLater();
    void noUndoWhileTheSceneRuns();
    void keysTypedIntoOneFieldAreOneStep();
};

void TstUndoHistory::undoAndRedoSwapTheLiveScene()
{
    // On the heap, because the replaced scene gets deleted after the swap; the QPointer turns null
    // when that happens.
    auto *scene = new GraphScene;
    QPointer<GraphScene> original(scene);
    UndoHistory history(scene);
    setUndoHost(&history);
    QSignalSpy swapped(&history, &UndoHistory::liveSceneChanged);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo"));
    QCOMPARE(history.redoLabel(), QStringLiteral("&Redo"));

    addNoteStep(history);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo add note"));
    QVERIFY(!history.canRedo());

    history.undo();
    // One step but two entries: undo also stores the state it leaves, so that redo can return to
    // it.
    QCOMPARE(history.count(), 2);
    QCOMPARE(swapped.size(), 1);
    QCOMPARE(swapped.at(0).at(1).value<GraphScene *>(), original.data());
    QVERIFY(history.liveScene() != original);
    QVERIFY(history.liveScene()->nodes().isEmpty());
    QVERIFY(!history.canUndo());
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo"));
    QCOMPARE(history.redoLabel(), QStringLiteral("&Redo add note"));
    // The scene that was live is in no entry: it goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(original.isNull());

    history.redo();
    QCOMPARE(history.liveScene()->noteNodes().size(), 1);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo add note"));
    QVERIFY(!history.canRedo());
    setUndoHost(nullptr);
    history.clear();
    // The history does not delete the live scene, so the test does.
    delete history.liveScene();
}

void TstUndoHistory::atMostTenStepsAreKept()
{
    GraphScene scene;
    UndoHistory history(&scene);
    setUndoHost(&history);
    for (int i = 0; i < 11; ++i)
        addNoteStep(history, QStringLiteral("step %1").arg(i));
    // Eleven steps were made, 0 to 10; the oldest goes and the label still names the newest.
    QCOMPARE(history.count(), UndoHistory::MaxSnapshots);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo step 10"));
    setUndoHost(nullptr);
}

void TstUndoHistory::editThatChangesNothingLeavesNoStep()
{
    SceneFixture f("a>t t>o");
    UndoHistory history(&f.scene);
    setUndoHost(&history);
    addNoteStep(history);
    {
        // A step around a run only: statuses change, the diagram does not.
        UndoGuard guard(QStringLiteral("'Column' change"));
        f.scene.run(0, false);
    }
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo add note"));
    setUndoHost(nullptr);
}

void TstUndoHistory::editAfterUndoDropsWhatCouldBeRedone()
{
    auto *scene = new GraphScene;
    UndoHistory history(scene);
    setUndoHost(&history);
    addNoteStep(history, QStringLiteral("first"));
    addNoteStep(history, QStringLiteral("second"));
    history.undo();
    QVERIFY(history.canRedo());
    addNoteStep(history, QStringLiteral("third"));
    QVERIFY(!history.canRedo());
    QCOMPARE(history.index(), -1);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo third"));
    // Two undos are enough to reach the empty scene: first and third are left, and second was
    // dropped with the redo states.
    history.undo();
    history.undo();
    QCOMPARE(history.liveScene()->noteNodes().size(), 0);
    QVERIFY(!history.canUndo());
    setUndoHost(nullptr);
    GraphScene *live = history.liveScene();
    history.clear();
    delete live;
}

void TstUndoHistory::nestedGuardsMakeOneStep()
{
    GraphScene scene;
    UndoHistory history(&scene);
    setUndoHost(&history);
    {
        UndoGuard outer(QStringLiteral("duplicate branch"));
        scene.addItem(new NoteNode);
        UndoGuard inner(QStringLiteral("add note"));
        scene.addItem(new NoteNode);
    }
    // inner is destroyed before outer, so both notes fall into the outer step.
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo duplicate branch"));
    setUndoHost(nullptr);
}

void TstUndoHistory::restoredSceneKeepsItsTablesAndRunsLater()
{
    SceneFixture f("a>t");
    // The tables have to exist before the deletion, since undo brings back the results it finds
    // and does not compute them.
    f.scene.run(0, false);
    UndoHistory history(&f.scene);
    setUndoHost(&history);
    {
        UndoGuard guard(QStringLiteral("delete"));
        f.node("t")->setSelected(true);
        f.scene.deleteSelected();
    }
    history.undo();
    GraphScene *restored = history.liveScene();
    QCOMPARE(restored->nodes().size(), 2);
    // Results come back with the diagram: nothing to recompute.
    QCOMPARE(restored->nodesWithStatus(Node::UpToDate).size(), 2);
    for (Node *node : restored->nodes())
        QCOMPARE(node->dataset()->rowCount(), 3);
    setUndoHost(nullptr);
    history.redo();
}

void TstUndoHistory::noUndoWhileTheSceneRuns()
{
    SceneFixture f("a>t");
    UndoHistory history(&f.scene);
    setUndoHost(&history);
    addNoteStep(history);
    // The hook runs in the middle of t's processing; replacing the scene there would take it away
    // under the run, so undo() must do nothing. The step remains for later.
    f.pass("t")->work = [&] { history.undo(); };
    f.scene.run(0, false);
    QCOMPARE(history.liveScene(), &f.scene);
    QVERIFY(history.canUndo());
    setUndoHost(nullptr);
}

void TstUndoHistory::keysTypedIntoOneFieldAreOneStep()
{
    UndoHistory history(new GraphScene);
    setUndoHost(&history);
    QLineEdit field;
    QLineEdit otherField;
    const auto typeInto = [&](QLineEdit *typedInto, const QString &text) {
        // Names the field for the steps made while it lives, so it has to be in place before
        // addNoteStep().
        const TypingScope typing(typedInto);
        addNoteStep(history, text);
    };
    typeInto(&field, QStringLiteral("first"));
    typeInto(&field, QStringLiteral("first"));
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo first"));
    // Another field, another step; and back in the first field, a new one.
    typeInto(&otherField, QStringLiteral("second"));
    typeInto(&field, QStringLiteral("third"));
    QCOMPARE(history.count(), 3);
    // A step in between (a click elsewhere) ends the typing.
    addNoteStep(history, QStringLiteral("fourth"));
    typeInto(&field, QStringLiteral("fifth"));
    QCOMPARE(history.count(), 5);
    // So does leaving the field.
    QFocusEvent focusOut(QEvent::FocusOut);
    // sendEvent() delivers to the field at once, though it is neither shown nor focused.
    QCoreApplication::sendEvent(&field, &focusOut);
    typeInto(&field, QStringLiteral("sixth"));
    QCOMPARE(history.count(), 6);
    // And Return: what the field commits then (a path) is a step of its own.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &returnKey);
    typeInto(&field, QStringLiteral("sixth"));
    QCOMPARE(history.count(), 7);
    // And an undo: the field's next key starts a step after the redo states are gone.
    history.undo();
    typeInto(&field, QStringLiteral("seventh"));
    typeInto(&field, QStringLiteral("seventh"));
    QCOMPARE(history.undoLabel(), QStringLiteral("&Undo seventh"));
    // Undo took back one of the seven steps, and the two seventh keys together make one new step.
    QCOMPARE(history.count(), 7);
    history.undo();
    // Eight notes were there before the first undo, seven after it, and nine with the two seventh
    // keys. One undo takes both of those away and leaves seven.
    QCOMPARE(history.liveScene()->noteNodes().size(), 7);
    setUndoHost(nullptr);
    GraphScene *live = history.liveScene();
    history.clear();
    delete live;
}

QTEST_MAIN(TstUndoHistory)
#include "tst_undohistory.moc"
