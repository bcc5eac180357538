#include "tests/parameters/editorfixture.h"
#include "tests/widgets/focuswindow.h"

#include "parameters/boolparameterwidget.h"
#include "parameters/charparameterwidget.h"
#include "parameters/intparameterwidget.h"
#include "parameters/longtextparameterwidget.h"
#include "parameters/parameterwidgetfactory.h"
#include "parameters/realparameterwidget.h"
#include "parameters/selectionparameterwidget.h"
#include "parameters/textparameterwidget.h"
#include "widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

const QColor Warning(0xfc, 0x33, 0x00);

// One option of every scalar kind, each differing from its defaults.
QList<Parameter *> scalarOptions(Node *)
{
    auto *flag = new Parameter(ParameterKind::Bool, "Flag", "Keep header", false, QVariant());
    flag->setHighlightWhenChecked(true);
    auto *mode = new Parameter(ParameterKind::Selection, "Mode", "Mode", "First",
                               QStringList{"First", "Second", "Third"});
    mode->setHighlightFirstItem(true);
    auto *text = new Parameter(ParameterKind::Text, "Text", "New name", "old", QVariant());
    auto *count = new Parameter(ParameterKind::Int, "Count", "Count", 3, QVariant());
    count->setMinimumInt(1);
    count->setMaximumInt(10);
    count->setSpecialValueText("All");
    count->setHighlightWhenZero(true);
    auto *pad = new Parameter(ParameterKind::Char, "Pad", "Pad with", QChar('0'), QVariant());
    auto *ratio = new Parameter(ParameterKind::Real, "Ratio", "Ratio", 1.5, QVariant());
    auto *note = new Parameter(ParameterKind::LongText, "Note", "Note", "", QVariant());
    return {flag, mode, text, count, pad, ratio, note};
}

// The editor the pane would make for the option, in a shown window.
struct Shown
{
    Shown(EditorFixture &f, const QString &key)
        : editor(createParameterWidget(nullptr, f.parameter(key))), window(editor->widget())
    {
    }
    ParameterWidget *editor;
    FocusWindow window; // owns the editor
};

bool framedAt(QWidget *widget, int inset)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, inset) == Warning;
}

void typeReplacing(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

} // namespace

class TestScalarEditors : public QObject
{
    Q_OBJECT

private slots:
    // A user's edit of each kind: the value the transform reads, its text in the
    // document, the value after reopening, one undo step named after the label and
    // one report of the change.
    void anEditIsStoredInOneStep_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("steps"); // typing stores at every accepted key; 0: not counted
        QTest::newRow("bool") << "Flag" << QVariant(true) << "1" << "'Keep header' change" << 1;
        QTest::newRow("selection") << "Mode" << QVariant("Second") << "Second" << "'Mode' change" << 1;
        QTest::newRow("text") << "Text" << QVariant("a b") << "a%20b" << "'New name' change" << 3;
        QTest::newRow("int") << "Count" << QVariant(4) << "4" << "'Count' change" << 1;
        QTest::newRow("char") << "Pad" << QVariant(QChar(' ')) << "%20" << "'Pad with' change" << 1;
        QTest::newRow("real") << "Ratio" << QVariant(0.125) << "0.125" << "'Ratio' change" << 0;
        QTest::newRow("long text") << "Note" << QVariant("x") << "x" << "'Note' change" << 1;
    }

    void anEditIsStoredInOneStep()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(QString, step);
        QFETCH(int, steps);
        EditorFixture f(scalarOptions);
        Shown shown(f, key);
        QVERIFY(shown.window.exposed);
        QWidget *w = shown.editor->widget();
        QSignalSpy changed(w, SIGNAL(parameterValueChanged(bool)));

        if (key == "Flag") {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
        } else if (key == "Mode" || key == "Count") {
            w->setFocus();
            QTest::keyClick(w, key == "Mode" ? Qt::Key_Down : Qt::Key_Up);
        } else if (key == "Text") {
            typeReplacing(w, "a b");
        } else if (key == "Pad") {
            auto *combo = static_cast<CharParameterWidget *>(shown.editor)->comboBox();
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
        } else if (key == "Ratio") {
            typeReplacing(w, "0.125");
            QTest::keyClick(w, Qt::Key_Return);
        } else if (key == "Note") {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_X);
        }

        Parameter *p = f.parameter(key);
        QCOMPARE(p->value(), stored);
        QCOMPARE(f.documentText(key), text);
        if (steps == 0)
            steps = f.undo.steps().size();
        QCOMPARE(f.undo.steps(), QStringList(QVector<QString>(steps, step).toList()));
        QVERIFY(f.undo.allFinished());
        QCOMPARE(changed.count(), steps);
        QCOMPARE(changed.last().at(0).toBool(), true);
        Parameter *back = f.reopened(key);
        QVERIFY(back);
        QCOMPARE(back->toText(), text);
    }

    void loadingStoresNothing()
    {
        EditorFixture f(scalarOptions);
        QWidget holder;
        QList<QVariant> before;
        for (Parameter *p : f.node->transform()->parameters()) {
            before.append(p->value());
            QVERIFY(createParameterWidget(&holder, p));
        }
        QVERIFY(f.undo.steps().isEmpty());
        QList<QVariant> after;
        for (Parameter *p : f.node->transform()->parameters())
            after.append(p->value());
        QCOMPARE(after, before);
    }

    void intStepAndSpecialText_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("step");
        QTest::newRow("below 50") << 49 << 1;
        QTest::newRow("from 50") << 50 << 10;
    }

    void intStepAndSpecialText()
    {
        QFETCH(int, loaded);
        QFETCH(int, step);
        Parameter p(ParameterKind::Int, "N", "N", loaded, QVariant());
        p.setMinimumInt(1);
        p.setSpecialValueText("All");
        IntParameterWidget editor(nullptr, &p);
        QCOMPARE(editor.singleStep(), step);
        editor.setFocus();
        // Paging down past the minimum stops at it.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&editor, Qt::Key_PageDown);
        QCOMPARE(p.toInt(), 1);
        QCOMPARE(editor.text(), QStringLiteral("All"));
    }

    void warningFrames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("framed");
        QTest::newRow("int at zero") << "Count" << QVariant(0) << true << true << true;
        QTest::newRow("int at one") << "Count" << QVariant(1) << true << true << false;
        QTest::newRow("int at zero, no flag") << "Count" << QVariant(0) << false << true << false;
        QTest::newRow("empty text") << "Text" << QVariant("") << true << true << true;
        QTest::newRow("empty text, disabled") << "Text" << QVariant("") << true << false << false;
        QTest::newRow("empty text, no flag") << "Text" << QVariant("") << false << true << false;
        QTest::newRow("text") << "Text" << QVariant("a") << true << true << false;
        QTest::newRow("empty long text") << "Note" << QVariant("") << true << true << true;
        QTest::newRow("long text") << "Note" << QVariant("a") << true << true << false;
    }

    void warningFrames()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, flag);
        QFETCH(bool, enabled);
        QFETCH(bool, framed);
        TestSettings settings;
        auto options = scalarOptions(nullptr);
        const std::unique_ptr<Parameter> kept(options.takeAt(key == "Count" ? 3 : key == "Text" ? 2 : 6));
        qDeleteAll(options);
        kept->setValue(value);
        kept->setHighlightWhenZero(flag);
        kept->setHighlightWhenEmpty(flag);
        if (key == "Count")
            kept->setMinimumInt(0);
        std::unique_ptr<QWidget> editor(createParameterWidget(nullptr, kept.get())->widget());
        editor->resize(200, key == "Note" ? 80 : editor->sizeHint().height());
        editor->setEnabled(enabled);
        QWidget *painted = key == "Note" ? static_cast<QPlainTextEdit *>(editor.get())->viewport() : editor.get();
        QCOMPARE(framedAt(key == "Note" ? editor.get() : painted, key == "Note" ? 3 : 2), framed);
    }

    // The marks that colour the text: a ticked box, the first item of a closed list.
    void warningTextColours()
    {
        EditorFixture f(scalarOptions);
        Shown flag(f, "Flag");
        auto *box = static_cast<BoolParameterWidget *>(flag.editor);
        box->grab();
        QVERIFY(box->styleSheet().isEmpty());
        box->setChecked(true);
        box->grab();
        QVERIFY(box->styleSheet().contains(Warning.name()));
        box->setEnabled(false);
        box->grab();
        QVERIFY(box->styleSheet().isEmpty());

        Shown mode(f, "Mode");
        auto *combo = static_cast<SelectionParameterWidget *>(mode.editor);
        combo->grab();
        QCOMPARE(combo->styleSheet(), QStringLiteral("QComboBox{ color: #fc3300; }"));
        combo->showPopup();
        QVERIFY(combo->isPopupVisible());
        combo->grab();
        QVERIFY(combo->styleSheet().isEmpty());
        combo->hidePopup();
        combo->setCurrentIndex(2);
        combo->grab();
        QVERIFY(combo->styleSheet().isEmpty());
    }

    void selectionTextNotAmongTheOptionsStaysStored()
    {
        Parameter p(ParameterKind::Selection, "Mode", "Mode", "Gone", QStringList{"First", "Second"});
        SelectionParameterWidget editor(nullptr, &p);
        QCOMPARE(editor.currentText(), QStringLiteral("First"));
        QCOMPARE(p.toString(), QStringLiteral("Gone"));
    }

    void charChoices_data()
    {
        QTest::addColumn<QChar>("loaded");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::newRow("zeros") << QChar('0') << 0 << "0";
        QTest::newRow("spaces") << QChar(' ') << 1 << " ";
        QTest::newRow("other") << QChar('#') << 2 << "#";
        QTest::newRow("none") << QChar() << 2 << "";
    }

    void charChoices()
    {
        QFETCH(QChar, loaded);
        QFETCH(int, index);
        QFETCH(QString, field);
        Parameter p(ParameterKind::Char, "Pad", "Pad", loaded, QVariant());
        CharParameterWidget editor(nullptr, &p);
        editor.show();
        QCOMPARE(editor.comboBox()->currentIndex(), index);
        QCOMPARE(editor.field()->text(), field);
        QCOMPARE(editor.field()->isVisible(), index == 2);
    }

    void charOtherTakesTheTypedCharacter()
    {
        EditorFixture f(scalarOptions);
        Shown shown(f, "Pad");
        auto *editor = static_cast<CharParameterWidget *>(shown.editor);
        QVERIFY(!editor->field()->isVisible());
        editor->comboBox()->setFocus();
        QTest::keyClick(editor->comboBox(), Qt::Key_End);
        QCOMPARE(editor->comboBox()->currentText(), QStringLiteral("<Other>"));
        QVERIFY(editor->field()->isVisible());
        QVERIFY(editor->field()->hasFocus());
        QCOMPARE(editor->field()->selectedText(), QStringLiteral("0"));

        QTest::keyClick(editor->field(), Qt::Key_X);
        QCOMPARE(f.parameter("Pad")->toChar(), QChar('x'));
        QTest::keyClick(editor->field(), Qt::Key_Backspace);
        QCOMPARE(f.parameter("Pad")->toChar(), QChar());
        QVERIFY(framedAt(editor->field(), 2));
        QCOMPARE(f.undo.steps(), QStringList({"'Pad with' change", "'Pad with' change", "'Pad with' change"}));
    }

    // More decimals than a spin box shows by default, read and written unrounded.
    void realKeepsItsDecimals()
    {
        EditorFixture f(scalarOptions);
        f.parameter("Ratio")->setValue(0.123456789);
        Shown shown(f, "Ratio");
        auto *editor = static_cast<RealParameterWidget *>(shown.editor);
        QCOMPARE(editor->text(), QStringLiteral("0.123456789"));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(f.parameter("Ratio")->toReal(), 1.123456789);
        Parameter *back = f.reopened("Ratio");
        QVERIFY(back);
        QCOMPARE(back->toReal(), 1.123456789);

        typeReplacing(editor, "0.0000001");
        QCOMPARE(f.parameter("Ratio")->toReal(), 0.0000001);
    }

    void hugeRangesKeepASensibleWidth()
    {
        Parameter huge(ParameterKind::Real, "R", "R", 0.0, QVariant());
        huge.setMinimumReal(-999999999999999.0);
        huge.setMaximumReal(999999999999999.0);
        Parameter twelveDigits(ParameterKind::Real, "R", "R", 0.0, QVariant());
        twelveDigits.setMaximumReal(999999999999.0);
        RealParameterWidget hugeEditor(nullptr, &huge);
        RealParameterWidget twelveEditor(nullptr, &twelveDigits);
        QVERIFY(hugeEditor.sizeHint().width() <= twelveEditor.sizeHint().width());

        Parameter anyInt(ParameterKind::Int, "I", "I", 0, QVariant());
        anyInt.setMinimumInt(std::numeric_limits<int>::min());
        anyInt.setMaximumInt(std::numeric_limits<int>::max());
        IntParameterWidget intEditor(nullptr, &anyInt);
        intEditor.resize(intEditor.sizeHint());
        intEditor.setValue(std::numeric_limits<int>::min());
        // The longest int still fits whole.
        QVERIFY(intEditor.fontMetrics().horizontalAdvance(intEditor.text()) < intEditor.sizeHint().width());
    }
};

QTEST_MAIN(TestScalarEditors)
#include "tst_scalareditors.moc"
