/*
 * Drives a table widget through its row moves, deletions, combo cells, size hint, key handling and
 * border painting, and checks the result from outside. Several tests start from the five rows of
 * fillFiveRows(), select some with selectRows(), call an operation and read the table back with
 * order() or selectedRows(). Each test makes its own table, so nothing carries over between them.
 * Within a test the signal spies count cumulatively, so a step added or moved changes the counts
 * expected after it.
 */
#include "widgets/tablewidget.h"
#include "widgets/tablewidgetwithborders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Five rows "r0" to "r4"; the combo box of row n shows item n, so a moved row can
// be told by both its item and its cell widget.
void fillFiveRows(TableWidget &table)
{
    // The size is set first, since an item or widget can only be put in a cell that exists.
    table.setColumnCount(2);
    table.setRowCount(5);
    const QStringList choices{"a", "b", "c", "d", "e"};
    for (int row = 0; row < 5; ++row) {
        table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("r%1").arg(row)));
        table.setComboBoxCell(row, 1, choices, row);
    }
}

// Describes each row as item text and combo text, so an untouched row 2 reads "r2/c". A row that
// lost its combo box reads "r2/" and fails the comparison, but the item in column 0 is used
// unchecked, so every row must have one.
QStringList order(const TableWidget &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        const auto *combo = qobject_cast<QComboBox *>(table.cellWidget(row, 1));
        rows.append(table.item(row, 0)->text() + QLatin1Char('/') + (combo ? combo->currentText() : QString()));
    }
    return rows;
}

// Leaves exactly the given rows selected. Each range spans all columns, because a row with only
// some cells selected does not count as selected. The current cell is not moved, so a test that
// depends on it sets it separately.
void selectRows(TableWidget &table, const QList<int> &rows)
{
    table.clearSelection();
    for (int row : rows)
        table.setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table.columnCount() - 1), true);
}

} // namespace

class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void movingSelectedRows_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("selectedAfter");

        // The selected pair moves as a block: r2 and r3 go to rows 1 and 2, and r1, which was
        // above them, drops to row 3.
        QTest::newRow("two rows up") << true << QList<int>{2, 3}
                                     << QStringList{"r0/a", "r2/c", "r3/d", "r1/b", "r4/e"} << QList<int>{1, 2};
        QTest::newRow("two rows down") << false << QList<int>{2, 3}
                                       << QStringList{"r0/a", "r1/b", "r4/e", "r2/c", "r3/d"} << QList<int>{3, 4};
        // Rows that are apart each move by one and are not gathered together: 1 goes to 0 and 4
        // goes to 3.
        QTest::newRow("apart, up") << true << QList<int>{1, 4}
                                   << QStringList{"r1/b", "r0/a", "r2/c", "r4/e", "r3/d"} << QList<int>{0, 3};
        // Row 0 has nowhere to go and stays, while row 2 still moves to 1. Only the moved row is
        // selected afterwards.
        QTest::newRow("first row stays") << true << QList<int>{0, 2}
                                         << QStringList{"r0/a", "r2/c", "r1/b", "r3/d", "r4/e"} << QList<int>{1};
    }

    void movingSelectedRows()
    {
        QFETCH(bool, up);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, selectedAfter);

        TableWidget table(nullptr, false);
        fillFiveRows(table);
        selectRows(table, selected);
        // Attached after the filling, so that only the move is counted.
        QSignalSpy changed(&table, &TableWidget::contentChanged);
        if (up)
            table.onUp();
        else
            table.onDown();
        QCOMPARE(order(table), expected);
        QCOMPARE(table.selectedRows(), selectedAfter);
        // One signal for the whole move, however many rows it took.
        QCOMPARE(changed.count(), 1);

        // The moved combo boxes still report their changes.
        qobject_cast<QComboBox *>(table.cellWidget(0, 1))->setCurrentIndex(4);
        // Index 4 is a real change in every data row, as the combo box now in row 0 shows "a" or
        // "b"; setting the index it already had would emit nothing.
        QCOMPARE(changed.count(), 2);
    }

    void whatCanMove()
    {
        TableWidget table(nullptr, false);
        table.setColumnCount(2);
        // With no rows at all, neither direction is possible.
        QVERIFY(!table.canMoveUp());
        QVERIFY(!table.canMoveDown());
        fillFiveRows(table);
        QVERIFY(!table.canMoveUp());
        // Row 0 in the selection is enough to rule out moving up, although row 2 has room above
        // it. The last row does the same for moving down in the next selection.
        selectRows(table, {0, 2});
        QVERIFY(!table.canMoveUp());
        QVERIFY(table.canMoveDown());
        selectRows(table, {2, 4});
        QVERIFY(table.canMoveUp());
        QVERIFY(!table.canMoveDown());

        // A single cell is not a row.
        table.clearSelection();
        table.setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
        QVERIFY(table.selectedRows().isEmpty());
        QVERIFY(!table.hasSelectedRows());
    }

    void removingRows()
    {
        TableWidget table(nullptr, false);
        fillFiveRows(table);
        QSignalSpy changed(&table, &TableWidget::contentChanged);
        // The current cell is set before the rows are selected, since making a cell current can
        // change the selection; selectRows() then starts from a clear one.
        table.setCurrentCell(4, 0);
        selectRows(table, {4});
        table.onDel();
        QCOMPARE(table.rowCount(), 4);
        // The last row went, so the current row falls back to the new last one, 3, which is also
        // selected as a whole row.
        QCOMPARE(table.currentRow(), 3);
        QCOMPARE(table.selectedRows(), QList<int>{3});
        QCOMPARE(changed.count(), 1);

        table.setCurrentCell(1, 0);
        selectRows(table, {1, 2});
        table.onDel();
        QCOMPARE(order(table), (QStringList{"r0/a", "r3/d"}));
        // Rows 1 and 2 went, and r3 moved up into row 1, where the current row stays.
        QCOMPARE(table.currentRow(), 1);
        QCOMPARE(changed.count(), 2);

        selectRows(table, {0, 1});
        table.onDel();
        QCOMPARE(table.rowCount(), 0);
        // An emptied table reports -1 for both the current and the last row, so callers must check
        // before using either as an index.
        QCOMPARE(table.currentRow(), -1);
        QCOMPARE(table.lastRow(), -1);

        fillFiveRows(table);
        table.onClear();
        QCOMPARE(table.rowCount(), 0);
        // Three deletions and one clearing make four; refilling the table in between adds nothing
        // to the count.
        QCOMPARE(changed.count(), 4);
    }

    void clearingTheCurrentCellKeepsTheSelection()
    {
        TableWidget table(nullptr, false);
        fillFiveRows(table);
        table.setCurrentCell(1, 0);
        selectRows(table, {1, 3});
        table.clearCurrentCell();
        QCOMPARE(table.currentRow(), -1);
        QCOMPARE(table.selectedRows(), (QList<int>{1, 3}));
    }

    void comboCells()
    {
        TableWidget table(nullptr, false);
        table.setColumnCount(1);
        table.setRowCount(1);
        QSignalSpy changed(&table, &TableWidget::contentChanged);
        // The index 2 is past the two choices, and the combo box falls back to the first one
        // instead of showing none.
        QComboBox *combo = table.setComboBoxCell(0, 0, {"x", "y"}, 2);
        QCOMPARE(combo->currentIndex(), 0);
        // Strong focus takes Tab and clicks but not the wheel, so scrolling over a cell does not
        // focus its combo box.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        combo->setCurrentIndex(1);
        // The spy was there before the combo box was made, so this also shows that making it
        // reports no change.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!table.isComboPopupVisible(0));

        // Replacing a cell's widget from its own signal is safe: the old one goes later.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged),
                [&table]() { table.setComboBoxCell(0, 0, {"z"}, 0); });
        // Becomes null when the combo box is destroyed, which tells a deletion still pending from
        // one already done.
        QPointer<QComboBox> old = combo;
        combo->setCurrentIndex(0);
        QVERIFY(old);
        // The test does not return to the event loop here, so the pending deletion has to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        QCOMPARE(qobject_cast<QComboBox *>(table.cellWidget(0, 0))->currentText(), QStringLiteral("z"));
    }

    void heightFollowsTheRows()
    {
        TableWidget table(nullptr, false);
        table.setColumnCount(1);
        table.setRowCount(1);
        QCOMPARE(table.verticalHeader()->defaultSectionSize(), 32);
        // By the sum used for four rows, one row would ask for the header plus 34 pixels; the hint
        // is expected not to go below 132.
        QCOMPARE(table.sizeHint().height(), 132);
        table.setRowCount(4);
        QCOMPARE(table.sizeHint().height(), table.horizontalHeader()->height() + 4 * 32 + 2);
        table.setRowCount(500);
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
        // 500 rows of 32 pixels would come to 16000, so the hint stops at the screen's available
        // height.
        QCOMPARE(table.sizeHint().height(), screen);
    }

    void deleteKeysReachTheGrid_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("claimed") << true;
        QTest::newRow("left to the shortcut") << false;
    }

    void deleteKeysReachTheGrid()
    {
        QFETCH(bool, accept);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new TableWidget(nullptr, accept);
        layout->addWidget(table);
        fillFiveRows(*table);
        QAction deleteAction(&window);
        deleteAction.setShortcut(QKeySequence::Delete);
        // A shortcut works only once its action belongs to a widget, here the window around the
        // table.
        window.addAction(&deleteAction);
        QSignalSpy triggered(&deleteAction, &QAction::triggered);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both the keyboard focus and the window's shortcut depend on the window being active.
        QApplication::setActiveWindow(&window);
        table->setFocus();
        QVERIFY(table->hasFocus());

        QTest::keyClick(table, Qt::Key_Delete);
        // A table that claims the key keeps it from the action; otherwise the action fires exactly
        // once.
        QCOMPARE(triggered.count(), accept ? 0 : 1);
    }

    void interactionInsideTheGridIsReported()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *table = new TableWidget(nullptr, false);
        layout->addWidget(table);
        fillFiveRows(*table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy interaction(table, &TableWidget::userInteraction);

        // The combo box gets this click itself and not the viewport, so the table has to notice
        // events of its cell widgets too.
        QTest::mouseClick(table->cellWidget(1, 1), Qt::LeftButton);
        QVERIFY(interaction.count() > 0);
        // One click may report more than once, so the next check asks only for an increase.
        const int afterCombo = interaction.count();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(2, 0)).center());
        QVERIFY(interaction.count() > afterCombo);
    }

    void bordersAboveRows()
    {
        TableWidgetWithBorders table;
        // Grid lines could otherwise fall on the sampled pixels.
        table.setShowGrid(false);
        QPalette palette = table.palette();
        // A colour that nothing else in the table is likely to have, so a match means the border
        // was painted.
        palette.setColor(QPalette::Dark, QColor(10, 200, 30));
        table.setPalette(palette);
        table.setColumnCount(1);
        table.setRowCount(4);
        table.resize(200, 300);
        const QColor dark = table.palette().brush(QPalette::Dark).color();
        // Just inside the top of row 2, where its border is expected.
        const int y = table.rowViewportPosition(2) + 1;
        QImage plain = table.viewport()->grab().toImage();
        QVERIFY(plain.pixelColor(50, y) != dark);

        table.setBorders({2});
        QCOMPARE(table.viewport()->grab().toImage().pixelColor(50, y), dark);
        // Row 3 takes the hidden row's place, but must not take over its border.
        table.setRowHidden(2, true);
        QVERIFY(table.viewport()->grab().toImage().pixelColor(50, table.rowViewportPosition(3) + 1) != dark);
    }
};

QTEST_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"
