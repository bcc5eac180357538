/*
 * Checks the input widgets that warn by colour, and the buttons that carry a tool tip and a help
 * topic. The combo boxes and the check box show their warning in a style sheet they evaluate when
 * painted, so a test changes the state, paints, and only then reads the sheet; the line edit's
 * frame is looked for in the pixels. The button tests first set up a TestSettings, and the help
 * test also reads the messages that ScriptedDialogs collects.
 */
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"

#include "widgets/actionbutton.h"
#include "widgets/helpbutton.h"
#include "widgets/highlightemptylineedit.h"
#include "widgets/highlightfirstitemcombo.h"
#include "widgets/highlightnotlastitemcombo.h"
#include "widgets/highlightuncheckedcheckbox.h"
#include "widgets/hoverbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compared as whole strings, so spacing and punctuation must match what the widgets set.
const QString ComboWarning = QStringLiteral("QComboBox{ color: #fc3300; }");
const QString CheckBoxWarning = QStringLiteral("QCheckBox{ color: #fc3300; }");
// The colour of the two sheets above, as a value to compare pixels with.
const QColor Warning(0xfc, 0x33, 0x00);

// Paints the widget as the screen would and returns the picture.
QImage painted(QWidget *widget)
{
    return widget->grab().toImage();
}

// Samples one point 2 pixels below the top edge and one 2 pixels in from the left, each halfway
// along its side. Both must match exactly; the right and bottom edges are not looked at.
bool hasWarningFrame(HighlightEmptyLineEdit *edit)
{
    const QImage image = painted(edit);
    return image.pixelColor(image.width() / 2, 2) == Warning && image.pixelColor(2, image.height() / 2) == Warning;
}

} // namespace

class TestHighlightFields : public QObject
{
    Q_OBJECT

private slots:
    // One table serves three controls. For the combo boxes current is the index; for "check" it is
    // 1 when checked, and items is not used.
    void combosAndCheckBoxShowTheWarningColour_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("highlighted");

        QTest::newRow("first item current") << "first" << 3 << 0 << true << true;
        QTest::newRow("second item current") << "first" << 3 << 1 << true << false;
        // A disabled control shows no warning, even with a value that would bring one when
        // enabled.
        QTest::newRow("first item, disabled") << "first" << 3 << 0 << false << false;
        QTest::newRow("not last current") << "notlast" << 3 << 1 << true << true;
        QTest::newRow("last current") << "notlast" << 3 << 2 << true << false;
        // An empty combo box has the index -1: there is no last item to miss, so no warning.
        QTest::newRow("no items") << "notlast" << 0 << -1 << true << false;
        QTest::newRow("not last, disabled") << "notlast" << 3 << 0 << false << false;
        QTest::newRow("unchecked") << "check" << 0 << 0 << true << true;
        QTest::newRow("checked") << "check" << 0 << 1 << true << false;
        QTest::newRow("unchecked, disabled") << "check" << 0 << 0 << false << false;
    }

    void combosAndCheckBoxShowTheWarningColour()
    {
        QFETCH(QString, control);
        QFETCH(int, items);
        QFETCH(int, current);
        QFETCH(bool, enabled);
        QFETCH(bool, highlighted);

        std::unique_ptr<QWidget> widget;
        QString warning = ComboWarning;
        if (control == QLatin1String("check")) {
            auto *box = new HighlightUncheckedCheckBox(QStringLiteral("Keep"));
            box->setChecked(current == 1);
            widget.reset(box);
            warning = CheckBoxWarning;
        } else {
            // The cast gives both branches of the conditional a common type, which two unrelated
            // subclass pointers would not have.
            QComboBox *combo = control == QLatin1String("first") ? static_cast<QComboBox *>(new HighlightFirstItemCombo)
                                                                 : new HighlightNotLastItemCombo;
            for (int i = 0; i < items; ++i)
                combo->addItem(QString::number(i));
            combo->setCurrentIndex(current);
            widget.reset(combo);
        }
        widget->setEnabled(enabled);
        // Painted for its effect, not its picture: the sheet is up to date only after a paint.
        painted(widget.get());
        QCOMPARE(widget->styleSheet(), highlighted ? warning : QString());

        // The state is evaluated again at the next paint.
        widget->setEnabled(true);
        painted(widget.get());
        // Holds because each disabled row has a value that calls for the warning once enabled,
        // such as the first item or an unchecked box. A disabled row with a value in order would
        // need a column of its own.
        const bool nowHighlighted = highlighted || !enabled;
        QCOMPARE(widget->styleSheet(), nowHighlighted ? warning : QString());
    }

    void firstItemComboShowsNormalColoursWhileItsListIsOpen()
    {
        HighlightFirstItemCombo combo;
        combo.addItems({QStringLiteral("<None selected>"), QStringLiteral("Amount")});
        // StrongFocus takes the focus by Tab and by click, but not by the mouse wheel.
        QCOMPARE(combo.focusPolicy(), Qt::StrongFocus);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        painted(&combo);
        QCOMPARE(combo.styleSheet(), ComboWarning);

        combo.showPopup();
        // The list may take a moment to open or close, so both changes are waited for before the
        // paint that evaluates the state.
        QTRY_VERIFY(combo.view()->isVisible());
        painted(&combo);
        // The first item is still current here; the open list alone lifts the warning.
        QCOMPARE(combo.styleSheet(), QString());
        combo.hidePopup();
        QTRY_VERIFY(!combo.view()->isVisible());
        painted(&combo);
        QCOMPARE(combo.styleSheet(), ComboWarning);

        // Switched off while highlighted: the warning colour goes with it.
        combo.setHighlightFirstItem(false);
        painted(&combo);
        QCOMPARE(combo.styleSheet(), QString());
    }

    void emptyLineEditIsFramed()
    {
        HighlightEmptyLineEdit edit;
        edit.resize(120, 28);
        QVERIFY(hasWarningFrame(&edit));
        edit.setText(QStringLiteral("  "));
        QVERIFY2(!hasWarningFrame(&edit), "spaces count as text");
        // Emptied before it is disabled, so that being disabled is the only reason left for the
        // missing frame.
        edit.clear();
        edit.setEnabled(false);
        QVERIFY(!hasWarningFrame(&edit));
        edit.setEnabled(true);
        // Empty and enabled again, so only this switch can take the frame away.
        edit.setHighlightWhenEmpty(false);
        QVERIFY(!hasWarningFrame(&edit));
        // The frame is painted and not styled: the sheet stays empty throughout.
        QVERIFY(edit.styleSheet().isEmpty());
    }

    void typedCharacterReplacesTheWholeText()
    {
        HighlightEmptyLineEdit edit;
        edit.setMaxLength(1);
        edit.setText(QStringLiteral(","));
        // With no selection and the one place taken, a typed character is refused, so the comma
        // stays.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QStringLiteral(";"));
        QCOMPARE(edit.text(), QStringLiteral(","));

        // Now the key press selects the text first, so the semicolon replaces the comma and the
        // length stays at 1.
        edit.setSelectAllOnKeyPress(true);
        QTest::keyClicks(&edit, QStringLiteral(";"));
        QCOMPARE(edit.text(), QStringLiteral(";"));
    }

    // The shortcut's text fills each %1 of the tip and is also parsed into the key sequence that
    // the main button gets. The hint about the ? button follows on a new line.
    void actionButtonToolTips_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QKeySequence>("keys");

        QTest::newRow("shortcut in parentheses")
            << "Add an input file (%1)." << "Alt+I" << "Add an input file (Alt+I).\nClick the ? button for more details."
            << QKeySequence(Qt::ALT + Qt::Key_I);
        QTest::newRow("every place marker") << "%1 or %1" << "Alt+O"
                                            << "Alt+O or Alt+O\nClick the ? button for more details."
                                            << QKeySequence(Qt::ALT + Qt::Key_O);
        // With no shortcut to fill in, %1 stays in the tip as it is, and the key sequence is
        // empty.
        QTest::newRow("no shortcut keeps the template") << "Paste (%1)" << ""
                                                        << "Paste (%1)\nClick the ? button for more details."
                                                        << QKeySequence();
        // An empty tip still gets the line break before the hint.
        QTest::newRow("only the hint") << "" << "" << "\nClick the ? button for more details." << QKeySequence();
    }

    void actionButtonToolTips()
    {
        QFETCH(QString, tip);
        QFETCH(QString, shortcut);
        QFETCH(QString, expected);
        QFETCH(QKeySequence, keys);

        // Declared before the button, so it is destroyed after it and is there for the button's
        // whole life.
        TestSettings store;
        ActionButton button(nullptr, QStringLiteral("From File"), tip, QStringLiteral("Input_data"), shortcut);
        // One text serves the whole widget: the tips of both inner buttons equal the one it
        // reports.
        QCOMPARE(button.toolTipText(), expected);
        QCOMPARE(button.mainButton()->toolTip(), expected);
        QCOMPARE(button.helpButton()->toolTip(), expected);
        QCOMPARE(button.mainButton()->shortcut(), keys);
        QCOMPARE(button.mainButton()->text(), QStringLiteral("From File"));
        QCOMPARE(button.mainButton()->objectName(), QStringLiteral("ActionButton"));
        QVERIFY(!button.helpButton()->icon().isNull());
    }

    void actionButtonRelaysClicksAndHovering()
    {
        TestSettings store;
        ActionButton button(nullptr, QStringLiteral("From File"), QString(), QString(), QString());
        QSignalSpy clicked(&button, &ActionButton::clicked);
        QSignalSpy hover(&button, &ActionButton::hoverStatusChange);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(button.mainButton(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        // Hovering is simulated by sending the events straight to the inner button; sendEvent()
        // returns once they are handled, so the spy can be read at once.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button.mainButton(), &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button.mainButton(), &leave);
        QCOMPARE(hover.count(), 2);
        QCOMPARE(hover.at(0).at(0).toBool(), true);
        QCOMPARE(hover.at(1).at(0).toBool(), false);

        // Disables the main button only: its click no longer arrives and the count stays at 1,
        // while help remains available.
        button.setButtonEnabled(false);
        QTest::mouseClick(button.mainButton(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(button.helpButton()->isEnabled());
    }

    void helpButtonOpensItsTopic()
    {
        TestSettings store;
        ScriptedDialogs dialogs;
        // An empty topic makes the click do nothing: no message appears.
        HelpButton silent(nullptr, QString());
        QCOMPARE(silent.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(silent.focusPolicy(), Qt::TabFocus);
        QTest::mouseClick(&silent, Qt::LeftButton);
        QVERIFY(dialogs.messages().isEmpty());

        // No help pages beside the test: the topic cannot open and the user is told.
        ActionButton button(nullptr, QStringLiteral("From File"), QString(), QStringLiteral("No_such_topic"),
                            QString());
        // Help is asked for while the main button is disabled, and still answers.
        button.setButtonEnabled(false);
        QTest::mouseClick(button.helpButton(), Qt::LeftButton);
        QCOMPARE(dialogs.messages().size(), 1);
        // Only the start is compared; what follows the opening quote, naming the help file, is
        // left open.
        QVERIFY(dialogs.messages().at(0).text.startsWith(
            QStringLiteral("Unable to display topic 'No_such_topic' in Help file '")));
        QCOMPARE(dialogs.messages().at(0).icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(TestHighlightFields)
#include "tst_highlightfields.moc"
