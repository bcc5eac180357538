/*
 * Drives the fixed-width column editors through their own widgets: the manual dialog with its
 * table and preview, the preview alone, and the automatic or manual chooser. The dialog tests
 * select rows, click or type, then read back widths, spans, selection and button states. Expected
 * values come from the slots ending in _data, which Qt Test runs before the slot they are named
 * after. Each test builds its widget on the stack, while the TestSettings object made in init
 * lives around it.
 */
#include "tests/settings/testsettings.h"

#include "core/options.h"
#include "panes/fixedwidthautomanualwidget.h"
#include "panes/fixedwidthmanualdialog.h"
#include "panes/fixedwidthpreviewwidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The match is on the exact visible text, so relabelling a button in the dialog means changing the
// test data too. Gives null when no button matches.
QPushButton *button(QDialog &dialog, const QString &text)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Qt counts a row here only when all its columns are selected, and promises no order, hence the
// sort before lists are compared.
QList<int> selectedRows(const QTableWidget *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Adds one full-width range per row, since setRangeSelected extends the selection. Rows need not
// be adjacent, and an empty list leaves nothing selected.
void selectRows(QTableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table->columnCount() - 1), true);
}

// "start-end" of each row.
QStringList spans(const QTableWidget *table)
{
    QStringList list;
    // Column 0 is left out because it holds the spin box for the width, which is reached through
    // cellWidget and not as an item.
    for (int row = 0; row < table->rowCount(); ++row)
        list.append(table->item(row, 1)->text() + QLatin1Char('-') + table->item(row, 2)->text());
    return list;
}

} // namespace

class TestFixedWidthEditors : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row too, so a row never meets the
    // TestSettings object of the row before.
    void init() { m_settings = std::make_unique<TestSettings>(); }
    void cleanup() { m_settings.reset(); }
    void editWidths_data();
    void editWidths();
    void buttonsFollowSelection_data();
    void buttonsFollowSelection();
    void typedWidthRenumbers();
    void rulerLines_data();
    void rulerLines();
    void previewClickSelects();
    void autoManualChooser();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TestFixedWidthEditors::editWidths_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("merge three") << QList<int>{3, 4, 5} << QList<int>{0, 1, 2} << "Merge" << QList<int>{12}
                                 << QList<int>{0};
    // Rows 1 and 2 hold 3 and 4 and become one column of 7 in row 1; the neighbours 2 and 5 keep
    // their widths.
    QTest::newRow("merge inner two") << QList<int>{2, 3, 4, 5} << QList<int>{1, 2} << "Merge" << QList<int>{2, 7, 5}
                                     << QList<int>{1};
    // An odd width gives its extra character to the left half: 5 becomes 3 and 2. Both halves end
    // up selected.
    QTest::newRow("split odd") << QList<int>{5} << QList<int>{0} << "Split" << QList<int>{3, 2} << QList<int>{0, 1};
    QTest::newRow("split two") << QList<int>{4, 2} << QList<int>{1} << "Split" << QList<int>{4, 1, 1}
                               << QList<int>{1, 2};
    // The new column is 1 wide, takes row 1 and becomes the selection, pushing the 3 down to row
    // 2.
    QTest::newRow("insert left") << QList<int>{2, 3} << QList<int>{1} << "Insert Left" << QList<int>{2, 1, 3}
                                 << QList<int>{1};
    // Two selected rows still insert a single column, placed after the last of them.
    QTest::newRow("insert right") << QList<int>{2, 3} << QList<int>{0, 1} << "Insert Right"
                                  << QList<int>{2, 3, 1} << QList<int>{2};
    // The neighbours do not take over the deleted width, so the total falls from 9 to 6. The
    // selection passes to the column that moved up into row 1.
    QTest::newRow("delete inner") << QList<int>{2, 3, 4} << QList<int>{1} << "Delete" << QList<int>{2, 4}
                                  << QList<int>{1};
    // No column moves up into the freed row, so the selection ends empty instead of falling back
    // to row 0.
    QTest::newRow("delete last") << QList<int>{2, 3} << QList<int>{1} << "Delete" << QList<int>{2} << QList<int>{};
    QTest::newRow("delete all") << QList<int>{2, 3} << QList<int>{0, 1} << "Delete" << QList<int>{} << QList<int>{};
}

void TestFixedWidthEditors::editWidths()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, selected);
    QFETCH(QString, action);
    QFETCH(QList<int>, result);
    QFETCH(QList<int>, selectedAfter);
    FixedWidthManualDialog dialog(nullptr, widths, {QStringLiteral("abcdefghijkl")});
    // Checked before the click so that the modified flag at the end must come from the steps in
    // between.
    QVERIFY(!dialog.isWindowModified());
    selectRows(dialog.table(), selected);
    QTest::mouseClick(button(dialog, action), Qt::LeftButton);
    QCOMPARE(dialog.widths(), result);
    QCOMPARE(selectedRows(dialog.table()), selectedAfter);
    QCOMPARE(dialog.findChild<QLabel *>("m_columnsCountLabel")->text(), QStringLiteral("Columns: %1").arg(result.size()));
    // With all columns deleted there is no header item for row 0, and both sides compare as empty
    // strings.
    QCOMPARE(dialog.table()->verticalHeaderItem(0) ? dialog.table()->verticalHeaderItem(0)->text() : QString(),
             result.isEmpty() ? QString() : QStringLiteral("Column 1"));
    QVERIFY(dialog.isWindowModified());
}

void TestFixedWidthEditors::buttonsFollowSelection_data()
{
    // Enabled buttons by initial: Merge, Split, Insert Left and Right, Delete.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("nothing selected") << QList<int>{1, 2} << QList<int>{} << "";
    // A width of 1 cannot be split, Merge is off for a single column, and the only column cannot
    // be deleted.
    QTest::newRow("only column of 1") << QList<int>{1} << QList<int>{0} << "ILIR";
    QTest::newRow("only column of 2") << QList<int>{2} << QList<int>{0} << "SILIR";
    QTest::newRow("column of 1 of two") << QList<int>{1, 2} << QList<int>{0} << "ILIRD";
    // Split is off although the second column, 2 wide, could be split if it were selected alone.
    QTest::newRow("two columns") << QList<int>{1, 2} << QList<int>{0, 1} << "MILIRD";
}

void TestFixedWidthEditors::buttonsFollowSelection()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, selected);
    QFETCH(QString, enabled);
    FixedWidthManualDialog dialog(nullptr, widths, {});
    selectRows(dialog.table(), selected);
    QString shown;
    const QList<QPair<QString, QString>> buttons{
        {"Merge", "M"}, {"Split", "S"}, {"Insert Left", "IL"}, {"Insert Right", "IR"}, {"Delete", "D"}};
    // Codes are joined in the order of this list, so expected strings must follow it: ILIRD reads
    // as IL, IR, D.
    for (const auto &entry : buttons) {
        if (button(dialog, entry.first)->isEnabled())
            shown += entry.second;
    }
    QCOMPARE(shown, enabled);
}

void TestFixedWidthEditors::typedWidthRenumbers()
{
    FixedWidthManualDialog dialog(nullptr, {2, 3, 4}, {QStringLiteral("aabbbcccc")});
    // Positions count from 1 and include both ends, so widths 2, 3 and 4 give 1-2, 3-5 and 6-9.
    QCOMPARE(spans(dialog.table()), (QStringList{"1-2", "3-5", "6-9"}));
    auto *spin = qobject_cast<QSpinBox *>(dialog.table()->cellWidget(0, 0));
    QLineEdit *field = spin->findChild<QLineEdit *>();
    // Selecting the old text lets the typed 5 replace the 2 instead of joining it.
    field->selectAll();
    QTest::keyClicks(field, "5");
    // No Return is sent and the focus is not moved, so the width has to take effect as the digit
    // is typed.
    QCOMPARE(dialog.widths(), (QList<int>{5, 3, 4}));
    // The first column grew by 3, so each later start and end moves by 3: 3-5 becomes 6-8.
    QCOMPARE(spans(dialog.table()), (QStringList{"1-5", "6-8", "9-12"}));
    QVERIFY(dialog.isWindowModified());
}

void TestFixedWidthEditors::rulerLines_data()
{
    QTest::addColumn<int>("longest");
    QTest::addColumn<QStringList>("rulers");
    QTest::newRow("9 characters") << 9 << QStringList{"123456789"};
    // The upper line holds the tens digit of each position: 0 for 1 to 9, 1 for 10 to 19, 2 for 20
    // to 25. Up to 9 characters it is left out.
    QTest::newRow("25 characters") << 25 << QStringList{"0000000001111111111222222", "1234567890123456789012345"};
    // Tens of 1 to 100: nine zeros, ten of each digit 1 to 9, then the 0 of 100.
    QString tens(9, '0');
    for (char digit = '1'; digit <= '9'; ++digit)
        tens += QString(10, QLatin1Char(digit));
    tens += QLatin1Char('0');
    QTest::newRow("100 characters") << 100
                                    << QStringList{QString(99, '0') + "1", tens, QString("1234567890").repeated(10)};
}

void TestFixedWidthEditors::rulerLines()
{
    QFETCH(int, longest);
    QFETCH(QStringList, rulers);
    FixedWidthPreviewWidget preview(nullptr);
    // The shorter second line shows that the ruler is as long as the longest line, not the last.
    const QStringList lines{QString(longest, 'x'), QStringLiteral("short")};
    preview.setLines(lines);
    QCOMPARE(preview.rulerLineCount(), rulers.size());
    QCOMPARE(preview.toPlainText(), (rulers + lines).join('\n'));
}

void TestFixedWidthEditors::previewClickSelects()
{
    FixedWidthManualDialog dialog(nullptr, {2, 3, 4}, {QStringLiteral("aabbbcccc")});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    FixedWidthPreviewWidget *preview = dialog.preview();
    // Half a character is added to aim at the middle of a cell: 3.5 falls in the fourth character,
    // which belongs to span 3-5, row 1.
    const double w = preview->characterWidth();
    const int y = preview->viewport()->height() / 2;
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(int(3.5 * w), y));
    QCOMPARE(selectedRows(dialog.table()), QList<int>{1});
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(int(7.5 * w), y));
    QCOMPARE(selectedRows(dialog.table()), (QList<int>{1, 2}));
    // Beyond the last column nothing is chosen.
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(int(12.5 * w), y));
    // The widths end at character 9, so this click leaves the earlier two rows selected instead of
    // clearing them.
    QCOMPARE(selectedRows(dialog.table()), (QList<int>{1, 2}));
    QVERIFY(button(dialog, "Merge")->isEnabled());
}

void TestFixedWidthEditors::autoManualChooser()
{
    FixedWidthAutoManualWidget chooser(nullptr, FixedWidthAutomatic);
    QCOMPARE(chooser.comboBox()->currentText(), fixedWidthModeName(FixedWidthAutomatic));
    // The chooser is never shown, so isVisible would be false for the button in either mode;
    // isHidden tells the modes apart.
    QVERIFY(chooser.editButton()->isHidden());
    QSignalSpy changes(&chooser, &FixedWidthAutoManualWidget::comboChanged);
    QSignalSpy edits(&chooser, &FixedWidthAutoManualWidget::manualEditClicked);
    chooser.comboBox()->setCurrentIndex(1);
    QCOMPARE(chooser.mode(), int(FixedWidthManual));
    QVERIFY(!chooser.isAutomatic());
    QVERIFY(!chooser.editButton()->isHidden());
    QCOMPARE(changes.count(), 1);
    QTest::mouseClick(chooser.editButton(), Qt::LeftButton);
    QCOMPARE(edits.count(), 1);
    chooser.comboBox()->setCurrentIndex(0);
    QVERIFY(chooser.editButton()->isHidden());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestFixedWidthEditors)
#include "tst_fixedwidtheditors.moc"
