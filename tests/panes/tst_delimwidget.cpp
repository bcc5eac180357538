/*
 * Checks DelimWidget, a combo box of delimiters with an extra field for a custom character.
 * customCharacter puts the widget in a real window and sends it key presses, counting delimChanged
 * as it goes; the count builds up from step to step, so those steps depend on their order. The
 * other tests build the widget from a delimiter and a character and read its state back without
 * showing it.
 */
#include "tests/widgets/focuswindow.h"

#include "core/options.h"
#include "panes/delimwidget.h"
#include "widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compared exactly with a grabbed pixel, so the empty field must paint this very colour.
const QColor Warning(0xfc, 0x33, 0x00);

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

} // namespace

class TestDelimWidget : public QObject
{
    Q_OBJECT

private slots:
    void choicesInOrder_data()
    {
        QTest::addColumn<bool>("withAutomatic");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("tipEnd");
        QTest::newRow("input") << true << "Automatic" << "\n'Automatic' makes an intelligent guess.";
        QTest::newRow("output") << false << "Comma (,)" << "\nIf in doubt, choose Comma.";
    }

    void choicesInOrder()
    {
        QFETCH(bool, withAutomatic);
        QFETCH(QString, first);
        QFETCH(QString, tipEnd);
        // Automatic, which an output does not offer, leaves the first item current.
        DelimWidget widget(nullptr, DelimiterAutomatic, QChar(), withAutomatic);
        // Nine entries for an output, ten once Automatic is put in front. That shift is why the
        // first item, and with it the fallback, differs between the two rows.
        QStringList expected{"Comma (,)",  "Semi-colon (;)",        "Colon (:)", "Pipe (|)", "Caret (^)",
                             "Tab (\\t)",  "Unit separator (0x1F)", "Space ( )", "Custom"};
        if (withAutomatic)
            expected.prepend("Automatic");
        QCOMPARE(itemTexts(widget.comboBox()), expected);
        QCOMPARE(widget.comboBox()->currentText(), first);
        QCOMPARE(widget.delimiter(), withAutomatic ? int(DelimiterAutomatic) : int(DelimiterComma));
        QVERIFY(widget.comboBox()->toolTip().startsWith(
            "Choose the delimiter used to separate values in a row.\nChoose 'Custom' for a delimiter not on the list."));
        QVERIFY(widget.comboBox()->toolTip().endsWith(tipEnd));
        QVERIFY(widget.customField()->isHidden());
    }

    // 42 matches no item, so the combo stays at index 0, which is Automatic here because the last
    // argument is true.
    void anUnknownDelimiterLeavesTheFirstItem()
    {
        DelimWidget widget(nullptr, 42, QChar(), true);
        QCOMPARE(widget.comboBox()->currentIndex(), 0);
        QCOMPARE(widget.delimiter(), int(DelimiterAutomatic));
    }

    void customCharacter()
    {
        auto *widget = new DelimWidget(nullptr, DelimiterTab, QChar(), false);
        FocusWindow window(widget);
        QVERIFY(window.exposed);
        QSignalSpy changed(widget, &DelimWidget::delimChanged);

        widget->comboBox()->setFocus();
        // End jumps to the last item, so this step relies on Custom closing the list.
        QTest::keyClick(widget->comboBox(), Qt::Key_End);
        QCOMPARE(widget->delimiter(), int(DelimiterCustom));
        QCOMPARE(changed.count(), 1);
        HighlightEmptyLineEdit *field = widget->customField();
        QVERIFY(field->isVisible());
        // An empty field gives a null QChar, not a space or some default character.
        QCOMPARE(widget->customChar(), QChar());
        // The field is still empty, so no text can cover the sampled point, halfway across and
        // just below the top edge.
        QImage image = field->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 2), Warning);

        field->setFocus();
        QTest::keyClick(field, Qt::Key_Semicolon);
        QCOMPARE(widget->customChar(), QChar(';'));
        QCOMPARE(changed.count(), 2);
        // At most one character.
        QTest::keyClick(field, Qt::Key_Colon);
        QCOMPARE(field->text(), QStringLiteral(";"));

        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(widget->customChar(), QChar());
        // Going from 2 to 3 also shows that the refused colon emitted nothing.
        QCOMPARE(changed.count(), 3);

        field->setText(QStringLiteral("x"));
        // Text set from code is not reported; the earlier increases came from typed keys.
        QCOMPARE(changed.count(), 3);

        widget->comboBox()->setFocus();
        // Home picks Comma, as this widget was built without Automatic. Leaving Custom hides the
        // field and counts as one more change.
        QTest::keyClick(widget->comboBox(), Qt::Key_Home);
        QVERIFY(field->isHidden());
        QCOMPARE(changed.count(), 4);
    }

    void storedCustomCharacterIsShown()
    {
        // A stored Custom delimiter must reveal and fill the field during construction, with no
        // change of the combo box by the user.
        DelimWidget widget(nullptr, DelimiterCustom, QChar('#'), true);
        QCOMPARE(widget.comboBox()->currentText(), QStringLiteral("Custom"));
        QVERIFY(!widget.customField()->isHidden());
        QCOMPARE(widget.customField()->text(), QStringLiteral("#"));
        QCOMPARE(widget.customChar(), QChar('#'));
    }
};

QTEST_MAIN(TestDelimWidget)
#include "tst_delimwidget.moc"
