/*
 * Operates the editor for splitting rows with clicks, keys and list choices, and compares its
 * controls with the stored specification and the undo steps. The chosen mode decides which
 * controls are enabled, and that fixes the order in which a test can fill them in by hand. Other
 * tests store a specification first, change the source's columns and then build an editor to see
 * what it shows and whether the stored value survives.
 */
#include "tests/parameters/editorfixture.h"
#include "tests/parameters/keyedtable.h"
#include "tests/parameters/editorinput.h"

#include "parameters/splitrowsparameterwidget.h"
#include "transforms/framework/matchoperator.h"
#include "transforms/framework/parametervalues.h"
#include "widgets/highlightemptylineedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

const QString Key = QStringLiteral("Split");
const QString Step = QStringLiteral("'Split Rows' change");
const QString Warning = QStringLiteral("#fc3300");

QList<Parameter *> splitOption(Node *source)
{
    return {new Parameter(ParameterKind::SplitRows, Key, QStringLiteral("Split Rows"), source)};
}

// The editor works on the fixture's parameter, so a test declares the fixture first; the editor is
// then destroyed before it.
struct ShownEditor
{
    SplitRowsParameterWidget editor;
    explicit ShownEditor(Parameter *parameter) : editor(nullptr, parameter)
    {
        editor.show();
        // Keyboard focus needs an active window, and the key clicks sent after setFocus rely on
        // that focus.
        QApplication::setActiveWindow(&editor);
    }
    template <typename T>
    T *field(const char *name)
    {
        return editor.findChild<T *>(QLatin1String(name));
    }
    QRadioButton *radio(const char *name) { return field<QRadioButton>(name); }
    QSpinBox *times() { return field<QSpinBox>("m_timesSpinBox"); }
    QSpinBox *every() { return field<QSpinBox>("m_everySpinBox"); }
    QComboBox *operators() { return field<QComboBox>("m_matchOperationComboBox"); }
    QComboBox *startColumn() { return field<QComboBox>("m_startColComboBox"); }
    HighlightEmptyLineEdit *matchText() { return field<HighlightEmptyLineEdit>("m_matchValueEdit"); }
    QString startingLabel() { return field<QLabel>("m_startingLabel")->text(); }
    void choose(const char *radioName) { QTest::mouseClick(radio(radioName), Qt::LeftButton); }
    // The start column's warning colour is chosen when it paints.
    bool startColumnWarns()
    {
        startColumn()->grab();
        return startColumn()->styleSheet().contains(Warning);
    }
    // Each key click is a change of its own, so two steps up take a box from 1 to 3 and leave two
    // undo steps.
    void step(QSpinBox *box, Qt::Key key, int times)
    {
        box->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(box, key);
    }
};

} // namespace

class TestSplitRowsEditor : public QObject
{
    Q_OBJECT

private slots:
    void eachModeEnablesItsSettings()
    {
        EditorFixture f(splitOption);
        ShownEditor shown(f.parameter(Key));
        QVERIFY(shown.radio("m_matchingColNameRadioButton")->isChecked());
        QVERIFY(shown.operators()->isEnabled());
        QVERIFY(shown.matchText()->isEnabled());
        QVERIFY(shown.matchText()->highlightWhenEmpty());
        QVERIFY(!shown.times()->isEnabled());
        QVERIFY(!shown.startColumn()->isEnabled());
        QVERIFY(!shown.every()->isEnabled());
        QCOMPARE(shown.times()->suffix(), QStringLiteral(" time"));
        QCOMPARE(shown.startingLabel(), QStringLiteral("before"));

        shown.choose("m_everyNColsRadioButton");
        QCOMPARE(f.undo.steps(), QStringList{Step});
        QVERIFY(!shown.operators()->isEnabled());
        QVERIFY(!shown.matchText()->isEnabled());
        QVERIFY(!shown.matchText()->highlightWhenEmpty());
        QVERIFY(shown.times()->isEnabled());
        QVERIFY(shown.startColumn()->isEnabled());
        QVERIFY(shown.startColumnWarns());
        QVERIFY(!shown.every()->isEnabled());

        // Going from one time to three makes the suffix plural, adds "starting" to the label and
        // enables the interval box, since an interval has a meaning only between repeated splits.
        shown.step(shown.times(), Qt::Key_Up, 2);
        QCOMPARE(shown.times()->suffix(), QStringLiteral(" times"));
        QCOMPARE(shown.startingLabel(), QStringLiteral("starting before"));
        QVERIFY(shown.every()->isEnabled());
        QCOMPARE(shown.every()->suffix(), QStringLiteral(" column"));
        shown.step(shown.every(), Qt::Key_Up, 1);
        QCOMPARE(shown.every()->suffix(), QStringLiteral(" columns"));
        shown.startColumn()->setCurrentIndex(1);
        QVERIFY(!shown.startColumnWarns());

        shown.choose("m_autoByColNameRadioButton");
        QVERIFY(!shown.times()->isEnabled());
        QVERIFY(!shown.operators()->isEnabled());
        QVERIFY(!shown.startColumnWarns());
        // Six steps: the first mode change, two for the times, one for the interval, one for the
        // start column and one for the second mode change.
        QCOMPARE(f.undo.steps().size(), 6);
    }

    // Every setting is stored, whichever mode is chosen, and comes back from the
    // document with its column.
    void fieldsGetTheirRoomInANarrowPane()
    {
        EditorFixture f(splitOption);
        ShownEditor shown(f.parameter(Key));
        // A pane squeezes an editor below its minimum, cutting its fields.
        QVERIFY(shown.editor.minimumSizeHint().width() <= 460);
        // The check above matters here: were the editor's minimum wider than 460, the window might
        // not shrink this far and the field widths would prove nothing.
        shown.editor.resize(460, shown.editor.height());
        QVERIFY(QTest::qWaitForWindowExposed(&shown.editor));
        for (QWidget *field : {static_cast<QWidget *>(shown.times()), static_cast<QWidget *>(shown.every()),
                               static_cast<QWidget *>(shown.startColumn())})
            QVERIFY2(field->width() >= field->sizeHint().width(), qPrintable(field->objectName()));
    }

    // Fills in each control under a mode that enables it, ends in another mode, then reads the
    // specification from the live parameter and from the reopened document. Settings the last mode
    // does not use must survive both.
    void everySettingReachesTheDocument()
    {
        EditorFixture f(splitOption);
        ShownEditor shown(f.parameter(Key));
        // The operator and the text come first because they are enabled in the starting mode and
        // not in the next one. Likewise the interval is stepped only after the times have gone
        // above one.
        shown.operators()->setCurrentIndex(MatchStartsWith);
        shown.matchText()->setFocus();
        typeText(shown.matchText(), QStringLiteral("x^,\"é"));
        shown.choose("m_everyNColsRadioButton");
        shown.step(shown.times(), Qt::Key_Up, 2);
        shown.step(shown.every(), Qt::Key_Up, 3);
        shown.startColumn()->setCurrentIndex(2);
        QCOMPARE(shown.startColumn()->currentText(), QStringLiteral("Name"));
        shown.choose("m_autoByColNameRadioButton");

        const SplitRowsSpec stored = f.parameter(Key)->splitRowsSpec();
        // Mode 1 is the automatic one chosen last. Two keys took the times from 1 to 3, and three
        // keys took the interval from 1 to 4.
        QCOMPARE(stored.mode, 1);
        QCOMPARE(stored.times, 3);
        QCOMPARE(stored.every, 4);
        // Entry 0 of the box is "<None selected>", so entry 2 is the second column: zero-based
        // index 1 here, and one-based number 2 after reopening.
        QCOMPARE(stored.startColumn, f.source->dataset()->columnRef(ColumnIndex(1)));
        QCOMPARE(stored.matchOperation, int(MatchStartsWith));
        QCOMPARE(stored.matchValue, QStringLiteral("x^,\"é"));

        Parameter *back = f.reopened(Key);
        QVERIFY(back);
        const SplitRowsSpec read = back->splitRowsSpec();
        QCOMPARE(back->columnNumber(read.startColumn).value(), 2);
        QCOMPARE(read.mode, 1);
        QCOMPARE(read.times, 3);
        QCOMPARE(read.every, 4);
        QCOMPARE(read.matchOperation, int(MatchStartsWith));
        QCOMPARE(read.matchValue, stored.matchValue);
    }

    // The first editor proves that the stored reference resolves to C; the second is built once C
    // has gone. It falls back to the empty entry and warns, and showing this records no change.
    void aStartColumnGoneUpstreamShowsNone()
    {
        const SourceTable table = keyedTable({"A", "B", "C"});
        EditorFixture f(splitOption, table);
        SplitRowsSpec spec;
        spec.mode = 2;
        spec.startColumn = table.refs.at(2);
        f.parameter(Key)->setValue(splitRowsSpecToVariant(spec));
        ShownEditor before(f.parameter(Key));
        QCOMPARE(before.startColumn()->currentText(), QStringLiteral("C"));

        f.rerunSource(keyedTable({"A", "B"}));
        ShownEditor after(f.parameter(Key));
        QCOMPARE(after.startColumn()->currentIndex(), 0);
        QCOMPARE(after.startColumn()->currentText(), QStringLiteral("<None selected>"));
        QVERIFY(after.startColumnWarns());
        QVERIFY(f.undo.steps().isEmpty());
    }

    // Without the source's columns the start column cannot be shown: the settings
    // are shown read-only, and the stored value stays.
    void withoutSourceColumnsTheSpecStays()
    {
        const SourceTable table = keyedTable({"A", "B"});
        EditorFixture f(splitOption, table);
        SplitRowsSpec spec;
        spec.mode = 2;
        spec.times = 2;
        spec.startColumn = table.refs.at(1);
        // Kept as the raw variant so that the last check covers the whole stored value, including
        // the column reference that can no longer be shown.
        const QVariant stored = splitRowsSpecToVariant(spec);
        f.parameter(Key)->setValue(stored);
        f.rerunSource(SourceTable(), true);
        ShownEditor shown(f.parameter(Key));
        // The mode and the times do not depend on the source's columns, so they still appear as
        // stored.
        QVERIFY(shown.radio("m_everyNColsRadioButton")->isChecked());
        QCOMPARE(shown.times()->value(), 2);
        for (QWidget *control : std::initializer_list<QWidget *>{
                 shown.radio("m_matchingColNameRadioButton"), shown.radio("m_everyNColsRadioButton"),
                 shown.radio("m_autoByColNameRadioButton"), shown.times(), shown.every(), shown.startColumn(),
                 shown.operators(), shown.matchText()})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(f.parameter(Key)->value(), stored);
    }

    // The editor must report the operator list as a popup only while it is open. The list is
    // closed again so that none is left open when the editor is destroyed.
    void anOpenListHoldsTheRun()
    {
        EditorFixture f(splitOption);
        ShownEditor shown(f.parameter(Key));
        QVERIFY(!shown.editor.isPopupVisible());
        shown.operators()->showPopup();
        QVERIFY(shown.editor.isPopupVisible());
        shown.operators()->hidePopup();
    }
};

QTEST_MAIN(TestSplitRowsEditor)
#include "tst_splitrowseditor.moc"
