/*
 * Drives the script parameter's editor with simulated keys and clicks and checks what reaches the
 * parameter, the undo list and the scene. One test reads the variable list of an editor built on
 * its own; the others use a struct that puts the editor in a pane of a shown window and counts its
 * requests to evaluate. Such a request runs the scene inside the signal, so the counter and the
 * item's results can be read right after the click or hide that caused it.
 */
#include "tests/parameters/termeditors.h"

#include "core/ui/widgethelpers.h"
#include "parameters/scriptparameterwidget.h"
#include "transforms/other/transformjavascript.h"
#include "widgets/singlecolumnfilteredwidget.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString step = QStringLiteral("'Javascript' change");

QList<Parameter *> scriptOption(Node *source)
{
    auto *script = new Parameter(ParameterKind::Script, "Script", "Javascript", source);
    script->setValue(QStringLiteral("return 1;"));
    return {script};
}

// Called from the member initialisers, so the script already holds "return 1;" when the editor is
// built on it and no later change reaches a live editor.
Parameter *startScript(Parameter *script)
{
    script->setValue(QStringLiteral("return 1;"));
    return script;
}

// A Javascript item after the source, its editor inside a pane of a shown window;
// the editor's processNow runs the scene as the host does while automatic running
// is on.
struct ScriptEditor
{
    // Members are built in declaration order and depend on earlier ones: the item needs the scene
    // in f, the parameter needs the item, and the editor needs both the pane and the parameter.
    ScriptEditor()
        : f([](Node *) { return QList<Parameter *>(); }, placesTable()),
          item(addAfterSource(f, new TransformJavascript)),
          parameter(startScript(item->transform()->parameter(QStringLiteral("Script")))),
          window(new QWidget),
          pane(new QWidget(window)),
          editor(new ScriptParameterWidget(pane, parameter))
    {
        (new QVBoxLayout(pane))->addWidget(editor);
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(pane);
        layout->addWidget(new QPushButton(QStringLiteral("elsewhere"), window));
        // The counter object is the connection's context. The lambda runs synchronously, so the
        // scene has finished its run when the call that emitted the signal returns.
        QObject::connect(editor, &ScriptParameterWidget::processNow, &counter, [this] {
            ++evaluations;
            f.scene.run(1, false);
        });
        window->show();
        exposed = QTest::qWaitForWindowExposed(window);
    }
    // Runs before the members are destroyed, so the editor goes while its parameter, the scene and
    // the counter still exist. If a test has already deleted the window, the QPointer is null and
    // the delete does nothing.
    ~ScriptEditor() { delete window; }

    QPlainTextEdit *script() const { return editor->findChild<QPlainTextEdit *>(); }
    QPushButton *evaluate() const { return editor->findChild<QPushButton *>(QStringLiteral("m_evalButton")); }
    // Judges the button by its rendered pixels; one strongly red pixel is enough. For example,
    // #fc3300 is 252, 51, 0 and passes all three limits, while a grey cannot, because its red
    // equals its green.
    bool evaluateLooksPending() const
    {
        const QImage image = evaluate()->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 130 && c.blue() < 90)
                    return true;
            }
        }
        return false;
    }
    // Ctrl+A selects the old script, so the first typed character replaces it. The text arrives
    // key by key, as separate edits.
    void typeScript(const QString &text) const
    {
        script()->setFocus();
        QTest::keyClick(script(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(script(), text);
    }

    EditorFixture f;
    TransformNode *item;
    Parameter *parameter;
    QPointer<QWidget> window;
    QPointer<QWidget> pane;
    QPointer<ScriptParameterWidget> editor;
    QObject counter;
    int evaluations = 0;
    bool exposed = false;
};

// Picks an entry from the combo's open list, as a mouse or keyboard user does.
void pickFromList(QComboBox *combo, int index)
{
    // Return in the open list counts as a user's choice even if the entry is already current.
    // Calling setCurrentIndex on the combo would signal nothing for an unchanged index, such as
    // picking entry 0 again.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

} // namespace

class TestScriptEditor : public QObject
{
    Q_OBJECT

private slots:
    void variablesOffered_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("distinct") << QStringList{"Price", " Qty "} << QStringList{"<select>", "$(Price)", "$(Qty)"};
        // City is both column 2 and column 5: the first keeps its name, and the later one is
        // offered by its one-based position.
        QTest::newRow("a repeated name by its number")
            << QStringList{"A", "City", "B", "C", "City"}
            << QStringList{"<select>", "$(A)", "$(City)", "$(B)", "$(C)", "$(5)"};
        // Column 3 is itself named 5, so $(5) already means that column and the City at position 5
        // has no unambiguous variable left.
        QTest::newRow("the number is a name too")
            << QStringList{"A", "City", "5", "C", "City"}
            << QStringList{"<select>", "$(A)", "$(City)", "$(5)", "$(C)", "$(<ambiguous column name>)"};
    }

    void variablesOffered()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, variables);
        EditorFixture f(scriptOption, {names, {}, {}});
        ScriptParameterWidget editor(nullptr, f.parameter("Script"));
        auto *chooser = editor.findChild<SingleColumnFilteredWidget *>();
        QStringList offered;
        for (int i = 0; i < chooser->comboBox()->count(); ++i)
            offered.append(chooser->itemText(i));
        QCOMPARE(offered, variables);
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("m_label"))->text(), QStringLiteral("Javascript:"));
        QCOMPARE(editor.findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("return 1;"));
        QVERIFY(f.undo.steps().isEmpty());
    }

    // A chosen variable goes in at the cursor, the chooser shows "<select>" again,
    // and the script is pending.
    void insertingAVariable()
    {
        ScriptEditor e;
        QVERIFY(e.exposed);
        QTextCursor cursor = e.script()->textCursor();
        cursor.setPosition(7); // after "return "
        e.script()->setTextCursor(cursor);
        auto *combo = e.editor->findChild<SingleColumnFilteredWidget *>()->comboBox();
        // Entry 0 is the "<select>" placeholder. Picking it inserts nothing, and the single undo
        // step checked below shows that it records nothing either.
        pickFromList(combo, 0);
        QCOMPARE(e.parameter->toString(), QStringLiteral("return 1;"));
        // With the placeholder at 0, entry 3 is the third column, Amount, and its variable lands
        // at position 7, just before the 1.
        pickFromList(combo, 3);
        QCOMPARE(e.parameter->toString(), QStringLiteral("return $(Amount)1;"));
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(e.script()->hasFocus());
        QCOMPARE(e.f.undo.steps(), QStringList{step});
        QVERIFY(e.editor->isEvalPending());
    }

    // Typing stores the script at once without restarting the delay and marks
    // Evaluate; Evaluate runs the item at once through the scene.
    void typingThenEvaluating()
    {
        ScriptEditor e;
        QVERIFY(e.exposed);
        QVERIFY(!e.evaluateLooksPending());
        QSignalSpy changed(e.editor.data(), &ScriptParameterWidget::parameterValueChanged);
        e.typeScript("return $(Amount) * 2;");
        QCOMPARE(e.parameter->toString(), QStringLiteral("return $(Amount) * 2;"));
        QVERIFY(!changed.isEmpty());
        for (const QList<QVariant> &signal : changed)
            QCOMPARE(signal.at(0).toBool(), false);
        QCOMPARE(e.evaluations, 0);
        QVERIFY(e.evaluateLooksPending());

        QTest::mouseClick(e.evaluate(), Qt::LeftButton);
        QCOMPARE(e.evaluations, 1);
        QVERIFY(!e.editor->isEvalPending());
        QVERIFY(!e.evaluateLooksPending());
        QCOMPARE(e.item->status(), int(Node::UpToDate));
        const Dataset *data = e.item->dataset();
        // The script's result is read from the last column; 20, 40 and 60 are Amounts of 10, 20
        // and 30 doubled.
        QCOMPARE(data->columnName(data->lastColumnIndex()), QStringLiteral("Javascript"));
        QStringList results;
        for (int r = 0; r < 3; ++r)
            results.append(data->cell(RowIndex(r), data->lastColumnIndex()));
        QCOMPARE(results, (QStringList{"20", "40", "60"}));
    }

    // Leaving the editor with a pending script evaluates it once; hiding it again
    // does not.
    void leavingTheEditorEvaluatesOnce()
    {
        ScriptEditor e;
        e.typeScript("return 2;");
        e.pane->hide();
        QCOMPARE(e.evaluations, 1);
        QVERIFY(!e.editor->isEvalPending());
        e.pane->show();
        e.pane->hide();
        QCOMPARE(e.evaluations, 1);
    }

    // Tearing the pane or the window down with a script pending runs nothing.
    void teardownRunsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("pane deleted") << "pane deleted";
        QTest::newRow("pane deleted later") << "pane deleted later";
        QTest::newRow("window closed") << "window closed";
        QTest::newRow("window deleted") << "window deleted";
    }

    void teardownRunsNothing()
    {
        QFETCH(QString, how);
        ScriptEditor e;
        e.typeScript("return 3;");
        // Taken after typing, because storing the script may itself change the status; the later
        // comparison then concerns the teardown alone.
        const int status = e.item->status();
        if (how == "pane deleted") {
            delete e.pane;
        } else if (how == "pane deleted later") {
            e.pane->deleteLater();
            // deleteLater only posts an event, and no event loop runs here to deliver it, so the
            // deletion is forced before the checks.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else if (how == "window closed") {
            e.window->close();
        } else {
            delete e.window;
        }
        QCOMPARE(e.evaluations, 0);
        QCOMPARE(e.item->status(), status);
        QCOMPARE(e.parameter->toString(), QStringLiteral("return 3;"));
    }

    void expandAndTab()
    {
        ScriptEditor e;
        const int normal = e.editor->sizeHint().height();
        auto *expand = e.editor->findChild<QToolButton *>(QStringLiteral("m_expandToolButton"));
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(e.editor->sizeHint().height(), availableScreenHeight(e.editor));
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(e.editor->sizeHint().height(), normal);

        e.script()->setFocus();
        QTest::keyClick(e.script(), Qt::Key_Tab);
        QVERIFY(e.evaluate()->hasFocus());
        // The unchanged script shows that Tab moved the focus and was not typed into the text.
        QCOMPARE(e.parameter->toString(), QStringLiteral("return 1;"));
    }
};

QTEST_MAIN(TestScriptEditor)
#include "tst_scripteditor.moc"
