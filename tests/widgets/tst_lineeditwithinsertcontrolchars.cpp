/*
 * Checks that a line edit's context menu inserts control characters as if they had been typed. The
 * menu holds up the test while it is open, so the choice is scheduled first and made by a timer
 * from inside the menu's own event loop; the text, cursor and signals are read after it has
 * closed.
 */
#include "widgets/lineeditwithinsertcontrolchars.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestLineEditWithInsertControlChars : public QObject
{
    Q_OBJECT

private slots:
    void insertsFromContextMenu_data();
    void insertsFromContextMenu();
};

namespace {

// Chooses the entry of the "&Insert Character" submenu once the context menu is up.
void chooseOnNextMenu(const QString &entry, QStringList *entries)
{
    // Must be called before the event that opens the menu. While no popup is up, the timer sets
    // itself again; entries must live until it has run.
    QTimer::singleShot(0, [entry, entries]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            chooseOnNextMenu(entry, entries);
            return;
        }
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == QLatin1String("&Insert Character")) {
                for (QAction *inner : action->menu()->actions()) {
                    // Every entry is noted, not just the chosen one, so that the caller can check
                    // the submenu's content and order.
                    entries->append(inner->text());
                    if (inner->text() == entry)
                        inner->trigger();
                }
            }
        }
        // Closing the menu ends its event loop; without it the sendEvent() that opened it would
        // not return.
        menu->close();
    });
}

} // namespace

void TestLineEditWithInsertControlChars::insertsFromContextMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QChar>("inserted");
    QTest::newRow("carriage return") << "&Carriage Return" << QChar(0x0D);
    QTest::newRow("line feed") << "&Line Feed" << QChar(0x0A);
    QTest::newRow("tab") << "&Tab" << QChar(0x09);
    QTest::newRow("null") << "&Null" << QChar(0x00);
}

void TestLineEditWithInsertControlChars::insertsFromContextMenu()
{
    QFETCH(QString, entry);
    QFETCH(QChar, inserted);
    LineEditWithInsertControlChars edit;
    edit.setText(QStringLiteral("abcdef"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setSelection(2, 2); // "cd" is replaced
    // The spies start after setText(), so they count the insertion alone.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    QSignalSpy changed(&edit, &QLineEdit::textChanged);

    QStringList entries;
    chooseOnNextMenu(entry, &entries);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);

    QCOMPARE(entries, (QStringList{"&Carriage Return", "&Line Feed", "&Tab", "&Null"}));
    const QString expected = QStringLiteral("ab") + inserted + QStringLiteral("ef");
    QCOMPARE(edit.text(), expected);
    // 6 characters less the 2 selected plus 1 inserted; a null counts like the others and does not
    // end the text. The cursor stands after it, at 2 + 1.
    QCOMPARE(edit.text().size(), 5);
    QCOMPARE(edit.cursorPosition(), 3);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toString(), expected);
    // Replacing the selection is one change, not a removal followed by an insertion.
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestLineEditWithInsertControlChars)
#include "tst_lineeditwithinsertcontrolchars.moc"
