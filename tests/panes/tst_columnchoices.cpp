/*
 * Checks the dialogs that pick one Excel format or JSON type per column, and the small widgets
 * that choose between an automatic, a fixed and a manual mode. Table-driven tests pair a _data
 * slot, which fills rows, with a slot of the same name that Qt Test runs once per row. A dialog is
 * built from column names and a stored list, and its result is read back through values(). The
 * dialogs are not run modally: the tests set the combos, select rows and click the buttons
 * themselves.
 */
#include "tests/settings/testsettings.h"

#include "core/options.h"
#include "panes/excelcolumnformats.h"
#include "panes/jsoncolumntypes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Selects separate rows together, across both columns. setRangeSelected adds to what is already
// selected, whatever the table's selection mode, so the old selection has to be cleared first and
// rows such as 0 and 2 can then both stay selected.
void selectRows(QTableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
}

} // namespace

class TestColumnChoices : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every slot, so
    // each row starts with a new TestSettings.
    void init() { m_settings = std::make_unique<TestSettings>(); }
    void cleanup() { m_settings.reset(); }
    void storedListFitsColumns_data();
    void storedListFitsColumns();
    void quickSet_data();
    void quickSet();
    void setButtonFollowsRows();
    void modeWidgets_data();
    void modeWidgets();

private:
    std::unique_ptr<TestSettings> m_settings;
};

void TestColumnChoices::storedListFitsColumns_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("excel, as stored") << false << QList<int>{ExcelFormatText, ExcelFormatDate, 0}
                                      << QList<int>{ExcelFormatText, ExcelFormatDate, 0};
    // Three columns against one stored value: the two missing entries are filled with 0.
    QTest::newRow("excel, short list") << false << QList<int>{ExcelFormatNumber}
                                       << QList<int>{ExcelFormatNumber, 0, 0};
    // The fourth value has no column to go to and is dropped.
    QTest::newRow("excel, long list") << false << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3};
    // The Excel combo offers 9 choices, so the valid values are 0 to 8. The 9 falls back to 0
    // while its neighbours 1 and 2 are kept.
    QTest::newRow("excel, unknown value") << false << QList<int>{9, 1, 2} << QList<int>{0, 1, 2};
    // JSON has only 5 choices, which makes 4 the highest valid value and turns 5 into 0.
    QTest::newRow("json, unknown value") << true << QList<int>{5, 4, 3} << QList<int>{0, 4, 3};
}

void TestColumnChoices::storedListFitsColumns()
{
    QFETCH(bool, json);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, shown);
    const QStringList names{"a", "b", "c"};
    std::unique_ptr<ColumnChoicesDialog> dialog;
    if (json)
        dialog = std::make_unique<JsonColumnTypesDialog>(nullptr, names, stored);
    else
        dialog = std::make_unique<ExcelColumnFormatsDialog>(nullptr, names, stored);
    QCOMPARE(dialog->values(), shown);
    QCOMPARE(dialog->tableWidget()->item(1, 0)->text(), QStringLiteral("b"));
    QVERIFY(!(dialog->tableWidget()->item(1, 0)->flags() & Qt::ItemIsEditable));
    const auto *combo = qobject_cast<QComboBox *>(dialog->tableWidget()->cellWidget(0, 1));
    QCOMPARE(combo->count(), json ? 5 : 9);
    // A choice's value doubles as its index in the combo box, so item 1 must carry the name of
    // value 1. Reordering the items would change what a stored number means.
    QCOMPARE(combo->itemText(1), json ? jsonValueTypeName(1) : excelFormatName(1));
    QCOMPARE(dialog->setValueCombo()->count(), combo->count());
    // Every choice's name fits in the cell's combo box, and so does the header.
    dialog->show();
    // Section and combo widths are settled by the layout when the window is shown, so they are
    // measured only after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QHeaderView *header = dialog->tableWidget()->horizontalHeader();
    QVERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));
    QVERIFY(combo->width() >= combo->sizeHint().width());
}

void TestColumnChoices::quickSet_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("values");
    // Row 1 alone is selected, but mode 0 ignores the selection and all three rows turn to Text.
    QTest::newRow("all") << 0 << QList<int>{1} << QList<int>{ExcelFormatText, ExcelFormatText, ExcelFormatText};
    // Mode 1 changes rows 0 and 2 only, so row 1 keeps the Date it starts with.
    QTest::newRow("selected") << 1 << QList<int>{0, 2} << QList<int>{ExcelFormatText, ExcelFormatDate, ExcelFormatText};
}

void TestColumnChoices::quickSet()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, values);
    ExcelColumnFormatsDialog dialog(nullptr, {"a", "b", "c"}, {0, ExcelFormatDate, 0});
    QSignalSpy edits(dialog.tableWidget(), &TableWidget::contentChanged);
    dialog.setModeCombo()->setCurrentIndex(mode);
    selectRows(dialog.tableWidget(), selected);
    dialog.setValueCombo()->setCurrentIndex(ExcelFormatText);
    QTest::mouseClick(dialog.setButton(), Qt::LeftButton);
    QCOMPARE(dialog.values(), values);
    // Values set through the button do not emit the table's contentChanged.
    QCOMPARE(edits.count(), 0);
}

void TestColumnChoices::setButtonFollowsRows()
{
    JsonColumnTypesDialog empty(nullptr, {}, {});
    // With no columns the button still starts enabled; it is the click that finds nothing to set
    // and leaves it disabled.
    QVERIFY(empty.setButton()->isEnabled());
    QTest::mouseClick(empty.setButton(), Qt::LeftButton);
    QVERIFY(!empty.setButton()->isEnabled());
    QVERIFY(empty.values().isEmpty());

    JsonColumnTypesDialog dialog(nullptr, {"a", "b"}, {});
    dialog.setModeCombo()->setCurrentIndex(1);
    // Mode 1 needs a selected row, so the button follows the selection from here on, until mode 0
    // enables it again with nothing selected.
    QVERIFY(!dialog.setButton()->isEnabled());
    selectRows(dialog.tableWidget(), {1});
    QVERIFY(dialog.setButton()->isEnabled());
    dialog.tableWidget()->clearSelection();
    QVERIFY(!dialog.setButton()->isEnabled());
    dialog.setModeCombo()->setCurrentIndex(0);
    QVERIFY(dialog.setButton()->isEnabled());
}

void TestColumnChoices::modeWidgets_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QStringList>("modes");
    QTest::newRow("excel") << false << QStringList{"Automatic", "General", "Manual"};
    QTest::newRow("json") << true << QStringList{"Automatic", "String", "Manual"};
}

void TestColumnChoices::modeWidgets()
{
    QFETCH(bool, json);
    QFETCH(QStringList, modes);
    std::unique_ptr<ColumnChoiceModeWidget> widget;
    if (json)
        widget = std::make_unique<JsonColumnTypesWidget>(nullptr, 0);
    else
        widget = std::make_unique<ExcelColumnFormatsWidget>(nullptr, 0);
    QStringList texts;
    for (int i = 0; i < widget->comboBox()->count(); ++i)
        texts.append(widget->comboBox()->itemText(i));
    QCOMPARE(texts, modes);
    // The widget is never shown, so isVisible() would be false for any child. isHidden() reports
    // the button's own state instead.
    QVERIFY(widget->manualButton()->isHidden());
    QSignalSpy changes(widget.get(), &ColumnChoiceModeWidget::comboChanged);
    QSignalSpy edits(widget.get(), &ColumnChoiceModeWidget::manualEditClicked);
    widget->comboBox()->setCurrentIndex(2);
    // The spies are created after construction, so this counts just the move from index 0 to 2.
    // Index 2 is Manual, the one mode that brings up the button.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(widget->mode(), 2);
    QVERIFY(!widget->manualButton()->isHidden());
    QTest::mouseClick(widget->manualButton(), Qt::LeftButton);
    QCOMPARE(edits.count(), 1);
    widget->comboBox()->setCurrentIndex(1);
    QVERIFY(widget->manualButton()->isHidden());
}

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(TestColumnChoices)
#include "tst_columnchoices.moc"
