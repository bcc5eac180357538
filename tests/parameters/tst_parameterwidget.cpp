/*
 * Tests what ParameterWidget gives an editor, using LineEditor, a line edit that loads the
 * parameter's text and stores it again on each edit. Typing arrives through textEdited in
 * onChanged, which saves first and signals afterwards. EditorFixture supplies the document and
 * records undo steps, while two tests pass a null parameter to show that an editor also works
 * without one.
 */
#include "tests/parameters/editorfixture.h"

#include "parameters/parameterwidget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The smallest editor: a line edit storing its text.
class LineEditor : public QLineEdit, public ParameterWidget
{
    Q_OBJECT
public:
    LineEditor(QWidget *parent, Parameter *parameter) : QLineEdit(parent), ParameterWidget(parameter)
    {
        // Called here and not left to the base class, whose constructor could not reach this
        // override yet.
        loadFromParameter();
        // textEdited is sent for typing but not for setText, so loading is not taken for an edit.
        connect(this, &QLineEdit::textEdited, this, &LineEditor::onChanged);
    }
    void loadFromParameter() override
    {
        const QSignalBlocker blocker(this);
        setText(parameter() ? parameter()->toString() : QString());
    }
    bool isPopupVisible() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return text(); }

signals:
    // These override virtual functions of the interface, so a call through a ParameterWidget
    // pointer emits the signal of this widget.
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged()
    {
        // Saved before the signal, so a listener that reads the parameter finds the new value.
        saveToParameter();
        emit parameterValueChanged(true);
    }
};

QList<Parameter *> textOption(const QString &label)
{
    return {new Parameter(ParameterKind::Text, "Text", label, QStringLiteral("abc"), QVariant())};
}

} // namespace

class TestParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadingWritesNothingBack()
    {
        EditorFixture f([](Node *) { return textOption("Text"); });
        const int status = f.node->status();
        LineEditor editor(nullptr, f.parameter("Text"));
        QCOMPARE(editor.text(), QStringLiteral("abc"));
        QCOMPARE(editor.parameterKey(), QStringLiteral("Text"));
        QVERIFY(f.undo.steps().isEmpty());
        QCOMPARE(f.parameter("Text")->value(), QVariant(QStringLiteral("abc")));
        QCOMPARE(f.node->status(), status);
    }

    void anEditIsOneNamedStep_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("step");
        QTest::newRow("label") << "Find text" << "'Find text' change";
        // An empty label gives an empty step name, not a pair of quotes followed by "change".
        QTest::newRow("no label") << "" << "";
    }

    void anEditIsOneNamedStep()
    {
        QFETCH(QString, label);
        QFETCH(QString, step);
        EditorFixture f([label](Node *) { return textOption(label); });
        LineEditor editor(nullptr, f.parameter("Text"));
        QSignalSpy changed(&editor, SIGNAL(parameterValueChanged(bool)));
        editor.setFocus();
        editor.selectAll();
        // The whole text is selected, so this one key replaces "abc" with "x" in a single edit.
        QTest::keyClick(&editor, Qt::Key_X);
        QCOMPARE(f.parameter("Text")->value(), QVariant(QStringLiteral("x")));
        QCOMPARE(f.undo.steps(), QStringList{step});
        QVERIFY(f.undo.allFinished());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
    }

    // The host connects by name on the editor's widget and emits through the interface.
    void signalsReachTheHostThroughTheInterface()
    {
        LineEditor editor(nullptr, nullptr);
        ParameterWidget *w = &editor;
        QCOMPARE(w->widget(), static_cast<QWidget *>(&editor));
        // SIGNAL() finds the signal by name in the object's meta-object, so a plain QWidget
        // pointer is enough.
        QSignalSpy processNow(w->widget(), SIGNAL(processNow()));
        QSignalSpy interaction(w->widget(), SIGNAL(userInteraction()));
        w->processNow();
        w->userInteraction();
        QCOMPARE(processNow.count(), 1);
        QCOMPARE(interaction.count(), 1);
    }

    void withoutParameterAnEditStillSignalsButStoresNothing()
    {
        RecordedUndo undo;
        LineEditor editor(nullptr, nullptr);
        QSignalSpy changed(&editor, SIGNAL(parameterValueChanged(bool)));
        QTest::keyClick(&editor, Qt::Key_Y);
        QCOMPARE(changed.count(), 1);
        QVERIFY(undo.steps().isEmpty());
        QVERIFY(editor.parameterKey().isEmpty());
    }

    // The fixture's own promise: a value survives a saved and reopened document.
    void theFixtureReopensTheDocument()
    {
        EditorFixture f([](Node *) { return textOption("Text"); });
        f.parameter("Text")->setValue(QStringLiteral("a^b \"q\""));
        Parameter *back = f.reopened("Text");
        // QVERIFY leaves the test on failure, so a null pointer is not dereferenced below.
        QVERIFY(back);
        QCOMPARE(back->value(), QVariant(QStringLiteral("a^b \"q\"")));
    }
};

// The moc output is included because the Q_OBJECT classes are defined in this source and not in a
// header.
QTEST_MAIN(TestParameterWidget)
#include "tst_parameterwidget.moc"
