/*
 * Checks a list of tickable columns and the panel around it, which adds a filter field, a count
 * label and buttons to tick or untick all. Column numbers start at 1, while list rows start at 0.
 * The list reports ticks made by the user, and the panel turns these and its own changes into one
 * signal per action and an updated count. A frame in the warning colour marks an enabled list with
 * nothing ticked. The remaining cases cover a one-time tip and the list's minimum height.
 */
#include "tests/settings/testsettings.h"

#include "core/ui/balloontip.h"
#include "widgets/columnslistwidget.h"
#include "widgets/filteredit.h"
#include "widgets/multiplecolumnswidget.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The colour must match the frame's exactly, as the pixel test below allows no tolerance.
const QColor Warning(0xfc, 0x33, 0x00);

bool viewportFramed(ColumnsListWidget *list)
{
    const QImage image = list->viewport()->grab().toImage();
    // Samples one point of the top edge, halfway across and one pixel down, where column texts do
    // not reach.
    return image.pixelColor(image.width() / 2, 1) == Warning;
}

QStringList names(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("Column %1").arg(i));
    return list;
}

} // namespace

class TestColumnCheckLists : public QObject
{
    Q_OBJECT

private slots:
    void emptyList()
    {
        // Declared before the widget, so the settings are destroyed after it.
        TestSettings store;
        MultipleColumnsWidget widget;
        widget.resize(300, 200);
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("No columns"));
        // The widget is never shown, so isVisible would be false for any label; isHidden tells
        // whether the label itself was hidden.
        QVERIFY(widget.countLabel()->isHidden());
        QVERIFY(!widget.selectAllButton()->isEnabled());
        QVERIFY(!widget.unselectAllButton()->isEnabled());
        QVERIFY(viewportFramed(widget.list()));
        widget.setEnabled(false);
        QVERIFY(!viewportFramed(widget.list()));
    }

    void countsAndFrame()
    {
        TestSettings store;
        MultipleColumnsWidget widget;
        widget.resize(300, 200);
        // The last argument holds column numbers, so 2 ticks Name, which sits in row 1.
        widget.setColumns({"Amount", "Name", "Date"}, {"( 1 )", "( Ann )", "( 2020 )"}, {2});
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("1 of 3 columns selected"));
        QVERIFY(!widget.countLabel()->isHidden());
        QVERIFY(widget.selectAllButton()->isEnabled());
        QVERIFY(widget.unselectAllButton()->isEnabled());
        QCOMPARE(widget.checkedColumns(), QList<int>{2});
        QVERIFY(!viewportFramed(widget.list()));

        QSignalSpy changed(&widget, &MultipleColumnsWidget::checkedChanged);
        widget.setCheckedColumns({1, 3});
        // Going from column 2 to columns 1 and 3 changes three rows but gives a single signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(widget.checkedColumns(), (QList<int>{1, 3}));
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("2 of 3 columns selected"));

        widget.unselectAllButton()->click();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("0 of 3 columns selected"));
        // With nothing left to untick the button disables itself, and the warning frame returns.
        QVERIFY(!widget.unselectAllButton()->isEnabled());
        QVERIFY(viewportFramed(widget.list()));
    }

    void filterHidesWithoutChangingTicks()
    {
        TestSettings store;
        MultipleColumnsWidget widget;
        widget.setColumns({"Amount", "Name", "Date"}, {QString(), QString(), QString()}, {});
        QSignalSpy changed(&widget, &MultipleColumnsWidget::checkedChanged);
        // The match ignores case and position: "AM" is found in Amount and in Name but not in
        // Date.
        QTest::keyClicks(widget.filter(), QStringLiteral("AM"));
        QVERIFY(!widget.list()->item(0)->isHidden());
        QVERIFY(!widget.list()->item(1)->isHidden());
        QVERIFY(widget.list()->item(2)->isHidden());
        QCOMPARE(changed.count(), 0);
        QVERIFY(widget.checkedColumns().isEmpty());

        widget.selectAllButton()->click();
        // Ticking all reaches only the rows the filter shows, so Date stays unticked, while the
        // label still counts all three columns.
        QCOMPARE(widget.checkedColumns(), (QList<int>{1, 2}));
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("2 of 3 columns selected"));
        QCOMPARE(changed.count(), 1);

        // Surrounding blanks and case are ignored. Hiding the two ticked rows must not untick
        // them, as the check after clearing the filter shows.
        widget.filter()->setText(QStringLiteral("  date "));
        QVERIFY(widget.list()->item(0)->isHidden());
        QVERIFY(!widget.list()->item(2)->isHidden());
        widget.filter()->clear();
        QVERIFY(!widget.list()->item(2)->isHidden());
        QCOMPARE(widget.checkedColumns(), (QList<int>{1, 2}));
        QCOMPARE(changed.count(), 1);
    }

    void clickAndSpaceToggle()
    {
        TestSettings store;
        MultipleColumnsWidget widget;
        widget.resize(300, 300);
        widget.setColumns({"Amount", "Name"}, {"( 1 )", "( Ann )"}, {});
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        ColumnsListWidget *list = widget.list();
        QSignalSpy toggled(list, &ColumnsListWidget::itemToggled);
        QSignalSpy changed(&widget, &MultipleColumnsWidget::checkedChanged);

        const QRect row = list->visualItemRect(list->item(1));
        // Clicks near the right end of the row, away from the box and the text, to show that the
        // whole row toggles.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 5, row.center().y()));
        QCOMPARE(list->checkedColumns(), QList<int>{2});
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(changed.count(), 1);

        list->setFocus();
        list->setCurrentRow(0);
        // Space toggles the current row, here row 0, which is column 1.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->checkedColumns(), (QList<int>{1, 2}));
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(widget.countLabel()->text(), QStringLiteral("2 of 2 columns selected"));
        QVERIFY(!widget.selectAllButton()->isEnabled());

        // The list's own ticking does not report.
        list->setCheckedColumns({});
        // Setting ticks from code is silent on the list; only the user's toggles are reported.
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(list->checkedCount(), 0);
    }

    void tipToSelectColumns_data()
    {
        QTest::addColumn<bool>("editTipShown");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing ticked") << true << QList<int>{} << true;
        // The editing tip has to come first; without its flag this tip stays away even though
        // nothing is ticked.
        QTest::newRow("before the editing tip") << false << QList<int>{} << false;
        QTest::newRow("a column ticked") << true << QList<int>{1} << false;
    }

    void tipToSelectColumns()
    {
        QFETCH(bool, editTipShown);
        QFETCH(QList<int>, checked);
        QFETCH(bool, shown);
        TestSettings store;
        if (editTipShown)
            store.store()->setFlag(QStringLiteral("tip_edit_transform"));
        MultipleColumnsWidget widget;
        widget.setColumns({"Amount", "Name"}, {QString(), QString()}, checked);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Called by name, so it must stay a slot or invokable method; invokeMethod returns false
        // if it is not found, and the check fails.
        QVERIFY(QMetaObject::invokeMethod(&widget, "onShowTip"));
        QCOMPARE(BalloonTip::isShowing(), shown);
        // The flag is recorded only if the tip appeared, so a suppressed tip is not marked as
        // seen.
        QCOMPARE(store.store()->flag(QStringLiteral("tip_select_columns")), shown);
        // The balloon is shared by the whole program; left open, it would make the next row see a
        // tip that is not its own.
        BalloonTip::hideBalloon();
    }

    void listHeightFollowsThreeRows_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("ten columns") << 10 << 3;
        QTest::newRow("one column") << 1 << 1;
    }

    void listHeightFollowsThreeRows()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        ColumnsListWidget list;
        list.setColumns(names(columns), QStringList(), {});
        // Room for at most three rows plus 2 pixels, but never under 50. With rows 20 high, ten
        // columns give 3 * 20 + 2 = 62, and one column gives 22, raised to 50.
        QCOMPARE(list.minimumHeight(), std::max(list.sizeHintForRow(0) * rows + 2, 50));
    }
};

QTEST_MAIN(TestColumnCheckLists)
#include "tst_columnchecklists.moc"
