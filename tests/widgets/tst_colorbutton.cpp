/*
 * Checks a button that shows a colour as its background and opens a colour dialog when clicked or
 * operated by key. Scripted handlers pick a colour in the dialog, or the dialog is left to be
 * cancelled. The results are read from the button's colour, its style sheet, its rendered pixels
 * and its signals. Dialogs run inside the click or key call, so a handler has to be queued before
 * it.
 */
#include "tests/support/scripteddialogs.h"

#include "widgets/colorbutton.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QtTest>

// addColumn and QFETCH need a declared metatype to carry a Qt::Key in the test table.
Q_DECLARE_METATYPE(Qt::Key)

class TestColorButton : public QObject
{
    Q_OBJECT

private slots:
    void ellipsisContrasts_data();
    void ellipsisContrasts();
    void clickPicksColour();
    void keysOpenDialog_data();
    void keysOpenDialog();
    void cancelKeepsColour();
    void pressLooksPressed();
};

namespace {

// The handler notes the dialog's parent through the pointer when the dialog opens, so the
// pointed-to variable must still exist then.
ScriptedDialogs::DialogHandler choose(const QColor &color, QWidget **parentSeen = nullptr)
{
    return [color, parentSeen](QDialog *dialog) {
        if (parentSeen)
            *parentSeen = dialog->parentWidget();
        static_cast<QColorDialog *>(dialog)->setCurrentColor(color);
        return int(QDialog::Accepted);
    };
}

} // namespace

void TestColorButton::ellipsisContrasts_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QColor>("text");
    QTest::newRow("black") << QColor(0, 0, 0)
                           << "ColorButton{background-color: rgb(0, 0, 0); color: rgb(255, 255, 255); }"
                           << QColor(Qt::white);
    // The weights add up to 1000, so this grey gives 128 * 1000 = 128000, the lowest sum that gets
    // black text.
    QTest::newRow("weighted sum 128000") << QColor(128, 128, 128)
                                         << "ColorButton{background-color: rgb(128, 128, 128); color: rgb(0, 0, 0); }"
                                         << QColor(Qt::black);
    // One step less red takes the sum under 128000, and the text turns white.
    QTest::newRow("just below") << QColor(127, 128, 128)
                                << "ColorButton{background-color: rgb(127, 128, 128); color: rgb(255, 255, 255); }"
                                << QColor(Qt::white);
}

void TestColorButton::ellipsisContrasts()
{
    QFETCH(QColor, color);
    QFETCH(QString, styleSheet);
    QFETCH(QColor, text);
    ColorButton button(nullptr, color);
    QCOMPARE(button.styleSheet(), styleSheet);
    QCOMPARE(button.color(), color);

    // The ellipsis is drawn at the top centre in the contrasting colour.
    button.resize(60, 24);
    // Grabbing renders the button without showing it on screen.
    const QImage image = button.grab().toImage();
    bool found = false;
    // Searches x from 20 to 39 and y from 3 to 15 for one pixel near the text colour. The margin
    // of 40 allows for smoothed glyph edges, while the backgrounds differ from their text colour
    // by at least 127, so they cannot match by themselves.
    for (int y = 3; y < 16 && !found; ++y) {
        for (int x = 20; x < 40 && !found; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            found = qAbs(pixel.red() - text.red()) < 40 && qAbs(pixel.green() - text.green()) < 40;
        }
    }
    QVERIFY(found);
}

void TestColorButton::clickPicksColour()
{
    QWidget pane;
    // The pane is declared first so that the button is destroyed first; otherwise the pane would
    // delete a child that lives on the stack.
    ColorButton button(&pane, QColor(Qt::yellow));
    QSignalSpy changed(&button, &ColorButton::colorChanged);
    ScriptedDialogs dialogs;
    QWidget *parentSeen = nullptr;
    dialogs.handleDialog(choose(QColor(10, 20, 30), &parentSeen));

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(dialogs.dialogs(), QStringList{"QColorDialog"});
    // The dialog belongs to the button's parent, not to the button.
    QCOMPARE(parentSeen, &pane);
    QCOMPARE(changed.count(), 1);
    // The first argument of the first emission.
    QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(10, 20, 30));
    QCOMPARE(button.color(), QColor(10, 20, 30));
    QVERIFY(button.styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
}

void TestColorButton::keysOpenDialog_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("space") << Qt::Key_Space << int(Qt::NoModifier) << true;
    QTest::newRow("return") << Qt::Key_Return << int(Qt::NoModifier) << true;
    // The keypad's Enter is a different key from Return and is expected to do nothing.
    QTest::newRow("keypad enter") << Qt::Key_Enter << int(Qt::KeypadModifier) << false;
    QTest::newRow("letter") << Qt::Key_A << int(Qt::NoModifier) << false;
}

void TestColorButton::keysOpenDialog()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    ColorButton button(nullptr, QColor(Qt::yellow));
    QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
    ScriptedDialogs dialogs;
    // Queued for each row, though the rows that open no dialog never use it.
    dialogs.handleDialog(choose(QColor(Qt::blue)));
    QTest::keyClick(&button, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dialogs.dialogs().size(), opens ? 1 : 0);
    QCOMPARE(button.color(), opens ? QColor(Qt::blue) : QColor(Qt::yellow));
}

void TestColorButton::cancelKeepsColour()
{
    ScriptedDialogs dialogs; // rejects every dialog
    ColorButton shown(nullptr, QColor(Qt::green));
    QSignalSpy shownChanged(&shown, &ColorButton::colorChanged);
    shown.onChangeColor();
    QCOMPARE(shown.color(), QColor(Qt::green));
    // Cancelling still announces the old colour once, so receivers must expect a signal that
    // carries no change.
    QCOMPARE(shownChanged.count(), 1);
    QCOMPARE(shownChanged.at(0).at(0).value<QColor>(), QColor(Qt::green));

    ColorButton empty(nullptr, QColor());
    QSignalSpy emptyChanged(&empty, &ColorButton::colorChanged);
    empty.onChangeColor();
    QVERIFY(!empty.color().isValid());
    // With no valid colour to begin with, a cancel announces nothing and no style sheet is set.
    QCOMPARE(emptyChanged.count(), 0);
    QCOMPARE(empty.styleSheet(), QString());
}

void TestColorButton::pressLooksPressed()
{
    ScriptedDialogs dialogs;
    ColorButton button(nullptr, QColor(Qt::red));
    QSignalSpy clicked(&button, &ColorButton::clicked);
    QCOMPARE(button.frameShadow(), QFrame::Raised);
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.frameShadow(), QFrame::Plain);
    // The click is reported on release, not on press.
    QCOMPARE(clicked.count(), 0);
    // Released anywhere, even off the button.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QCOMPARE(button.frameShadow(), QFrame::Raised);
    QCOMPARE(clicked.count(), 1);
    // The release opened the dialog, which no handler was queued for, so it was cancelled.
    QCOMPARE(dialogs.dialogs().size(), 1);
}

QTEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"
