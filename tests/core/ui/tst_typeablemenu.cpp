/*
 * Drives a popup menu by key clicks and checks that typing narrows its actions to those containing
 * the typed letters. Each test builds its own MenuFixture, so no menu state passes from one test
 * to the next. The fixture fills and shows the menu, sends letters as key events, and reads back
 * the visible texts and the active action. Later tests cover deleting, ignored keys, the menu's
 * position and the final choice by Return.
 */
#include "core/ui/typeablemenu.h"

#include <QtTest>

class TestTypeableMenu : public QObject
{
    Q_OBJECT

private slots:
    void typingFilters_data();
    void typingFilters();
    void backspaceShowsAllAgain();
    void initialTextAndModifiers();
    void activeActionLiesAtAnchor();
    void typedChoiceOutlivesThePointerLeaving();
};

namespace {

struct MenuFixture
{
    explicit MenuFixture(const QStringList &texts, const QString &initial = QString())
        : menu(QPoint(200, 150), QStringLiteral("Transforms"), nullptr, initial)
    {
        for (const QString &text : texts) {
            if (text.isEmpty())
                menu.addSeparator();
            else
                menu.addAction(text);
        }
        // The constructor received the initial text before any action existed, so the filter has
        // to run once the list is complete.
        menu.filterActions();
        // popup() returns at once, unlike exec(), so the test can go on to send keys.
        menu.popup(QPoint(200, 150));
    }

    void type(const QString &letters)
    {
        // Letters A to Z only, as the key is found by offset: 'o' becomes 'O', 79 - 65 = 14, and
        // Key_A + 14 is Key_O. An upper-case letter is sent with Shift held.
        for (QChar c : letters)
            QTest::keyClick(&menu, Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A')),
                            c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }

    QStringList visible() const
    {
        QStringList texts;
        for (QAction *action : menu.actions()) {
            if (action->isVisible())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }

    QString active() const { return menu.activeAction() ? menu.activeAction()->text() : QString(); }

    TypeableMenu menu;
};

// The empty string becomes a separator. The order matters to the tests: Unique Rows, which merely
// contains an s, stands before Sort, which starts with one.
const QStringList Transforms = {QStringLiteral("Join"), QStringLiteral("Lookup"), QString(),
                                QStringLiteral("New Col"), QStringLiteral("Unique Rows"), QStringLiteral("Sort")};

} // namespace

void TestTypeableMenu::typingFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("active");
    QTest::newRow("j o") << "jo" << QStringList{"Join"} << "Join";
    QTest::newRow("o o") << "oo" << QStringList{"Lookup"} << "Lookup";
    // No text starts with o, so the first one containing it becomes active. The separator is
    // hidden while text is typed.
    QTest::newRow("contains, first starting wins") << "o" << QStringList{"Join", "Lookup", "New Col", "Unique Rows", "Sort"}
                                                   << "Join";
    QTest::newRow("spaces removed") << "newc" << QStringList{"New Col"} << "New Col";
    QTest::newRow("shift makes no difference") << "SOR" << QStringList{"Sort"} << "Sort";
    QTest::newRow("starting beats earlier containing") << "s" << QStringList{"Unique Rows", "Sort"} << "Sort";
    QTest::newRow("nothing matches") << "xq" << QStringList() << "";
}

void TestTypeableMenu::typingFilters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    QFETCH(QString, active);
    MenuFixture fixture(Transforms);
    fixture.type(typed);
    QCOMPARE(fixture.menu.typedText(), typed.toLower());
    QCOMPARE(fixture.visible(), visible);
    QCOMPARE(fixture.active(), active);
}

void TestTypeableMenu::backspaceShowsAllAgain()
{
    MenuFixture fixture(Transforms);
    fixture.type(QStringLiteral("oo"));
    QCOMPARE(fixture.active(), QStringLiteral("Lookup"));
    // This leaves "o", which all five actions contain; a count of 5 also shows that the separator
    // is still hidden.
    QTest::keyClick(&fixture.menu, Qt::Key_Backspace);
    // Lookup is still shown, so it stays active.
    QCOMPARE(fixture.visible().size(), 5);
    QCOMPARE(fixture.active(), QStringLiteral("Lookup"));
    // Delete clears the whole text: the separator returns and no action stays active.
    QTest::keyClick(&fixture.menu, Qt::Key_Delete);
    QCOMPARE(fixture.visible(), (QStringList{"Join", "Lookup", "-", "New Col", "Unique Rows", "Sort"}));
    QCOMPARE(fixture.active(), QString());
    QTest::keyClick(&fixture.menu, Qt::Key_Backspace);
    QCOMPARE(fixture.menu.typedText(), QString());
}

void TestTypeableMenu::initialTextAndModifiers()
{
    MenuFixture fixture(Transforms, QStringLiteral("new c"));
    QCOMPARE(fixture.menu.typedText(), QStringLiteral("newc"));
    QCOMPARE(fixture.visible(), QStringList{"New Col"});

    // A Ctrl combination, a digit and a space neither change the typed text nor close the menu.
    QTest::keyClick(&fixture.menu, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&fixture.menu, Qt::Key_5);
    QTest::keyClick(&fixture.menu, Qt::Key_Space);
    QCOMPARE(fixture.menu.typedText(), QStringLiteral("newc"));
    QVERIFY(fixture.menu.isVisible());
}

void TestTypeableMenu::activeActionLiesAtAnchor()
{
    MenuFixture fixture(Transforms);
    fixture.type(QStringLiteral("s"));
    QCOMPARE(fixture.active(), QStringLiteral("Sort"));
    QAction *sort = fixture.menu.activeAction();
    // The menu moves up until Sort's top edge is at the popup's y of 150. The check is retried,
    // with events processed in between, so the move may come late.
    QTRY_COMPARE(fixture.menu.pos().y() + fixture.menu.actionGeometry(sort).top(), 150);
    QCOMPARE(fixture.menu.pos().x(), 200);
    QCOMPARE(fixture.menu.activeAction(), sort);
}

// Typing s then o leaves only Sort, moved to the anchor: the list has shrunk away
// from under the pointer, before and after its move, and the window system says
// so. Sort stays active and one Return takes it.
void TestTypeableMenu::typedChoiceOutlivesThePointerLeaving()
{
    MenuFixture fixture(Transforms);
    QSignalSpy chosen(&fixture.menu, &QMenu::triggered);
    const auto pointerLeaves = [&fixture] {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&fixture.menu, &leave);
    };
    fixture.type(QStringLiteral("s"));
    // Lets work queued by the first letter run before the second arrives.
    QCoreApplication::processEvents();
    fixture.type(QStringLiteral("o"));
    pointerLeaves();
    QCoreApplication::processEvents();
    pointerLeaves();
    QCOMPARE(fixture.visible(), QStringList{"Sort"});
    QCOMPARE(fixture.active(), QStringLiteral("Sort"));

    QTest::keyClick(&fixture.menu, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<QAction *>()->text(), QStringLiteral("Sort"));
}

QTEST_MAIN(TestTypeableMenu)
#include "tst_typeablemenu.moc"
